// Input while a search runs.
#pragma once

#include "search/worker.h"

// The search's poll hook: reads a waiting line, if any, and acts on it.
void PollInput(SharedSearch& shared);

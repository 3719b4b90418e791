// Evaluation tables and the pawn-structure cache. Evaluate itself is a method
// of Position (board/position.h).
#pragma once

#include "board/position.h"

void InitEvalTables();

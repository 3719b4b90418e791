// The bench: the node-count signature over a fixed list of positions.
#pragma once

#include "board/types.h"

// The depth of "velta bench" without a depth: a few seconds on a desktop
// processor.
const int BENCH_DEPTH = 9;

// Searches every bench position to the given depth on the engine as it
// stands, prints a line per position and, last, "N nodes M nps"; returns N.
U64 RunBench(int depth);

// The bench: the node-count signature over a fixed list of positions.
#pragma once

#include "board/types.h"

// The depth of "velta bench" without a depth: about 5 seconds on the
// development machine (19287859 nodes), well inside the minute testing
// frameworks allow on a slow one.
const int BENCH_DEPTH = 10;

// Searches every bench position to the given depth on the engine as it
// stands, prints a line per position and, last, "N nodes M nps"; returns N.
// With watchInput (the console command) its searches read input as the long
// commands do: exit, stop and ? end it, quit ends it and then the program,
// each without another line; at the end of input it finishes.
U64 RunBench(int depth, bool watchInput);

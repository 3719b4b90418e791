// Perft: the number of leaves of the legal move tree below a position.
#pragma once

#include "board/position.h"

// The deepest perft: the root uses list number depth.
const int MAX_PERFT_DEPTH = MAX_PLY - 1;

// Leaves of the tree of the given depth below pos, which comes back
// unchanged. lists holds one move list per remaining depth (at least
// depth + 1). Every leaf is made and taken back (no bulk counting), so perft
// exercises exactly the code the search spends its time in.
U64 Perft(Position& pos, MoveList* lists, int depth);

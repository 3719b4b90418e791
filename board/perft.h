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

// About this many leaves are counted between two calls of a PerftPoll's test.
const U64 PERFT_POLL_LEAVES = 8192;

// The stop test of a long perft and its count of work since the last call.
// m_stop(m_context) is asked about every PERFT_POLL_LEAVES leaves (more often
// where the tree has few leaves); once it has answered true, m_stopped stays
// set.
struct PerftPoll {
  bool (*m_stop)(void* context) = nullptr;
  void* m_context = nullptr;
  U64 m_sinceLast = 0;
  bool m_stopped = false;
};

// Perft with a stop test: the same count as Perft unless the test stops it,
// in which case it returns at once with poll.m_stopped set and a partial
// count. pos comes back unchanged either way. The subtrees of the last
// PERFT_PLAIN_DEPTH plies are counted by Perft itself, so the leaf loops
// carry no test.
const int PERFT_PLAIN_DEPTH = 2;
U64 PerftPolled(Position& pos, MoveList* lists, int depth, PerftPoll& poll);

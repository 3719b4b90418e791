// The score cache: the full evaluation (past the lazy exit) of recently
// evaluated positions. That score depends only on the placement of the
// pieces and the side to move, which the position's hash key identifies, so
// the cache is never cleared; the search meets the same positions again in
// every iteration, in re-searches and through transpositions. Each search
// worker owns one: evaluation writes to it.
#pragma once

#include "board/types.h"

// Entries of the cache (a power of two): 256 KB, small enough to stay near
// the processor beside the pawn cache.
const int SCORE_CACHE_SIZE = 1 << 14;

struct ScoreCache {
  struct Entry {
    U64 key = 0;    // Position::m_hashKey of the position scored here
    int score = 0;  // White-relative full score
  };
  Entry m_entries[SCORE_CACHE_SIZE];

  Entry& SlotOf(U64 key) { return m_entries[key & (SCORE_CACHE_SIZE - 1)]; }
  // Starts loading the slot of key, for an evaluation that comes soon.
  void Prefetch(U64 key) const { __builtin_prefetch(&m_entries[key & (SCORE_CACHE_SIZE - 1)]); }
};

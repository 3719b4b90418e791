// Helpers shared by the quiescence, alpha-beta and root searches.
#pragma once

#include <cstdint>

#include "search/search_engine.h"

// A beta cut-off at or above this score makes its move the mate killer.
const int MATE_KILLER_SCORE = CHECKMATE - 63;

// Input is polled once every this many nodes (a power of two).
const U64 INPUT_POLL_MASK = 0x1FFF;

// The history counters are 32-bit sums that a very long search can push past
// the range of int; they wrap instead of overflowing.
inline void AddToCounter(int& counter, int amount) {
  counter = int(uint32_t(counter) + uint32_t(amount));
}

// A white pawn arriving on rank 7 or a black pawn arriving on rank 2: such
// moves are searched one ply deeper, like checks.
inline bool IsSeventhRankPush(Move m) {
  const PIECE p = Piece(m);
  const FLD to = To(m);
  return (p == WPAWN && Row(to) == 1) || (p == BPAWN && Row(to) == 6);
}

// Ordering value of a capture or promotion: this base plus its exchange value.
const int32_t ORDER_CAPTURE = 1 << 29;

// The exchange value of an entry ordered without a hash move: captures and
// promotions carry it in their ordering value, other moves are evaluated.
inline int ExchangeValueOf(const MoveEntry& entry) {
  return IsCaptureOrPromotion(entry.move) ? entry.value - ORDER_CAPTURE : SEE(entry.move);
}

// Starts loading the table slot of the current position, so that the probe
// at the start of the next node finds it in the cache.
void PrefetchHash();

// Time checks, input polling and strength limiting shared by every node.
inline void NodeLimits() {
  SearchEngine& se = g_search;
  if (se.m_limits.limitStrength) Throttle();
  CheckLimits();
  if ((se.m_nodes & INPUT_POLL_MASK) == 0) CheckInput();
}

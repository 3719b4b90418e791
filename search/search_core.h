// The node searches and what they share: move ordering, exchange evaluation,
// and the checks every node makes. Used inside search/ only.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/search.h"
#include "tables/syzygy.h"

// A beta cut-off at or above this score makes its move the mate killer.
const int MATE_KILLER_SCORE = CHECKMATE - (MAX_PLY - 1);

// The main worker polls input when its node count is a multiple of
// INPUT_POLL_MASK + 1, and reads the clock for the hard time limit when it is
// a multiple of CLOCK_CHECK_MASK + 1 (both powers of two).
const U64 INPUT_POLL_MASK = 0x1FFF;
const U64 CLOCK_CHECK_MASK = 0xFF;
// Helpers add their nodes to the shared total once every this many.
const U64 NODE_PUBLISH_MASK = 0x3FF;

// The history counters are 32-bit sums that a very long search can push past
// the range of int; they wrap instead of overflowing.
inline void AddToCounter(int& counter, int amount) {
  counter = int(uint32_t(counter) + uint32_t(amount));
}

// The table key of the position after move m, for prefetching only: exact
// for ordinary moves and captures; castling rights that the move changes,
// en passant and promotions are not followed, which at worst loads a slot
// that is not needed.
inline U64 KeyAfterMove(const Position& pos, Move m) {
  const FLD from = From(m), to = To(m);
  const PIECE p = Piece(m);
  U64 key = pos.m_hashKey ^ g_sideKey ^ g_pieceKeys[from][p] ^ g_pieceKeys[to][p] ^
            U64(pos.m_castleFlags);
  if (IsCapture(m)) key ^= g_pieceKeys[to][Captured(m)];
  const bool doublePush = p < WKNIGHT && (from ^ to) == 16;
  return key ^ U64(doublePush ? (from + to) >> 1 : NOFLD);
}

// The table key of the position after the null move (the side to move
// changes, no en-passant square), for prefetching.
inline U64 KeyAfterNull(const Position& pos) {
  return pos.m_hashKey ^ g_sideKey ^ U64(pos.m_castleFlags) ^ U64(NOFLD);
}

// A white pawn arriving on rank 7 or a black pawn arriving on rank 2: such
// moves are searched one ply deeper, like checks.
inline bool IsSeventhRankPush(Move m) {
  const PIECE p = Piece(m);
  const FLD to = To(m);
  return (p == WPAWN && Row(to) == 1) || (p == BPAWN && Row(to) == 6);
}

// --- Exchange evaluation and move ordering (move_order.cpp) -----------------
int SEE(const Position& pos, Move move);
int Exchange(const Position& pos, FLD sq, COLOR side, int balance, int victim, U64 occupied);
void ScoreMoves(SearchWorker& w, MoveList& list, Move hashMove, int ply);
Move SelectMove(MoveList& list, int i);

// Ordering value of a capture or promotion: this base plus its exchange value.
const int32_t ORDER_CAPTURE = 1 << 29;

// The exchange value of an entry ordered without a hash move: captures and
// promotions carry it in their ordering value, other moves are evaluated.
inline int ExchangeValueOf(const Position& pos, const MoveEntry& entry) {
  return IsCaptureOrPromotion(entry.move) ? entry.value - ORDER_CAPTURE : SEE(pos, entry.move);
}

// Whether the root may search move m (all moves unless the limits single
// some out).
inline bool IsRootMove(const SearchLimits& limits, Move m) {
  if (limits.searchMoveCount == 0) return true;
  for (int i = 0; i < limits.searchMoveCount; ++i)
    if (limits.searchMoves[i] == m) return true;
  return false;
}

// Whether the root may search move m when the endgame tables cover it.
inline bool IsTableRootMove(const SharedSearch& shared, Move m) {
  if (!shared.m_tableRoot) return true;
  for (int i = 0; i < shared.m_tableRootMoveCount; ++i)
    if (shared.m_tableRootMoves[i] == m) return true;
  return false;
}

// The deepest ply a node has been entered at in this iteration.
inline void NoteSelDepth(SearchWorker& w, int ply) {
  if (ply > w.m_selDepth) w.m_selDepth = ply;
}

// --- Positions in progress (several threads) --------------------------------
inline std::atomic<U64>* InProgressSet(SharedSearch& shared, U64 key) {
  return shared.m_inProgress.m_keys[key & (IN_PROGRESS_SETS - 1)];
}

// Whether another worker is searching the position of key.
inline bool InProgress(SharedSearch& shared, U64 key) {
  const std::atomic<U64>* set = InProgressSet(shared, key);
  for (int i = 0; i < IN_PROGRESS_WAYS; ++i)
    if (set[i].load(std::memory_order_relaxed) == key) return true;
  return false;
}

// Notes that a worker searches the position of key (a full set gives up its
// first way: the note is a hint, and a lost one costs only shared work).
inline void MarkInProgress(SharedSearch& shared, U64 key) {
  std::atomic<U64>* set = InProgressSet(shared, key);
  for (int i = 0; i < IN_PROGRESS_WAYS; ++i) {
    const U64 held = set[i].load(std::memory_order_relaxed);
    if (held == key) return;
    if (held == 0) {
      set[i].store(key, std::memory_order_relaxed);
      return;
    }
  }
  set[0].store(key, std::memory_order_relaxed);
}

inline void UnmarkInProgress(SharedSearch& shared, U64 key) {
  std::atomic<U64>* set = InProgressSet(shared, key);
  for (int i = 0; i < IN_PROGRESS_WAYS; ++i)
    if (set[i].load(std::memory_order_relaxed) == key) set[i].store(0, std::memory_order_relaxed);
}

void ClearInProgress(SharedSearch& shared);

// --- Searches ----------------------------------------------------------------
int Quiescence(SearchWorker& w, int alpha, int beta, int ply, int qply);
int AlphaBeta(SearchWorker& w, int alpha, int beta, int depth, int ply, bool isNull);
int SearchRoot(SearchWorker& w, int alpha, int beta, int depth);
// A helper's iterative deepening, until the stop flag ends it (driver.cpp).
void HelperSearch(SearchWorker& helper);

// Lines the main worker shows and plays that a table hit cut short go on with
// the table's legal moves (table_line.cpp).
void CompleteShownLines(SearchWorker& main);

// --- Limits, input and strength limiting of the main worker (limits.cpp) -----
// The clock is read every CLOCK_CHECK_MASK + 1 nodes (a fraction of a
// millisecond), or at every node while strength limiting slows the search.
inline bool ClockDue(const SearchWorker& main) {
  return (main.m_nodes & CLOCK_CHECK_MASK) == 0 || main.m_shared->m_limits.limitStrength;
}
void CheckLimits(SearchWorker& main);
void CheckInput(SearchWorker& main);
void Throttle(SearchWorker& main);

inline void PublishNodes(SearchWorker& w) {
  w.m_shared->m_helperNodes.fetch_add(w.m_nodes - w.m_publishedNodes, std::memory_order_relaxed);
  w.m_publishedNodes = w.m_nodes;
}

// The checks every node makes: for the main worker, strength limiting, the
// time and node limits and the input poll; helpers only publish their count.
inline void NodeLimits(SearchWorker& w) {
  if (!w.IsMain()) {
    if ((w.m_nodes & NODE_PUBLISH_MASK) == 0) PublishNodes(w);
    return;
  }
  const SearchLimits& limits = w.m_shared->m_limits;
  if (limits.limitStrength) Throttle(w);
  // The limits are tested only where one could be reached: a node limit at
  // every node, the hard time limit where the clock is due to be read.
  if (limits.nodeLimit != 0 || (limits.hardLimit != 0 && ClockDue(w))) CheckLimits(w);
  if ((w.m_nodes & INPUT_POLL_MASK) == 0) CheckInput(w);
}

// Static exchange evaluation and move ordering: ordering values for a move
// list, the selection of the next move, and the history and killer tables.
#include <climits>
#include <cstring>

#include "search/search_core.h"

namespace {

// Piece values for exchanges, by piece code.
const int SEE_VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 20000, 20000};

// Ordering classes. Captures and promotions add their exchange value to
// their base, which is never below -20000 and so keeps every capture above
// the killers.
const int32_t ORDER_HASH_MOVE = 1 << 30;
const int32_t ORDER_MATE_KILLER = 3 << 27;
const int32_t ORDER_KILLER = 1 << 28;

// Success rate of a quiet move in percent. The counters are 32-bit and wrap
// in very long searches; the quotient is then guarded against the one
// division that traps.
int HistoryValue(const SearchWorker& w, PIECE piece, FLD to) {
  const int tries = w.m_histTry[piece][to];
  if (tries == 0) return 0;
  const int scaled = int(uint32_t(w.m_histSuccess[piece][to]) * 100u);
  if (tries == -1 && scaled == INT_MIN) return INT_MIN;
  return scaled / tries;
}

// The attack sets of sq for the current occupancy are carried down the
// exchange: removing a capturer changes the bishop set only when it stood on
// a diagonal of sq, the rook set only when it stood on a line, so most steps
// need no new lookup. The attackers found are exactly AttacksTo of the
// occupancy.
int ExchangeStep(const Position& pos, FLD sq, COLOR side, int balance, int victim, U64 occupied,
                 U64 diagonal, U64 straight) {
  const int b = side;
  const U64 queens = pos.m_pieceBB[WQUEEN | b];
  U64 attackers = ((g_pawnAttacks[sq][b ^ 1] & pos.m_pieceBB[WPAWN | b]) |
                   (g_knightAttacks[sq] & pos.m_pieceBB[WKNIGHT | b]) |
                   (g_kingAttacks[sq] & pos.m_pieceBB[WKING | b]) |
                   (diagonal & (pos.m_pieceBB[WBISHOP | b] | queens)) |
                   (straight & (pos.m_pieceBB[WROOK | b] | queens))) &
                  occupied;
  if (!attackers) return balance;

  // Least valuable attacker; the first met wins among equals.
  int lowest = INT_MAX;
  FLD from = NOFLD;
  while (attackers) {
    const FLD f = PopLSB(attackers);
    const int v = SEE_VALUE[pos.m_board[f]];
    if (v < lowest) {
      lowest = v;
      from = f;
    }
  }
  const U64 removed = SquareBit(from);
  occupied &= ~removed;
  if (removed & g_bishopRays[sq]) diagonal = BishopAttacks(sq, occupied);
  if (removed & g_rookRays[sq]) straight = RookAttacks(sq, occupied);
  const int r = ExchangeStep(pos, sq, COLOR(side ^ 1), -balance - victim, lowest, occupied, diagonal,
                             straight);
  return balance > -r ? balance : -r;
}

}  // namespace

int Exchange(const Position& pos, FLD sq, COLOR side, int balance, int victim, U64 occupied) {
  return ExchangeStep(pos, sq, side, balance, victim, occupied, BishopAttacks(sq, occupied),
                      RookAttacks(sq, occupied));
}

int SEE(const Position& pos, Move move) {
  const U64 occupied = pos.Occupied() & ~SquareBit(From(move));
  const PIECE promotion = Promotion(move);
  int gain, victim;
  if (promotion != NOPIECE) {
    gain = SEE_VALUE[Captured(move)] + SEE_VALUE[promotion] - SEE_VALUE[WPAWN];
    victim = SEE_VALUE[promotion];
  } else {
    gain = SEE_VALUE[Captured(move)];
    victim = SEE_VALUE[Piece(move)];
  }
  const COLOR opponent = COLOR(ColorOf(Piece(move)) ^ 1);
  return -Exchange(pos, To(move), opponent, -gain, victim, occupied);
}

void ScoreMoves(SearchWorker& w, MoveList& list, Move hashMove, int ply) {
  const Position& pos = w.m_pos;
  const Move mateKiller = w.m_mateKillers[ply];
  const Move killer = w.m_killers[ply];
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    int32_t value;
    if (m == hashMove)
      value = ORDER_HASH_MOVE;
    else if (IsCaptureOrPromotion(m))
      value = ORDER_CAPTURE + SEE(pos, m);
    else if (m == mateKiller)
      value = ORDER_MATE_KILLER;
    else if (m == killer)
      value = ORDER_KILLER;
    else
      value = HistoryValue(w, Piece(m), To(m));
    list.entries[i].value = value;
  }
}

// Swaps every strictly better entry into place i as it is met, so the entry
// displaced from i takes the better one's place: not a stable selection.
Move SelectMove(MoveList& list, int i) {
  MoveEntry* e = list.entries;
  for (int j = i + 1; j < list.count; ++j) {
    if (e[j].value > e[i].value) {
      const MoveEntry t = e[i];
      e[i] = e[j];
      e[j] = t;
    }
  }
  return e[i].move;
}

void ClearHistory(SearchWorker& w) {
  std::memset(w.m_histTry, 0, sizeof(w.m_histTry));
  std::memset(w.m_histSuccess, 0, sizeof(w.m_histSuccess));
}

void ClearKillers(SearchWorker& w) {
  std::memset(w.m_killers, 0, sizeof(w.m_killers));
  std::memset(w.m_mateKillers, 0, sizeof(w.m_mateKillers));
}

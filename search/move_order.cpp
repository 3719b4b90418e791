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
int HistoryValue(PIECE piece, FLD to) {
  const int tries = g_search.m_histTry[piece][to];
  if (tries == 0) return 0;
  const int scaled = int(uint32_t(g_search.m_histSuccess[piece][to]) * 100u);
  if (tries == -1 && scaled == INT_MIN) return INT_MIN;
  return scaled / tries;
}

// The attack sets of sq for the current occupancy are carried down the
// exchange: removing a capturer changes the bishop set only when it stood on
// a diagonal of sq, the rook set only when it stood on a line, so most steps
// need no new lookup. The attackers found are exactly AttacksTo of the
// occupancy.
int ExchangeStep(FLD sq, COLOR side, int balance, int victim, U64 occupied, U64 diagonal,
                 U64 straight) {
  const Position& pos = g_search.m_pos;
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
  const int r =
      ExchangeStep(sq, COLOR(side ^ 1), -balance - victim, lowest, occupied, diagonal, straight);
  return balance > -r ? balance : -r;
}

}  // namespace

int Exchange(FLD sq, COLOR side, int balance, int victim, U64 occupied) {
  return ExchangeStep(sq, side, balance, victim, occupied, BishopAttacks(sq, occupied),
                      RookAttacks(sq, occupied));
}

int SEE(Move move) {
  const U64 occupied = g_search.m_pos.Occupied() & ~SquareBit(From(move));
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
  return -Exchange(To(move), opponent, -gain, victim, occupied);
}

void ScoreMoves(MoveList& list, Move hashMove, int ply) {
  const Move mateKiller = g_search.m_mateKillers[ply];
  const Move killer = g_search.m_killers[ply];
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    int32_t value;
    if (m == hashMove)
      value = ORDER_HASH_MOVE;
    else if (IsCaptureOrPromotion(m))
      value = ORDER_CAPTURE + SEE(m);
    else if (m == mateKiller)
      value = ORDER_MATE_KILLER;
    else if (m == killer)
      value = ORDER_KILLER;
    else
      value = HistoryValue(Piece(m), To(m));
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

void ClearHistory() {
  std::memset(g_search.m_histTry, 0, sizeof(g_search.m_histTry));
  std::memset(g_search.m_histSuccess, 0, sizeof(g_search.m_histSuccess));
}

void ClearKillers() {
  std::memset(g_search.m_killers, 0, sizeof(g_search.m_killers));
  std::memset(g_search.m_mateKillers, 0, sizeof(g_search.m_mateKillers));
}

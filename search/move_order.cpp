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

}  // namespace

// Sliders among the given ones that see sq: nothing stands between. Used
// instead of the attack tables, whose rook part is too large to stay in the
// cache; exchanges meet only a few sliders on the lines of a square.
// The first is tested without a branch, which also serves the common case of
// none or one: the count varies from square to square, so a loop's exit
// would often be mispredicted.
inline U64 SlidersInSight(FLD sq, U64 sliders, U64 occupied) {
  const U64* between = g_between[sq];
  U64 b = sliders & occupied;
  const U64 first = b & (0 - b);  // 0 when there is none: s is then A8 and adds nothing
  const int s = 63 - __builtin_ctzll(b | 0x8000000000000000ULL);
  U64 seen = first & (0 - U64((between[s] & occupied) == 0));
  b ^= first;
  while (b) {
    const FLD f = PopLSB(b);
    if (!(between[f] & occupied)) seen |= SquareBit(f);
  }
  return seen;
}

// The exchange is played out forward, then scored backward: balance[k] is the
// balance of the side to capture at step k before it captures, and the value
// of step k is the larger of standing pat (balance[k]) and capturing (minus
// the value of step k + 1). The attackers of sq, of both colours, are found
// once; removing a capturer from a diagonal or line of sq brings in the
// sliders of that kind it uncovers. The attackers met at every step are
// exactly those of the occupancy at that step.
int Exchange(const Position& pos, FLD sq, COLOR side, int balance, int victim, U64 occupied) {
  const U64* bb = pos.m_pieceBB;
  const U64 diagonalMovers = bb[WBISHOP] | bb[BBISHOP] | bb[WQUEEN] | bb[BQUEEN];
  const U64 straightMovers = bb[WROOK] | bb[BROOK] | bb[WQUEEN] | bb[BQUEEN];
  const U64 diagonalSliders = diagonalMovers & g_bishopRays[sq];
  const U64 straightSliders = straightMovers & g_rookRays[sq];
  U64 attackers = (g_pawnAttacks[sq][BLACK] & bb[WPAWN]) | (g_pawnAttacks[sq][WHITE] & bb[BPAWN]) |
                  (g_knightAttacks[sq] & (bb[WKNIGHT] | bb[BKNIGHT])) |
                  (g_kingAttacks[sq] & (bb[WKING] | bb[BKING]));
  attackers |= SlidersInSight(sq, diagonalSliders | straightSliders, occupied);

  // One step per piece on the board at most, and the last step captures nothing.
  int balances[66];
  int steps = 0;
  for (;;) {
    balances[steps] = balance;
    attackers &= occupied;
    const U64 mine = attackers & pos.m_colorBB[side];
    if (!mine) break;
    // Least valuable attacker (knights and bishops are worth the same); the
    // lowest bit among equals, the one PopLSB meets first.
    U64 candidates;
    int value;
    if ((candidates = mine & bb[WPAWN | side])) {
      value = SEE_VALUE[WPAWN];
    } else if ((candidates = mine & (bb[WKNIGHT | side] | bb[WBISHOP | side]))) {
      value = SEE_VALUE[WKNIGHT];
    } else if ((candidates = mine & bb[WROOK | side])) {
      value = SEE_VALUE[WROOK];
    } else if ((candidates = mine & bb[WQUEEN | side])) {
      value = SEE_VALUE[WQUEEN];
    } else {
      candidates = mine;  // the king
      value = SEE_VALUE[WKING];
    }
    const U64 removed = candidates & (0 - candidates);
    occupied ^= removed;
    if (removed & g_bishopRays[sq])
      attackers |= SlidersInSight(sq, diagonalSliders & ~attackers, occupied);
    else if (removed & g_rookRays[sq])
      attackers |= SlidersInSight(sq, straightSliders & ~attackers, occupied);
    balance = -balance - victim;
    victim = value;
    side = COLOR(side ^ 1);
    ++steps;
  }
  int result = balances[steps];
  while (steps > 0) {
    --steps;
    result = balances[steps] > -result ? balances[steps] : -result;
  }
  return result;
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

// Static evaluation: material and bishop pair, a lazy exit, then the pawn
// structure (cached), passed pawns, piece placement and mobility, a few piece
// patterns, queen closeness to the enemy king, and king placement and pawn
// shelter blended by the opponent's remaining pieces. Scores are summed
// White-relative and returned for the side to move.
//
// Every product is divided on its own (integer division truncates toward
// zero) before it is added, so products must not be merged into one
// division; how the quotients are grouped into sums (one per colour here)
// does not matter.
#include "eval/evaluate.h"

#include <cstdlib>

#include "eval/eval_tables.h"
#include "eval/pawn_hash.h"
#include "eval/score_cache.h"

namespace {

// Chebyshev distance between (row1, col1) and (row2, col2). Rows may lie one
// beyond the board for the stop square of a pawn on its last rank, which only
// a malformed position has; nothing is looked up with them.
inline int Distance(int row1, int col1, int row2, int col2) {
  int dr = std::abs(row1 - row2);
  int dc = std::abs(col1 - col2);
  return dr > dc ? dr : dc;
}

inline int Distance(int a, int b) { return Distance(Row(a), Col(a), Row(b), Col(b)); }

// King-shelter defects of one file: 0 for a pawn still on its second rank,
// 1 one step ahead, 2 two steps ahead, 3 for none or one further up. The
// argument is the rearmost pawn's distance from its own second rank.
inline int ShelterDefect(int stepsAhead) {
  return (stepsAhead >= 0 && stepsAhead <= 2) ? stepsAhead : 3;
}

// Bits of a mobility set. The x86 programs are built for any processor of
// their kind, so CountBits adds the bits in registers; the population-count
// instruction is used through a second copy of the evaluation, compiled
// for processors that have it and chosen when the program starts.
template <bool POPCNT>
inline int Bits(U64 b) {
  if (POPCNT) return __builtin_popcountll(b);
  return CountBits(b);
}

// One colour's side of the board. Every term is written once, from the
// side Us's point of view, and scored for Us; White's terms are added and
// Black's subtracted. A square seen from Us is Own(f): Black reads the
// White-view tables and squares flipped top to bottom. A row seen from Us
// is OwnRow(row), counted from the top of Us's view: OwnRow(Row(f)) =
// Row(Own(f)) is 0 on Us's last rank.
template <COLOR Us>
struct Side {
  static constexpr COLOR Them = COLOR(Us ^ 1);
  static constexpr PIECE Pawn = PIECE(WPAWN + Us);
  static constexpr PIECE Knight = PIECE(WKNIGHT + Us);
  static constexpr PIECE Bishop = PIECE(WBISHOP + Us);
  static constexpr PIECE Rook = PIECE(WROOK + Us);
  static constexpr PIECE Queen = PIECE(WQUEEN + Us);
  static constexpr PIECE TheirPawn = PIECE(WPAWN + Them);
  static constexpr PIECE TheirBishop = PIECE(WBISHOP + Them);
  // One row towards Us's own first rank.
  static constexpr int Back = Us == WHITE ? 8 : -8;
  static constexpr int Own(int f) { return Us == WHITE ? f : f ^ 56; }
  static constexpr int OwnRow(int row) { return Us == WHITE ? row : 7 - row; }
  // The pawn cache's rear row (from the top, White's view) of a file
  // without Us's pawns, and how far Us's rearmost pawn at row has advanced
  // beyond its second rank.
  static constexpr int NoPawnRow = Us == WHITE ? 0 : 7;
  static int StepsAhead(int row) { return Us == WHITE ? 6 - row : row - 1; }
};

// 2. Whether Us has the bishop pair: exactly two bishops against not
// exactly two.
template <COLOR Us>
inline bool HasBishopPair(const Position& pos) {
  using Our = Side<Us>;
  return pos.m_pieceCount[Our::Bishop] == 2 && pos.m_pieceCount[Our::TheirBishop] != 2;
}

// 1-2. Material and bishop pair, White-relative.
inline int MaterialScore(const Position& pos) {
  int S = pos.m_material[WHITE] - pos.m_material[BLACK];
  if (HasBishopPair<WHITE>(pos)) S += BishopPair;
  if (HasBishopPair<BLACK>(pos)) S -= BishopPair;
  return S;
}

// 5-11. Us's pieces, scored for Us.
template <COLOR Us, bool POPCNT>
inline int SideScore(const Position& pos, const PawnEntry& pawns, U64 occupied) {
  using Our = Side<Us>;
  const int8_t(&rear)[10][2] = pawns.rearRow;
  const int theirUnits = pos.m_pieceUnits[Our::Them];
  const int theirKing = pos.m_kingSquare[Our::Them] & 63;
  const int ourKing = pos.m_kingSquare[Us] & 63;
  int score = 0;

  // 11. King, first so that its square is not kept through the loops below
  // (the order of the terms does not change the sum): middle-game and
  // end-game tables blended by the opponent's piece units (out of 32), and
  // the pawn shelter on the king's file and its neighbours, weighted the
  // same way. Off-board files are sentinel slots
  // that read as no pawn. Beyond a full set of units (after promotions) the
  // blend is computed.
  {
    const int g = theirUnits;
    const int k = Our::Own(ourKing);
    const int c = Col(ourKing);
    int defects = 0;
    for (int slot = c; slot <= c + 2; ++slot)
      defects += ShelterDefect(Our::StepsAhead(rear[slot][Us]));
    if (g >= 0 && g <= BLEND_UNITS) {
      score += KingBlendTable[g][k] + ShelterBlend[g][defects];
    } else {
      score += g * KingMidTable[k] / 32 + (32 - g) * KingEndTable[k] / 32;
      score += g * ShelterPenalty[defects] / 32;
    }
  }

  // 5-6. Passed pawns. Against a bare king the pawn runs unless the king is
  // inside its square (counted one row back when the king moves first);
  // against a few pieces the king's distance to the stop square counts.
  for (U64 b = pawns.passed[Us]; b;) {
    const int f = PopLSB(b);
    const int r = Our::OwnRow(Row(f));
    score += PassedPawn * (7 - r) / 6;
    if (theirUnits == 0) {
      const int from = pos.m_side == Us ? f : f + Our::Back;
      if (from >= A8 && from <= H1 && !(g_pawnSquare[from][Us] & SquareBit(theirKing)))
        score += UnstoppablePawn * (7 - Our::OwnRow(Row(from))) / 6;
    } else if (theirUnits <= 9) {
      const int k = Our::Own(theirKing);
      score += PassedKingDistance * Distance(Row(k), Col(k), r - 1, Col(f));
    }
  }

  // 7. Knights: square table, empty squares attacked, outposts defended by a
  // pawn diagonally behind (the squares a pawn of the other colour on f
  // would attack).
  for (U64 b = pos.m_pieceBB[Our::Knight]; b;) {
    const int f = PopLSB(b);
    const int own = Our::Own(f);
    score += KnightTable[own] + KnightMobility[Bits<POPCNT>(g_knightAttacks[f] & ~occupied)];
    if (OutpostSquares[own] && (g_pawnAttacks[f][Our::Them] & pos.m_pieceBB[Our::Pawn]))
      score += KnightOutpost;
  }

  // 8. Bishops: square table, attack set for the full occupancy, and the
  // bishop shut in behind the enemy's b- or g-pawn chain.
  for (U64 b = pos.m_pieceBB[Our::Bishop]; b;) {
    const int f = PopLSB(b);
    const int own = Our::Own(f);
    score += BishopTable[own] + BishopMobility[Bits<POPCNT>(BishopAttacks(f, occupied))];
    if ((f == Our::Own(B8) || f == Our::Own(A7)) && pos.m_board[Our::Own(B6)] == Our::TheirPawn &&
        pos.m_board[Our::Own(C7)] == Our::TheirPawn)
      score += BishopTrapped;
    if ((f == Our::Own(G8) || f == Our::Own(H7)) && pos.m_board[Our::Own(G6)] == Our::TheirPawn &&
        pos.m_board[Our::Own(F7)] == Our::TheirPawn)
      score += BishopTrapped;
  }

  // 9. Rooks: mobility seeing through the side's own rooks, the 7th rank,
  // files without own pawns.
  const U64 rookOcc = occupied & ~pos.m_pieceBB[Our::Rook];
  for (U64 b = pos.m_pieceBB[Our::Rook]; b;) {
    const int f = PopLSB(b);
    score += RookMobility[Bits<POPCNT>(RookAttacks(f, rookOcc))];
    if (Row(f) == Our::OwnRow(1)) score += RookOn7th;
    if (rear[Col(f) + 1][Us] == Our::NoPawnRow) score += RookOpenFile;
  }

  // 10. Queens: closeness to the enemy king.
  for (U64 b = pos.m_pieceBB[Our::Queen]; b;) score += QueenTropism[Distance(PopLSB(b), theirKing)];

  return score;
}

// 12-13. Whether Us, without pawns and with at most one minor piece, cannot
// win.
template <COLOR Us>
inline bool CannotWin(const Position& pos) {
  return pos.m_pieceCount[Side<Us>::Pawn] == 0 && pos.m_pieceUnits[Us] <= 4;
}

// 4-13. The rest of the evaluation once the lazy exit is passed: the full
// White-relative score, material S included. It depends only on the
// placement of the pieces and the side to move.
template <bool POPCNT>
__attribute__((always_inline)) inline int FullScoreWith(const Position& pos, PawnCache& cache,
                                                        int S) {
  // 4. Pawn structure from the cache.
  const PawnEntry& pawns = cache.Probe(pos);
  const U64 occupied = pos.m_colorBB[WHITE] | pos.m_colorBB[BLACK];

  const int P = pawns.pawnScore + SideScore<WHITE, POPCNT>(pos, pawns, occupied) -
                SideScore<BLACK, POPCNT>(pos, pawns, occupied);

  int T = P + S;
  if (T > 0 && CannotWin<WHITE>(pos)) T = 0;
  if (T < 0 && CannotWin<BLACK>(pos)) T = 0;
  return T;
}

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
#define VELTA_POPCOUNT_CHOICE 1

__attribute__((target("popcnt"))) int FullScorePopcount(const Position& pos, PawnCache& cache,
                                                        int S) {
  return FullScoreWith<true>(pos, cache, S);
}

int FullScorePortable(const Position& pos, PawnCache& cache, int S) {
  return FullScoreWith<false>(pos, cache, S);
}

bool ProcessorHasPopcount() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt");
}

// Decided before main, so that no evaluation can run before it.
bool s_usePopcount = ProcessorHasPopcount();
#endif

inline int FullScore(const Position& pos, PawnCache& cache, int S) {
#if defined(VELTA_POPCOUNT_CHOICE)
  return s_usePopcount ? FullScorePopcount(pos, cache, S) : FullScorePortable(pos, cache, S);
#else
  // Built for a processor with the instruction (-march=native), or not x86:
  // CountBits is already the best there is.
  return FullScoreWith<false>(pos, cache, S);
#endif
}

}  // namespace

// 3. Lazy exit: fail hard at the caller's bound when material alone lies far
// outside the window. 14. The score for the side to move.
int Evaluate(const Position& pos, PawnCache& cache, int alpha, int beta) {
  const int S = MaterialScore(pos);
  const bool whiteToMove = pos.m_side == WHITE;
  const int lazy = whiteToMove ? S : -S;
  if (lazy <= alpha - LazyMargin) return alpha;
  if (lazy >= beta + LazyMargin) return beta;
  const int T = FullScore(pos, cache, S);
  return whiteToMove ? T : -T;
}

int Evaluate(const Position& pos, PawnCache& cache, ScoreCache& scores, int alpha, int beta) {
  const int S = MaterialScore(pos);
  const bool whiteToMove = pos.m_side == WHITE;
  const int lazy = whiteToMove ? S : -S;
  if (lazy <= alpha - LazyMargin) return alpha;
  if (lazy >= beta + LazyMargin) return beta;
  ScoreCache::Entry& entry = scores.SlotOf(pos.m_hashKey);
  if (entry.key != pos.m_hashKey) {
    entry.key = pos.m_hashKey;
    entry.score = FullScore(pos, cache, S);
  }
  return whiteToMove ? entry.score : -entry.score;
}

bool EvaluationUsesPopcount() {
#if defined(VELTA_POPCOUNT_CHOICE)
  return s_usePopcount;
#else
  return false;
#endif
}

bool UsePopcountInEvaluation(bool on) {
#if defined(VELTA_POPCOUNT_CHOICE)
  s_usePopcount = on && ProcessorHasPopcount();
  return s_usePopcount;
#else
  (void)on;
  return false;
#endif
}

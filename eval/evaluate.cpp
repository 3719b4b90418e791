// Static evaluation: material and bishop pair, a lazy exit, then the pawn
// structure (cached), passed pawns, piece placement and mobility, a few piece
// patterns, queen closeness to the enemy king, and king placement and pawn
// shelter blended by the opponent's remaining pieces. Scores are summed
// White-relative and returned for the side to move.
//
// Every product is divided on its own (integer division truncates toward
// zero) before it is added, so the sums must not be merged.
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

// 1-2. Material and bishop pair, White-relative.
inline int MaterialScore(const Position& pos) {
  int S = pos.m_material[WHITE] - pos.m_material[BLACK];
  if (pos.m_pieceCount[WBISHOP] == 2 && pos.m_pieceCount[BBISHOP] != 2) S += BishopPair;
  if (pos.m_pieceCount[BBISHOP] == 2 && pos.m_pieceCount[WBISHOP] != 2) S -= BishopPair;
  return S;
}

// 4-13. The rest of the evaluation once the lazy exit is passed: the full
// White-relative score, material S included. It depends only on the
// placement of the pieces and the side to move.
template <bool POPCNT>
__attribute__((always_inline)) inline int FullScoreWith(const Position& pos, PawnCache& cache,
                                                        int S) {
  const bool whiteToMove = pos.m_side == WHITE;

  // 4. Pawn structure from the cache.
  const PawnEntry& pawns = cache.Probe(pos);
  const int8_t(&rear)[10][2] = pawns.rearRow;
  int P = pawns.pawnScore;

  const U64 occupied = pos.m_colorBB[WHITE] | pos.m_colorBB[BLACK];
  const int whiteKing = pos.m_kingSquare[WHITE] & 63;
  const int blackKing = pos.m_kingSquare[BLACK] & 63;
  const int whiteUnits = pos.m_pieceUnits[WHITE];
  const int blackUnits = pos.m_pieceUnits[BLACK];

  // 5. White passed pawns. Against a bare king the pawn runs unless the king
  // is inside its square (counted one row back when the king moves first);
  // against a few pieces the king's distance to the stop square counts.
  for (U64 b = pawns.passed[WHITE]; b;) {
    const int f = PopLSB(b);
    const int r = Row(f);
    P += PassedPawn * (7 - r) / 6;
    if (blackUnits == 0) {
      const int from = whiteToMove ? f : f + 8;
      if (from <= H1 && !(g_pawnSquare[from][WHITE] & SquareBit(blackKing)))
        P += UnstoppablePawn * (7 - Row(from)) / 6;
    } else if (blackUnits <= 9) {
      P += PassedKingDistance * Distance(Row(blackKing), Col(blackKing), r - 1, Col(f));
    }
  }

  // 6. Black passed pawns, mirrored.
  for (U64 b = pawns.passed[BLACK]; b;) {
    const int f = PopLSB(b);
    const int r = Row(f);
    P -= PassedPawn * r / 6;
    if (whiteUnits == 0) {
      const int from = whiteToMove ? f - 8 : f;
      if (from >= A8 && !(g_pawnSquare[from][BLACK] & SquareBit(whiteKing)))
        P -= UnstoppablePawn * Row(from) / 6;
    } else if (whiteUnits <= 9) {
      P -= PassedKingDistance * Distance(Row(whiteKing), Col(whiteKing), r + 1, Col(f));
    }
  }

  // 7. Knights: square table, empty squares attacked, outposts defended by a
  // pawn diagonally behind (the squares a pawn of the other colour on f
  // would attack).
  for (U64 b = pos.m_pieceBB[WKNIGHT]; b;) {
    const int f = PopLSB(b);
    P += KnightTable[f] + KnightMobility[Bits<POPCNT>(g_knightAttacks[f] & ~occupied)];
    if (OutpostSquares[f] && (g_pawnAttacks[f][BLACK] & pos.m_pieceBB[WPAWN])) P += KnightOutpost;
  }
  for (U64 b = pos.m_pieceBB[BKNIGHT]; b;) {
    const int f = PopLSB(b);
    P -= KnightTable[FLIP(f)] + KnightMobility[Bits<POPCNT>(g_knightAttacks[f] & ~occupied)];
    if (OutpostSquares[FLIP(f)] && (g_pawnAttacks[f][WHITE] & pos.m_pieceBB[BPAWN]))
      P -= KnightOutpost;
  }

  // 8. Bishops: square table, attack set for the full occupancy, and the
  // bishop shut in behind the enemy's b- or g-pawn chain.
  for (U64 b = pos.m_pieceBB[WBISHOP]; b;) {
    const int f = PopLSB(b);
    P += BishopTable[f] + BishopMobility[Bits<POPCNT>(BishopAttacks(f, occupied))];
    if ((f == B8 || f == A7) && pos.m_board[B6] == BPAWN && pos.m_board[C7] == BPAWN)
      P += BishopTrapped;
    if ((f == G8 || f == H7) && pos.m_board[G6] == BPAWN && pos.m_board[F7] == BPAWN)
      P += BishopTrapped;
  }
  for (U64 b = pos.m_pieceBB[BBISHOP]; b;) {
    const int f = PopLSB(b);
    P -= BishopTable[FLIP(f)] + BishopMobility[Bits<POPCNT>(BishopAttacks(f, occupied))];
    if ((f == B1 || f == A2) && pos.m_board[B3] == WPAWN && pos.m_board[C2] == WPAWN)
      P -= BishopTrapped;
    if ((f == G1 || f == H2) && pos.m_board[G3] == WPAWN && pos.m_board[F2] == WPAWN)
      P -= BishopTrapped;
  }

  // 9. Rooks: mobility seeing through the side's own rooks, the 7th rank,
  // files without own pawns.
  const U64 whiteRookOcc = occupied & ~pos.m_pieceBB[WROOK];
  for (U64 b = pos.m_pieceBB[WROOK]; b;) {
    const int f = PopLSB(b);
    P += RookMobility[Bits<POPCNT>(RookAttacks(f, whiteRookOcc))];
    if (Row(f) == 1) P += RookOn7th;
    if (rear[Col(f) + 1][WHITE] == 0) P += RookOpenFile;
  }
  const U64 blackRookOcc = occupied & ~pos.m_pieceBB[BROOK];
  for (U64 b = pos.m_pieceBB[BROOK]; b;) {
    const int f = PopLSB(b);
    P -= RookMobility[Bits<POPCNT>(RookAttacks(f, blackRookOcc))];
    if (Row(f) == 6) P -= RookOn7th;
    if (rear[Col(f) + 1][BLACK] == 7) P -= RookOpenFile;
  }

  // 10. Queens: closeness to the enemy king.
  for (U64 b = pos.m_pieceBB[WQUEEN]; b;) P += QueenTropism[Distance(PopLSB(b), blackKing)];
  for (U64 b = pos.m_pieceBB[BQUEEN]; b;) P -= QueenTropism[Distance(PopLSB(b), whiteKing)];

  // 11. Kings: middle-game and end-game tables blended by the opponent's
  // piece units (out of 32), and the pawn shelter on the king's file and its
  // neighbours, weighted the same way. Off-board files are sentinel slots
  // that read as no pawn.
  // Beyond a full set of units (after promotions) the blend is computed.
  {
    const int g = blackUnits;
    const int c = Col(whiteKing);
    int defects = 0;
    for (int slot = c; slot <= c + 2; ++slot) defects += ShelterDefect(6 - rear[slot][WHITE]);
    if (g >= 0 && g <= BLEND_UNITS) {
      P += KingBlendTable[g][whiteKing] + ShelterBlend[g][defects];
    } else {
      P += g * KingMidTable[whiteKing] / 32 + (32 - g) * KingEndTable[whiteKing] / 32;
      P += g * ShelterPenalty[defects] / 32;
    }
  }
  {
    const int g = whiteUnits;
    const int k = FLIP(blackKing);
    const int c = Col(blackKing);
    int defects = 0;
    for (int slot = c; slot <= c + 2; ++slot) defects += ShelterDefect(rear[slot][BLACK] - 1);
    if (g >= 0 && g <= BLEND_UNITS) {
      P -= KingBlendTable[g][k] + ShelterBlend[g][defects];
    } else {
      P -= g * KingMidTable[k] / 32 + (32 - g) * KingEndTable[k] / 32;
      P -= g * ShelterPenalty[defects] / 32;
    }
  }

  // 12-13. A side without pawns and with at most one minor piece cannot win.
  int T = P + S;
  if (pos.m_pieceCount[WPAWN] == 0 && whiteUnits <= 4 && T > 0) T = 0;
  if (pos.m_pieceCount[BPAWN] == 0 && blackUnits <= 4 && T < 0) T = 0;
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

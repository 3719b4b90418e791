// Static evaluation, one small position per term, with the expected score
// worked out by hand next to each case. Scores are for the side to move.
//
// Shorthands in the comments: S = material and bishop pair, P = positional
// sum (White-relative); "K e8 g=3" is a king term with the opponent's piece
// units g. With kings on e1/e8 the king tables read 0 (KingMid e1 = 0,
// KingEnd e1 = 0), so a king there only adds its shelter g * Shelter[d] / 32.
// The pair of h-pawns h2/h7 used in many cases adds 0 to the pawn score (each
// is isolated: -10 for White, +10 for Black) and keeps the pawnless draw rule
// away; neither king's shelter looks at the h-file from e1/e8.
#include <gtest/gtest.h>

#include <memory>

#include "eval/eval_tables.h"
#include "eval/pawn_hash.h"
#include "eval_test_util.h"

namespace {

struct ScoreCase {
  const char* fen;
  int expected;
};

void ExpectScores(const ScoreCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Position pos = EvalPosition(cases[i].fen);
    EXPECT_EQ(EvalFull(pos), cases[i].expected) << cases[i].fen;
    // The colour-flipped twin scores the same for its side to move.
    pos.FlipColors();
    EXPECT_EQ(EvalFull(pos), cases[i].expected) << "flipped: " << cases[i].fen;
  }
}

#define EXPECT_SCORES(cases) ExpectScores(cases, sizeof(cases) / sizeof(cases[0]))

TEST(Evaluate, InitialPositionIsZeroForEitherSide) {
  const ScoreCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, MaterialAndBishopPair) {
  const ScoreCase cases[] = {
      // S = 800 + pair 50 = 850. Bc1 = -3 + Mob[7: b2 a3 d2 e3 f4 g5 h6] 4 = 1;
      // Bf1 = -3 + Mob[7: e2 d3 c4 b5 a6 g2 h3] 4 = 1. K e1 g=0: 0.
      // K e8 g=6: shelter d=9, 6 * -100 / 32 = -18, so P += 18.
      // T = 850 + 2 + 18 = 870.
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 870},
      // Both sides with two bishops: no pair bonus. S = 0.
      // White: Bc1 1, Bf1 1 (as above). Black, mirrored: Bc8 and Bf8 each 1,
      // so P -= 2. Shelters: both kings g=6: -18 each, cancel. T = 0.
      {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0},
      // Three White bishops against one: no bonus. S = 1200 - 400 = 800.
      // Bb1 (57): -6 + Mob[7: a2 c2 d3 e4 f5 g6 h7] 4 = -2.
      // Bc1: 1, Bf1: 1. Black Bc8: 1, P -= 1.
      // K e1 g=3: 3 * -100 / 32 = -9. K e8 g=9: 9 * -100 / 32 = -28, P += 28.
      // P = -2 + 1 + 1 - 1 - 9 + 28 = 18. T = 818.
      {"2b1k3/8/8/8/8/8/8/1BB1KB2 w - - 0 1", 818},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, PieceSquareTables) {
  const ScoreCase cases[] = {
      // Pe4: PawnTable 10, passed, isolated -10: pawn score 0.
      // Passed: 100 * (7 - 4) / 6 = 50; bare Black king on e8 is inside the
      // square of e4 (rows 0-4, all files). Kings g=0: 0.
      // T = 100 + 0 + 50 = 150.
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 150},
      // Nd4: KnightTable 10 + KnightMobility[8] 20 = 30 (no pawn on c3/e3).
      // K e8 g=3: 3 * -100 / 32 = -9, P += 9. T = 400 + 30 + 9 = 439.
      {"4k3/7p/8/8/3N4/8/7P/4K3 w - - 0 1", 439},
      // Bd4: BishopTable 10 + BishopMobility[13] 60 = 70 (c5 b6 a7, e5 f6 g7
      // h8, c3 b2 a1, e3 f2 g1). K e8 g=3: P += 9. T = 400 + 70 + 9 = 479.
      {"4k3/7p/8/8/3B4/8/7P/4K3 w - - 0 1", 479},
      // Knight b1 sees a3 (enemy pawn), c3 (empty), d2 (own pawn): 1 empty
      // square. Nb1 = -6 + KnightMobility[1] -15 = -21.
      // Pawns: d2 passed, isolated -10; h2 -10; a3 (Black) passed, isolated
      // +10; h7 +10: pawn score 0.
      // d2 passed: 100 * 1 / 6 = 16; Black units 0 and the e8 king is inside
      // the square of d2 (rows 0-6): no more.
      // a3 passed (Black, row 5): P -= 100 * 5 / 6 = 83; White units 3: P -=
      // 5 * dist(e1, a2) 4 = 20. K e8 g=3: P += 9.
      // S = 600 - 200 = 400. P = -21 + 16 - 83 - 20 + 9 = -99. T = 301.
      {"4k3/7p/8/8/8/p7/3P3P/1N2K3 w - - 0 1", 301},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, KnightOutpost) {
  const ScoreCase cases[] = {
      // Pe3 defends Nd4, an outpost square. Pawns: e3 PawnTable 5, passed,
      // isolated -10; h2 -10; h7 +10: pawn score -5.
      // e3 passed: 100 * 2 / 6 = 33; e8 is inside its square: no more.
      // Nd4: 10 + KnightMobility[8] 20 + outpost 10 = 40. K e8 g=3: P += 9.
      // S = 500. P = -5 + 33 + 40 + 9 = 77. T = 577.
      {"4k3/7p/8/8/3N4/4P3/7P/4K3 w - - 0 1", 577},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, TrappedBishop) {
  const ScoreCase cases[] = {
      // Ba7 shut in by b6 and c7. Ba7: BishopTable -6, attacks b8 and b6
      // (the pawn counts): BishopMobility[2] -41, trapped -50: -97.
      // Pawns: h2 -10; c7 passed, backward (behind b6, no d-pawn) +10;
      // b6 passed; h7 +10: pawn score 10.
      // Black passers, White units 3: c7: P -= 100 * 1 / 6 = 16 and
      // 5 * dist(e1, c6) 5 = 25; b6: P -= 100 * 2 / 6 = 33 and
      // 5 * dist(e1, b5) 4 = 20: together -94.
      // K e8 g=3: P += 9. S = 500 - 300 = 200.
      // P = 10 - 94 - 97 + 9 = -172. T = 28.
      {"4k3/B1p4p/1p6/8/8/8/7P/4K3 w - - 0 1", 28},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, Rooks) {
  const ScoreCase cases[] = {
      // Ra1: a2-a8 (the a7 rook is seen through) 7 + b1-e1 4 = 11:
      // RookMobility[11] 22, open file 10: 32.
      // Ra7: a8 1 + a6-a1 6 + b7-h7 7 = 14: 40, 7th rank 20, open file 10: 70.
      // K e8 g=10: 10 * -100 / 32 = -31, P += 31.
      // S = 1200. T = 1200 + 32 + 70 + 31 = 1333.
      {"4k3/R6p/8/8/8/8/7P/R3K3 w - - 0 1", 1333},
      // Black Ra2: a3-a8 6 + a1 1 + b2-h2 7 = 14: 40, 2nd rank 20, open file
      // 10: P -= 70. K e1 g=5: 5 * -100 / 32 = -15. S = -600.
      // T = -600 - 70 - 15 = -685.
      {"4k3/7p/8/8/8/8/r6P/4K3 w - - 0 1", -685},
      // Bare rook: Ra1 sees a2-a8 and b1-e1: 11, 22 + open file 10 = 32.
      // K e8 g=5: P += 15. T = 600 + 32 + 15 = 647; a rook is not cut.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 647},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", -647},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, QueenTropism) {
  const ScoreCase cases[] = {
      // Qd5 is at distance 3 from the e8 king: QueenTropism[3] 34.
      // K e8 g=10: P += 31. T = 1200 + 34 + 31 = 1265.
      {"4k3/7p/8/3Q4/8/8/7P/4K3 w - - 0 1", 1265},
      // Qa1 at distance 7: 0, never negative. T = 1200 + 0 + 31 = 1231.
      {"4k3/7p/8/8/8/8/7P/Q3K3 w - - 0 1", 1231},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, KingBlendByGameStage) {
  const ScoreCase cases[] = {
      // White Kd4 against a Black knight (g=3): 3 * -40 / 32 = -3 and
      // 29 * 40 / 32 = 36, each truncated on its own (one quotient would give
      // 32); shelter d=9: 3 * -100 / 32 = -9. King: 24.
      // Black Nb1 reads b8: -6 + KnightMobility[3: a3 c3 d2] -5, P += 11.
      // K e8 g=0: 0. S = -400. T = -400 + 11 + 24 = -365.
      {"4k3/7p/8/8/3K4/8/7P/1n6 w - - 0 1", -365},
      {"4k3/7p/8/8/3K4/8/7P/1n6 b - - 0 1", 365},
      // Piece units above 32: four Black queens, g=40, so the end-game weight
      // 32 - g is -8. K h1: 40 * -10 / 32 = -12, -8 * -40 / 32 = 10; shelter
      // on g, h and the sentinel beyond h: 3 + 0 + 3 = 6, 40 * -66 / 32 = -82.
      // King: -84. The queens stand at distance 7 from h1: 0.
      // S = 100 - 4900 = -4800. T = -4884.
      {"qqqqk3/7p/8/8/8/8/7P/7K w - - 0 1", -4884},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, KingShelter) {
  const ScoreCase cases[] = {
      // White Ka1 with pawns a2, b3 (and h2) against a Black knight on h8.
      // Shelter slots: sentinel beside a (no pawn) 3, a2 0, b3 1: d=4,
      // 3 * -44 / 32 = -4. King tables g=3: 3 * -10 / 32 = 0,
      // 29 * -40 / 32 = -36. King: -40.
      // Pawns: a2 passed, backward (behind b3) -10; b3 passed; h2 -10;
      // h7 +10: pawn score -10.
      // Passers, Black units 3: a2: 100 * 1 / 6 = 16 + 5 * dist(e8, a3) 5
      // = 25; b3: 100 * 2 / 6 = 33 + 5 * dist(e8, b4) 4 = 20.
      // Black Nh8 reads h1: -10 + KnightMobility[2: f7 g6] -10, P += 20.
      // K e8 g=0: 0. S = 300 - 500 = -200.
      // P = -10 + 16 + 25 + 33 + 20 + 20 - 40 = 64. T = -136.
      {"4k2n/7p/8/8/8/1P6/P6P/K7 w - - 0 1", -136},
      // Black Kg8 with f7, g6, h5 against a White rook (g=5): shelter
      // 0 + 1 + 2 = 3, 5 * -33 / 32 = -5; tables at g1: 5 * 0 / 32 = 0,
      // 27 * -26 / 32 = -21. King: -26, so P += 26.
      // Pawns: f7 passed, backward (behind g6, no e-pawn) +10; g6, h5 passed.
      // Black passers, White units 5: f7: 16 + 5 * dist(e1, f6) 5 = 25;
      // g6: 33 + 5 * dist(e1, g5) 4 = 20; h5: 50 + 5 * dist(e1, h4) 3 = 15:
      // P -= 159.
      // Ra1: a2-a8 7 + b1-e1 4 = 11: 22, open file 10: 32. K e1 g=0: 0.
      // S = 600 - 300 = 300. P = 10 - 159 + 32 + 26 = -91. T = 209.
      {"6k1/5p2/6p1/7p/8/8/8/R3K3 w - - 0 1", 209},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, PawnStructure) {
  const ScoreCase cases[] = {
      // White d2 d4 e3 against Black d5 e4, kings with no pieces against
      // them (0). Nothing is passed.
      // d2: backward (row 6 behind c: none, e: e3) -10; d4: PawnTable 10,
      // doubled -10; e3: PawnTable 5, not backward (d2 is behind it).
      // d5: reads d4, 10, backward (behind c: none, e: e4), so -10 + 10;
      // e4: reads e5, 10, so -10.
      // Pawn score -5 - 10 = -15. S = 100. T = 85.
      {"4k3/8/8/3p4/3Pp3/4P3/3P4/4K3 w - - 0 1", 85},
      // Doubled and isolated a-pawns, blocked by a7: a2 isolated -10; a3
      // doubled -10 and isolated -10; a7 isolated +10. Pawn score -20.
      // S = 100. T = 80.
      {"4k3/p7/8/8/8/P7/P7/4K3 w - - 0 1", 80},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, PassedPawnAgainstBareKing) {
  const ScoreCase cases[] = {
      // Pa5, Kh8: pawn score -10 (isolated). Passed 100 * 4 / 6 = 66.
      // White to move: the square of a5 spans files a-d, h8 is outside:
      // + 50 * 4 / 6 = 33. Kh8 g=0 reads h1: 32 * -40 / 32 = -40, P += 40.
      // T = 100 - 10 + 66 + 33 + 40 = 229.
      {"7k/8/8/P7/8/8/8/4K3 w - - 0 1", 229},
      // Black to move: the test uses a4 (files a-e), h8 is still outside:
      // + 50 * 3 / 6 = 25. T = 100 - 10 + 66 + 25 + 40 = 221.
      {"7k/8/8/P7/8/8/8/4K3 b - - 0 1", -221},
      // Ke8: outside the square of a5 with White to move: T = 100 - 10 + 66
      // + 33 = 189; inside the square of a4 with Black to move: 156.
      {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", 189},
      {"4k3/8/8/P7/8/8/8/4K3 b - - 0 1", -156},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, PassedPawnKingDistance) {
  const ScoreCase cases[] = {
      // Pe6 against Ke1 and a rook (g=5): 100 * 5 / 6 = 83 plus
      // 5 * dist(e1, e7) 6 = 30. Pawn score 10 - 10 (isolated) = 0.
      // Black Rh1: h2-h8 7 + g1-e1 3 = 10: 17, open file 10: P -= 27.
      // K a1 g=5: 5 * -10 / 32 = -1, 27 * -40 / 32 = -33, shelter d=9
      // 5 * -100 / 32 = -15: -49. Black Ke1 g=0 reads e8: 0.
      // S = -500. P = 83 + 30 - 27 - 49 = 37. T = -463.
      {"8/8/4P3/8/8/8/8/K3k2r w - - 0 1", -463},
      {"8/8/4P3/8/8/8/8/K3k2r b - - 0 1", 463},
      // Against a queen (g=10) the king distance no longer counts: passed 83.
      // Qh1 is at distance 7 from a1: 0. K a1 g=10: 10 * -10 / 32 = -3,
      // 22 * -40 / 32 = -27, shelter 10 * -100 / 32 = -31: -61.
      // S = -1100. P = 83 - 61 = 22. T = -1078.
      {"8/8/4P3/8/8/8/8/K3k2q w - - 0 1", -1078},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, PawnlessSideCannotWinWithOneMinorPiece) {
  const ScoreCase cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},   // bare kings
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 0},  // +400 cut to 0
      {"4k3/8/8/8/8/8/8/4KB2 b - - 0 1", 0},  // bishop, Black to move
      {"4kn2/8/8/8/8/8/8/4K3 w - - 0 1", 0},  // Black's knight
      // A knight against a pawn: White is ahead but has no pawn and only
      // three piece units.
      {"4k3/4p3/8/8/8/8/8/4KN2 w - - 0 1", 0},
      // Two knights (6 units) are not cut. Nb1, Ng1: -6 + KnightMobility[3]
      // -5 each, -22. K e8 g=6: P += 18. T = 800 - 22 + 18 = 796.
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 796},
  };
  EXPECT_SCORES(cases);
}

TEST(Evaluate, LazyExitReturnsTheBoundExactly) {
  InitEvalForTests();
  Position rookUp = EvalPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");  // S = 600, full 647
  EXPECT_EQ(Eval(rookUp, 0, 1), 1);
  EXPECT_EQ(EvalFull(rookUp), 647);
  // The exits fire exactly when material lies LazyMargin beyond a bound.
  EXPECT_EQ(Eval(rookUp, 449, 450), 450);  // 600 >= 450 + 150
  EXPECT_EQ(Eval(rookUp, 450, 451), 647);  // full score, outside the window
  EXPECT_EQ(Eval(rookUp, 750, 751), 750);  // 600 <= 750 - 150
  EXPECT_EQ(Eval(rookUp, 749, 750), 647);

  // Black to move sees -600: fails low at alpha.
  Position blackToMove = EvalPosition("4k3/8/8/8/8/8/8/R3K3 b - - 0 1");
  EXPECT_EQ(Eval(blackToMove, 0, 1), 0);
  EXPECT_EQ(Eval(blackToMove, -801, -800), -800);  // -600 >= -800 + 150

  // The bishop pair is part of the material of the lazy test: S = 850.
  Position pair = EvalPosition("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1");
  EXPECT_EQ(Eval(pair, 699, 700), 700);
  EXPECT_EQ(Eval(pair, 700, 701), 870);
}

TEST(Evaluate, LazyExitLeavesThePawnCacheAlone) {
  Position pos = EvalPosition("4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");  // S = 800
  std::unique_ptr<PawnCache> cache(new PawnCache);
  PawnEntry& slot = cache->m_entries[pos.m_pawnKey & PAWN_HASH_MASK];
  slot.key = pos.m_pawnKey ^ 0xFFFFFFFFu;  // make sure the slot holds another structure
  EXPECT_EQ(Evaluate(pos, *cache, 0, 1), 1);
  EXPECT_NE(slot.key, pos.m_pawnKey);
  const int full = Evaluate(pos, *cache, -INFINITY_SCORE, INFINITY_SCORE);
  EXPECT_EQ(slot.key, pos.m_pawnKey);
  // A hit gives the same score as the fill, and so does another cache.
  EXPECT_EQ(Evaluate(pos, *cache, -INFINITY_SCORE, INFINITY_SCORE), full);
  EXPECT_EQ(EvalFull(pos), full);
}

// A new cache holds the pawnless structure in every slot, so that a pawnless
// position is evaluated correctly from the first call: a Black rook's open
// file and Black's shelter read Black rearRow 7, not 0.
TEST(Evaluate, PawnCacheStartsWithThePawnlessStructure) {
  InitEvalForTests();
  std::unique_ptr<PawnCache> cache(new PawnCache);
  for (int i = 0; i < PAWN_HASH_SIZE; ++i) {
    const PawnEntry& e = cache->m_entries[i];
    ASSERT_EQ(e.key, 0u) << i;
    ASSERT_EQ(e.pawnScore, 0) << i;
    ASSERT_EQ(e.passed[WHITE] | e.passed[BLACK], 0u) << i;
    for (int s = 0; s < 10; ++s) {
      ASSERT_EQ(e.rearRow[s][WHITE], 0) << i << " " << s;
      ASSERT_EQ(e.rearRow[s][BLACK], 7) << i << " " << s;
    }
  }
  // The first evaluation on the new cache finds the pawnless entry in place
  // and fills nothing.
  Position pos = EvalPosition("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  ASSERT_EQ(pos.m_pawnKey, 0u);
  const int e1 = Evaluate(pos, *cache, -INFINITY_SCORE, INFINITY_SCORE);
  EXPECT_EQ(e1, 0);
  pos.FlipColors();
  EXPECT_EQ(Evaluate(pos, *cache, -INFINITY_SCORE, INFINITY_SCORE), e1);
}

}  // namespace

// Positions no game reaches: no king, several kings, pawns on the first or
// last rank (placed directly, the FEN reader refuses them), piece counts far
// beyond a real game. The evaluation must read only inside its tables; a
// sanitizer build checks that, and the scores must still be finite and agree
// with the colour-flipped twin where the position allows it.
#include <gtest/gtest.h>

#include <string>

#include "eval_test_util.h"

namespace {

// A score that a search could use: strictly inside the infinite window.
::testing::AssertionResult Finite(int score) {
  if (score > -INFINITY_SCORE && score < INFINITY_SCORE) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << score << " is not a finite score";
}

TEST(EvalMalformed, GarbageTextIsEvaluatedWithoutHarm) {
  const char* texts[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",                      // empty board, no kings
      "rnbqkbnr/pppppppp/8/8/8/8/8/8 w - - 0 1",        // White has no king
      "KKKKKKKK/kkkkkkkk/8/8/8/8/QQQQQQQQ/qqqqqqqq b",  // many kings and queens
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQ1QQQQ/k7/8/8/7K w",
      "RRRRRRRR/RRRRRRRR/RRRRRRRR/RRRRRRRR/rrrrrrrr/rrrrrrrr/rrrrrrrr/rrrrrrrr w",
      "hello world, this is not a position",
      "pppppppp/PPPPPPPP/pppppppp/PPPPPPPP/pppppppp/PPPPPPPP/pppppppp/PPPPPPPP b",
  };
  for (const char* text : texts) {
    Position pos = EvalPosition(text);
    EXPECT_TRUE(Finite(EvalFull(pos))) << text;
    pos.FlipColors();
    EXPECT_TRUE(Finite(EvalFull(pos))) << "flipped: " << text;
  }
}

// Pawns on their own first rank and on the last rank: the passed-pawn terms
// look one row beyond them, which must not leave the board tables. Black to
// move and White to move shift the unstoppable test in opposite directions;
// a Black knight makes White's pawns take the king-distance term instead.
// The pawns are placed in colour-mirrored pairs and the kings on d1 and d8,
// so each position is its own colour-flipped twin but for the knight, which
// the flip moves to the other side too: both must score the same.
TEST(EvalMalformed, PawnsOnTheEdgeRanks) {
  InitEvalForTests();
  for (int side = WHITE; side <= BLACK; ++side) {
    for (int withPieces = 0; withPieces <= 1; ++withPieces) {
      Position pos;
      pos.ReadFEN(withPieces ? "3k4/8/8/8/8/8/8/3K1n2 w - - 0 1" : "3k4/8/8/8/8/8/8/3K4 w - - 0 1");
      pos.PutPiece(A1, WPAWN);  // White pawn on its own first rank
      pos.PutPiece(H8, WPAWN);  // and on the last rank
      pos.PutPiece(A8, BPAWN);
      pos.PutPiece(H1, BPAWN);
      pos.m_pieceCount[WPAWN] = 2;
      pos.m_pieceCount[BPAWN] = 2;
      pos.m_side = COLOR(side);
      const std::string what = std::string(side == WHITE ? "White" : "Black") + " to move" +
                               (withPieces ? ", Black knight on f1" : ", kings only");
      const int e1 = EvalFull(pos);
      EXPECT_TRUE(Finite(e1)) << what;
      pos.FlipColors();
      const int e2 = EvalFull(pos);
      EXPECT_TRUE(Finite(e2)) << what;
      EXPECT_EQ(e1, e2) << what;
    }
  }
}

}  // namespace

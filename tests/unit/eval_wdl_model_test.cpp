// The win/draw/loss model: per mille figures that sum to 1000, mirror each
// other for opposite scores, grow with the score, and are certain for mates.
#include <gtest/gtest.h>

#include "board/types.h"
#include "eval/wdl_model.h"

TEST(WdlModel, FiguresAreConsistentAtEveryMoveAndScore) {
  for (int move : {1, 10, 30, 60, 100, 300}) {
    WinDrawLoss last = WdlFromScore(-3000, move);
    for (int score = -3000; score <= 3000; score += 25) {
      const WinDrawLoss wdl = WdlFromScore(score, move);
      const WinDrawLoss mirror = WdlFromScore(-score, move);
      EXPECT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << score << " at move " << move;
      EXPECT_GE(wdl.draw, 0) << score << " at move " << move;
      EXPECT_EQ(wdl.win, mirror.loss) << score << " at move " << move;
      EXPECT_EQ(wdl.draw, mirror.draw) << score << " at move " << move;
      EXPECT_GE(wdl.win, last.win) << score << " at move " << move;
      EXPECT_LE(wdl.loss, last.loss) << score << " at move " << move;
      last = wdl;
    }
  }
  // Before the endgame an equal position is mostly not won; a rook up mostly
  // is.
  for (int move : {10, 30, 50}) {
    EXPECT_LT(WdlFromScore(0, move).win, 400) << move;
    EXPECT_GT(WdlFromScore(500, move).win, 500) << move;
  }
}

TEST(WdlModel, MatesAreCertain) {
  const WinDrawLoss give = WdlFromScore(CHECKMATE - 5, 40);
  EXPECT_EQ(give.win, 1000);
  EXPECT_EQ(give.draw, 0);
  EXPECT_EQ(give.loss, 0);
  const WinDrawLoss suffer = WdlFromScore(-(CHECKMATE - 8), 40);
  EXPECT_EQ(suffer.win, 0);
  EXPECT_EQ(suffer.loss, 1000);
  EXPECT_EQ(WdlFromScore(MATE_SCORE, 1).win, 1000);
  EXPECT_EQ(WdlFromScore(MATE_SCORE - 1, 1).win, WdlFromScore(2000, 1).win);
}

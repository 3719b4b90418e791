// Game review arithmetic: win chances, marks and their exceptions, accuracy,
// centipawn loss, the summary text and the [%eval] form; and the PGN reader
// on the shapes of move text that files hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eval/wdl_model.h"
#include "tools/game_review.h"
#include "tools/pgn_game.h"

namespace {

// A score whose win chance at move 20 is as close to chance as the model
// gets (found by search over the scores).
int ScoreForChance(double chance) {
  int best = 0;
  for (int s = -3000; s <= 3000; ++s)
    if (std::abs(WinChance(s, 20) - chance) < std::abs(WinChance(best, 20) - chance)) best = s;
  return best;
}

TEST(GameReview, WinChanceFollowsTheModelAndMates) {
  EXPECT_DOUBLE_EQ(WinChance(CHECKMATE - 3, 30), 100.0);
  EXPECT_DOUBLE_EQ(WinChance(MATED_NOW, 30), 0.0);
  EXPECT_DOUBLE_EQ(WinChance(4 - CHECKMATE, 30), 0.0);
  const WinDrawLoss wdl = WdlFromScore(85, 12);
  EXPECT_DOUBLE_EQ(WinChance(85, 12), (wdl.win + wdl.draw / 2.0) / 10.0);
  EXPECT_NEAR(WinChance(0, 20), 50.0, 0.1);
}

TEST(GameReview, MarksByDropWithTheirExceptions) {
  struct Case {
    double before, after;  // the mover's chances
    bool forced, best;
    ReviewMark mark;
  };
  const Case cases[] = {
      {50, 45, false, false, MARK_NONE},    {50, 39, false, false, MARK_INACCURACY},
      {50, 29, false, false, MARK_MISTAKE}, {50, 19, false, false, MARK_BLUNDER},
      {50, 5, true, false, MARK_NONE},      {50, 5, false, true, MARK_NONE},
      {99, 91, false, false, MARK_NONE},    {99, 80, false, false, MARK_INACCURACY},
      {9, 1, false, false, MARK_NONE},      {20, 2, false, false, MARK_INACCURACY},
  };
  for (const Case& c : cases) {
    const int before = ScoreForChance(c.before);
    const int after = -ScoreForChance(c.after);  // the opponent's score
    const MoveReview review = ReviewMove(before, 20, after, 20, c.forced, c.best);
    EXPECT_EQ(review.mark, c.mark) << c.before << " -> " << c.after << " drop " << review.drop;
    EXPECT_NEAR(review.drop, c.before - c.after, 0.6);
  }
  // No drop when the move did better than the search expected.
  EXPECT_EQ(ReviewMove(0, 20, -300, 20, false, false).drop, 0.0);
}

TEST(GameReview, AccuracyAndCentipawnLoss) {
  struct Case {
    int before, after;  // the mover's score, then the opponent's
    double accuracy;
    int loss;
  };
  const Case cases[] = {
      {0, 0, 100.0, 0},                      // no drop
      {CHECKMATE - 1, 2000, 0, 2000},        // a mate missed into a loss: capped at 1000
      {CHECKMATE - 1, MATED_NOW, 100.0, 0},  // the mate given
      {500, CHECKMATE - 2, 0, 1500},         // into a mate: capped at 1000 both sides
      {-5000, 5000, 100.0, 0},               // lost and still lost: beyond the cap no loss
  };
  for (const Case& c : cases) {
    const MoveReview review = ReviewMove(c.before, 20, c.after, 20, false, false);
    EXPECT_NEAR(review.accuracy, c.accuracy, 0.05) << c.before << " " << c.after;
    EXPECT_EQ(review.centipawnLoss, c.loss) << c.before << " " << c.after;
  }
  // The formula itself at a drop of 20 points: 103.1668 e^(-0.8708) - 3.1669.
  const int before = ScoreForChance(60);
  const int after = -ScoreForChance(40);
  const MoveReview review = ReviewMove(before, 20, after, 20, false, false);
  EXPECT_NEAR(review.accuracy, 103.1668 * std::exp(-0.04354 * review.drop) - 3.1669, 1e-9);

  SideReview side;
  const MoveReview level = ReviewMove(0, 20, 0, 20, false, false);
  side.Add(level);
  side.Add(review);
  EXPECT_NEAR(side.Accuracy(), (level.accuracy + review.accuracy) / 2, 1e-9);
  EXPECT_EQ(side.AverageLoss(), std::lround((level.centipawnLoss + review.centipawnLoss) / 2.0));
}

TEST(GameReview, SummaryText) {
  SideReview side;
  EXPECT_EQ(
      SideSummaryText("White", side),
      "White: accuracy 100.0, 0 inaccuracies, 0 mistakes, 0 blunders, average centipawn loss 0");
  side.moves = 3;
  side.accuracySum = 261.9;
  side.centipawnLossSum = 106;
  side.counts[MARK_INACCURACY] = 1;
  side.counts[MARK_MISTAKE] = 2;
  side.counts[MARK_BLUNDER] = 1;
  EXPECT_EQ(SideSummaryText("Black", side),
            "Black: accuracy 87.3, 1 inaccuracy, 2 mistakes, 1 blunder, average centipawn loss 35");
}

TEST(GameReview, EvalText) {
  struct Case {
    int score;
    bool whiteToMove;
    const char* text;
  };
  const Case cases[] = {
      {35, true, "0.35"},           {35, false, "-0.35"},          {-120, true, "-1.20"},
      {0, false, "0.00"},           {-7, true, "-0.07"},           {1234, true, "12.34"},
      {CHECKMATE - 5, true, "#3"},  {CHECKMATE - 5, false, "#-3"}, {CHECKMATE - 1, false, "#-1"},
      {6 - CHECKMATE, true, "#-3"}, {6 - CHECKMATE, false, "#3"},  {MATED_NOW, false, "#1"},
      {MATED_NOW, true, "#-1"},
  };
  for (const Case& c : cases) {
    char text[16];
    EXPECT_STREQ(EvalText(c.score, c.whiteToMove, text), c.text) << c.score;
  }
  EXPECT_STREQ(MarkNag(MARK_INACCURACY), "$6");
  EXPECT_STREQ(MarkNag(MARK_MISTAKE), "$2");
  EXPECT_STREQ(MarkNag(MARK_BLUNDER), "$4");
}

// All games of text as the reader gives them.
std::vector<PgnGame> ReadAll(const std::string& text) {
  FILE* file = tmpfile();
  fputs(text.c_str(), file);
  rewind(file);
  std::vector<PgnGame> games;
  PgnGame game;
  int line = 1;
  while (ReadPgnGame(file, game, line)) games.push_back(game);
  fclose(file);
  return games;
}

std::string MoveTexts(const PgnGame& game) {
  std::string out;
  for (const PgnMove& move : game.moves) out += (out.empty() ? "" : " ") + move.text;
  return out;
}

TEST(PgnReader, ShapesOfMoveText) {
  struct Case {
    const char* text;
    const char* moves;
    const char* result;
  };
  const Case cases[] = {
      {"1.e4 e5 2.Nf3 1-0", "e4 e5 Nf3", "1-0"},
      {"1. e4 1... e5 2 . Nf3 *", "e4 e5 Nf3", "*"},
      {"1. e4!? {a {comment} e5?? $4 2. Nf3 (2. f4 (2. d4) exf4) ; to the end\n Nc6 0-1",
       "e4 e5 Nf3 Nc6", "0-1"},
      {"[Result \"1/2-1/2\"]\r\n\r\n1. d4 d5\r\n", "d4 d5", "1/2-1/2"},
      {"%escaped 1. e4\n1. c4 *", "c4", "*"},
      {"[Event \"only tags\"]\n\n*", "", "*"},
  };
  for (const Case& c : cases) {
    const std::vector<PgnGame> games = ReadAll(c.text);
    ASSERT_EQ(games.size(), 1u) << c.text;
    EXPECT_EQ(MoveTexts(games[0]), c.moves) << c.text;
    EXPECT_EQ(games[0].result, c.result) << c.text;
  }
  const PgnGame game = ReadAll(cases[2].text)[0];
  ASSERT_EQ(game.moves.size(), 4u);
  EXPECT_EQ(game.moves[0].nags, std::vector<std::string>({"$5"}));
  EXPECT_EQ(game.moves[0].comments, std::vector<std::string>({"a {comment"}));
  EXPECT_EQ(game.moves[1].nags, std::vector<std::string>({"$4", "$4"}));
  EXPECT_EQ(game.moves[2].variations, std::vector<std::string>({"(2. f4 (2. d4) exf4)"}));
  EXPECT_EQ(game.moves[2].comments, std::vector<std::string>({"to the end"}));
}

TEST(PgnReader, GameBoundaries) {
  // Tags after move text without a result, tags after a game without moves,
  // an unterminated comment at the end.
  const std::vector<PgnGame> games = ReadAll(
      "[Event \"a\"]\n\n1. e4\n[Event \"b\"]\n\n[Event \"c\"]\n[White \"x \\\"y\\\"\"]\n"
      "\n1. d4 {open\n");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(MoveTexts(games[0]), "e4");
  EXPECT_EQ(games[0].result, "*");
  EXPECT_EQ(games[1].moves.size(), 0u);
  EXPECT_STREQ(PgnTagValue(games[2], "White"), "x \"y\"");
  EXPECT_EQ(games[2].line, 6);
  EXPECT_EQ(MoveTexts(games[2]), "d4");
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(ReadAll("\n  \n{just a comment}\n").size() <= 1);
}

}  // namespace

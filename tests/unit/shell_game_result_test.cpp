// The game-over test the shell makes before it thinks on a move (shell/think.h).
#include <gtest/gtest.h>

#include <string>

#include "shell/think.h"
#include "test_support.h"

namespace {

TEST(GameResult, MateStalemateAndBareMaterial) {
  InitBoardForTests();
  const struct {
    const char* fen;
    const char* result;  // nullptr: the game goes on
  } cases[] = {
      // Fool's mate, White to move.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "0-1 {Black mates}\n"},
      // Scholar's mate, Black to move; the king could step to squares that
      // are attacked, which does not count.
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", "1-0 {White mates}\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Draw: stalemate}\n"},
      {"8/8/8/8/8/8/p7/K1k5 w - - 0 1", nullptr},  // the king takes the pawn
      {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", "1/2-1/2 {Draw: material}\n"},
      {"8/8/4k3/8/8/3bK3/8/8 b - - 0 1", "1/2-1/2 {Draw: material}\n"},
      {"8/8/4k3/8/8/4K3/8/8 w - - 0 1", "1/2-1/2 {Draw: material}\n"},
      {"8/8/4k3/8/8/3PK3/8/8 w - - 0 1", nullptr},  // a pawn can still win
      {"8/8/4k3/8/8/2NNK3/8/8 w - - 0 1", nullptr},
      {START_FEN, nullptr},
  };
  for (const auto& c : cases) {
    Position pos;
    ASSERT_TRUE(pos.ReadFEN(c.fen)) << c.fen;
    const std::string before = Fen(pos);
    char buffer[64] = "";
    const bool over = GameResult(pos, buffer);
    EXPECT_EQ(over, c.result != nullptr) << c.fen;
    if (c.result) {
      EXPECT_STREQ(buffer, c.result) << c.fen;
    }
    EXPECT_EQ(Fen(pos), before) << "the test changed the position";
    EXPECT_EQ(pos.m_undoCount, 0) << c.fen;
  }
}

}  // namespace

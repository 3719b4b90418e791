// Perft over the Chess960 reference suite, read in Chess960 mode: every
// position to the deepest listed depth whose count is at most two million
// leaves (half a million in an emulated or sanitized build, which runs many
// times slower: depth 3 or 4, castling still met at every ply). The 960 positions are split into
// slices, one test each, so that a parallel test run spreads them (under an emulator the suite
// takes minutes). Also the standard suite read in Chess960 mode: KQkq as X-FEN gives the same
// trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/perft.h"
#include "perft_suite.h"
#include "test_support.h"

namespace {

#ifdef VELTA_SLOW_BUILD
const U64 NODE_CAP = 500000;
#else
const U64 NODE_CAP = 2000000;
#endif
const int SLICES = 8;
const int CHESS960_POSITIONS = 960;

// The position and one move list per remaining depth (static: far too large
// for the stack).
Position s_pos;
MoveList s_lists[MAX_PERFT_DEPTH + 1];

class Chess960Perft : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(Chess960Perft, ReferenceSuite) {
  InitBoardForTests();
  const std::vector<PerftCase> cases = ReadPerftSuite(VELTA_TEST_DATA "/chess960.epd", NODE_CAP);
  // A truncated data file must not pass.
  ASSERT_EQ(int(cases.size()), CHESS960_POSITIONS);
  int positions = 0;
  for (size_t i = GetParam(); i < cases.size(); i += SLICES) {
    const PerftCase& c = cases[i];
    ASSERT_TRUE(s_pos.ReadFEN(c.fen.c_str(), true));
    ASSERT_TRUE(s_pos.PositionOk()) << c.fen;
    EXPECT_EQ(Perft(s_pos, s_lists, c.depth), c.count)
        << "line " << i + 1 << ": " << c.fen << " depth " << c.depth;
    ++positions;
  }
  EXPECT_EQ(positions, CHESS960_POSITIONS / SLICES);
}

INSTANTIATE_TEST_SUITE_P(Slice, Chess960Perft, ::testing::Range(0, SLICES));

TEST(Perft, StandardSuiteInChess960Mode) {
  InitBoardForTests();
  const std::vector<PerftCase> cases = ReadPerftSuite(VELTA_TEST_DATA "/perft.epd", 200000);
  ASSERT_EQ(cases.size(), 167u);
  for (const PerftCase& c : cases) {
    ASSERT_TRUE(s_pos.ReadFEN(c.fen.c_str(), true));
    EXPECT_EQ(Perft(s_pos, s_lists, c.depth), c.count) << c.fen << " depth " << c.depth;
  }
}

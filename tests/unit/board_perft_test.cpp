// Perft over the reference suite: every position to the deepest listed depth
// whose count is at most two million leaves (half a million in an emulated or
// sanitized build, which runs many times slower).
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "perft_suite.h"
#include "test_support.h"

namespace {

#ifdef VELTA_SLOW_BUILD
const U64 NODE_CAP = 500000;
#else
const U64 NODE_CAP = 2000000;
#endif

// One move list per remaining depth (static: far too large for the stack).
MoveList s_lists[MAX_PERFT_DEPTH + 1];

}  // namespace

TEST(Perft, ReferenceSuite) {
  InitBoardForTests();
  int positions = 0;
  for (const PerftCase& c : ReadPerftSuite(VELTA_TEST_DATA "/perft.epd", NODE_CAP)) {
    Position pos = PositionFromFen(c.fen.c_str());
    EXPECT_EQ(Perft(pos, s_lists, c.depth), c.count) << c.fen << " depth " << c.depth;
    ++positions;
  }
  // A truncated data file must not pass.
  EXPECT_EQ(positions, 167);
}

TEST(Perft, StartPositionShallowDepths) {
  InitBoardForTests();
  const U64 expected[] = {1, 20, 400, 8902, 197281};
  for (int depth = 0; depth <= 4; ++depth) {
    Position pos = PositionFromFen(START_FEN);
    EXPECT_EQ(Perft(pos, s_lists, depth), expected[depth]);
    // Every move made is taken back: the position comes back as it was.
    EXPECT_EQ(pos.m_hashKey, PositionFromFen(START_FEN).m_hashKey) << depth;
    EXPECT_EQ(pos.m_undoCount, 0) << depth;
    EXPECT_EQ(Fen(pos), Fen(PositionFromFen(START_FEN))) << depth;
  }
}

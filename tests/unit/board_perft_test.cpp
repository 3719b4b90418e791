// Perft over the reference suite: every position to the deepest listed depth
// whose count is at most two million leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "board/perft.h"
#include "test_support.h"

namespace {

const U64 NODE_CAP = 2000000;

// One move list per remaining depth (static: far too large for the stack).
MoveList s_lists[MAX_PERFT_DEPTH + 1];

struct PerftCase {
  std::string fen;
  int depth = 0;
  U64 count = 0;
};

// "<FEN> ;D1 n ;D2 n ..." -> the deepest depth with a count within the cap.
bool ParseLine(const std::string& line, PerftCase& out) {
  size_t semi = line.find(';');
  if (semi == std::string::npos) return false;
  out.fen = line.substr(0, semi);
  for (size_t at = semi; at != std::string::npos; at = line.find(';', at + 1)) {
    int depth = 0;
    unsigned long long count = 0;
    if (std::sscanf(line.c_str() + at, ";D%d %llu", &depth, &count) != 2) return false;
    if (count <= NODE_CAP && depth > out.depth) {
      out.depth = depth;
      out.count = count;
    }
  }
  return out.depth > 0;
}

}  // namespace

TEST(Perft, ReferenceSuite) {
  InitBoardForTests();
  std::ifstream file(VELTA_TEST_DATA "/perft.epd");
  ASSERT_TRUE(file.good());
  std::string line;
  int positions = 0;
  while (std::getline(file, line)) {
    PerftCase c;
    ASSERT_TRUE(ParseLine(line, c)) << line;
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

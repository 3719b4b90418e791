// Perft over the Chess960 reference suite, read in Chess960 mode: every
// position to the deepest listed depth whose count is at most two million
// leaves. The 960 positions are split into slices, one test each, so that a
// parallel test run spreads them (under an emulator the suite takes minutes).
// Also the standard suite read in Chess960 mode: KQkq as X-FEN gives the same
// trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "test_support.h"

namespace {

const U64 NODE_CAP = 2000000;
const int SLICES = 8;
const int CHESS960_POSITIONS = 960;

// The position and one move list per remaining depth (static: far too large
// for the stack).
Position s_pos;
MoveList s_lists[MAX_PERFT_DEPTH + 1];

struct PerftCase {
  std::string fen;
  int depth = 0;
  U64 count = 0;
};

// "<FEN> ;D1 n ;D2 n ..." -> the deepest depth with a count within cap.
bool ParseLine(const std::string& line, U64 cap, PerftCase& out) {
  size_t semi = line.find(';');
  if (semi == std::string::npos) return false;
  out.fen = line.substr(0, semi);
  for (size_t at = semi; at != std::string::npos; at = line.find(';', at + 1)) {
    int depth = 0;
    unsigned long long count = 0;
    if (std::sscanf(line.c_str() + at, ";D%d %llu", &depth, &count) != 2) return false;
    if (count <= cap && depth > out.depth) {
      out.depth = depth;
      out.count = count;
    }
  }
  return out.depth > 0;
}

std::vector<PerftCase> ReadSuite(const char* path, U64 cap) {
  std::vector<PerftCase> cases;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    PerftCase c;
    if (!ParseLine(line, cap, c)) {
      ADD_FAILURE() << "bad line: " << line;
      continue;
    }
    cases.push_back(c);
  }
  return cases;
}

class Chess960Perft : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(Chess960Perft, ReferenceSuite) {
  InitBoardForTests();
  const std::vector<PerftCase> cases = ReadSuite(VELTA_TEST_DATA "/chess960.epd", NODE_CAP);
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
  const std::vector<PerftCase> cases = ReadSuite(VELTA_TEST_DATA "/perft.epd", 200000);
  ASSERT_EQ(cases.size(), 167u);
  for (const PerftCase& c : cases) {
    ASSERT_TRUE(s_pos.ReadFEN(c.fen.c_str(), true));
    EXPECT_EQ(Perft(s_pos, s_lists, c.depth), c.count) << c.fen << " depth " << c.depth;
  }
}

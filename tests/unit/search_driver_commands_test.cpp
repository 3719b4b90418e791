// What the limit commands write into the search limits. go is run on a
// finished game, so that Think only prints the result and searches nothing.
#include <gtest/gtest.h>

#include <string>

#include "shell_test_util.h"

namespace {

// Mated positions with White and with Black to move.
const char WHITE_MATED[] = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
const char BLACK_MATED[] = "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4";

struct Limits {
  int timeLeft, hardLimit, softLimit, depthLimit;
  U64 nodeLimit;
  int increment;
};

// Limits before each command: every kind of limit set, so that clearing shows.
const Limits BEFORE = {7000, 700, 350, 9, 99999, 250};

void Apply(const Limits& l) {
  SearchLimits& s = g_search.m_shared.m_limits;
  s.timeLeft = l.timeLeft;
  s.hardLimit = l.hardLimit;
  s.softLimit = l.softLimit;
  s.depthLimit = l.depthLimit;
  s.nodeLimit = l.nodeLimit;
  s.increment = l.increment;
}

// The shell's state (force mode, game position, limits) is put back after
// every test.
class SearchDriverCommands : public ShellStateTest {};

#define EXPECT_LIMITS(expected, line)                         \
  do {                                                        \
    const SearchLimits& s = g_search.m_shared.m_limits;       \
    EXPECT_EQ(s.timeLeft, (expected).timeLeft) << (line);     \
    EXPECT_EQ(s.hardLimit, (expected).hardLimit) << (line);   \
    EXPECT_EQ(s.softLimit, (expected).softLimit) << (line);   \
    EXPECT_EQ(s.depthLimit, (expected).depthLimit) << (line); \
    EXPECT_EQ(s.nodeLimit, (expected).nodeLimit) << (line);   \
    EXPECT_EQ(s.increment, (expected).increment) << (line);   \
  } while (0)

TEST_F(SearchDriverCommands, EachLimitReplacesTheOthers) {
  const struct {
    const char* fen;
    const char* line;
    Limits after;
  } cases[] = {
      {WHITE_MATED, "st 2.5", {2500, 2500, 2500, 0, 0, 250}},
      {WHITE_MATED, "st 0.0004", {0, 0, 0, 0, 0, 250}},
      {WHITE_MATED, "st -1.5", {-1500, -1500, -1500, 0, 0, 250}},
      {WHITE_MATED, "st 1e30", {2147483647, 2147483647, 2147483647, 0, 0, 250}},
      {WHITE_MATED, "st", BEFORE},
      {WHITE_MATED, "sd 6", {0, 0, 0, 6, 0, 250}},
      {WHITE_MATED, "sd x", {0, 0, 0, 0, 0, 250}},
      {WHITE_MATED, "sn 1000", {0, 0, 0, 0, 1000, 250}},
      {WHITE_MATED, "sn -5", {0, 0, 0, 0, 0, 250}},
      {WHITE_MATED, "sn 2147483647", {0, 0, 0, 0, 2147483647, 250}},
      // With a 250 ms increment: 60000 / 20 + 250 = 3250.
      {WHITE_MATED, "time 6000", {60000, 3250, 1625, 0, 0, 250}},
      {WHITE_MATED, "time 99999999999", {2147483647, 107374432, 53687216, 0, 0, 250}},
      {WHITE_MATED, "limit 40 5 2", {7000, 700, 350, 9, 99999, 2000}},
      {WHITE_MATED, "limit 40 5", BEFORE},
      {WHITE_MATED, "li 40 5 99999999999", {7000, 700, 350, 9, 99999, 2147483647}},
      // go: the side to move's clock words; a line with a limit word sets
      // this search's limits alone, the increment of the line included.
      {WHITE_MATED, "go wtime 60000 btime 60000", {60000, 3250, 1625, 0, 0, 250}},
      {WHITE_MATED, "go btime 30000 binc 1000", BEFORE},
      {WHITE_MATED, "go winc 2000 wtime 60000", {60000, 5000, 2500, 0, 0, 2000}},
      {WHITE_MATED, "go wtime 60000 winc 2000", {60000, 5000, 2500, 0, 0, 2000}},
      {BLACK_MATED, "go wtime 60000 btime 100000 binc 1000", {100000, 6000, 3000, 0, 0, 1000}},
      {WHITE_MATED, "go movetime 500", {500, 500, 500, 0, 0, 250}},
      {WHITE_MATED, "go nodes 12345", {0, 0, 0, 0, 12345, 250}},
      {WHITE_MATED, "go movetime 500 infinite movetime 700", {0, 0, 0, 0, 0, 250}},
      {WHITE_MATED, "go depth 5 ponder", {0, 0, 0, 5, 0, 250}},
      {WHITE_MATED, "go movetime", BEFORE},
      {WHITE_MATED, "go", BEFORE},
      // Limits named together apply together.
      {WHITE_MATED, "go depth 3 movetime 700 nodes 5000", {700, 700, 700, 3, 5000, 250}},
      {WHITE_MATED, "go mate 3", {0, 0, 0, 0, 0, 250}},
      // Moves to go: the clock less a reserve of a tenth (at most a second),
      // two shares of the moves left plus the increment: 59000 * 2 / 11 + 250.
      {WHITE_MATED, "go wtime 60000 movestogo 10", {60000, 10977, 5488, 0, 0, 250}},
      {WHITE_MATED, "go movestogo 1 wtime 500", {500, 450, 225, 0, 0, 250}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(g_position.ReadFEN(c.fen));
    Apply(BEFORE);
    g_force = true;
    // go searches nothing in a finished game: Think prints the result.
    const bool go = std::string(c.line).rfind("go", 0) == 0;
    const bool whiteMated = std::string(c.fen) == WHITE_MATED;
    const char* printed = !go ? "" : whiteMated ? "0-1 {Black mates}\n" : "1-0 {White mates}\n";
    EXPECT_EQ(RunCommand(c.line), printed) << c.line;
    EXPECT_LIMITS(c.after, c.line);
    // go clears force mode; the other commands leave it.
    EXPECT_EQ(g_force, !go) << c.line;
  }
}

TEST_F(SearchDriverCommands, NodeCountsAreLongIntegers) {
  // 64 bits where long has them; the 32-bit programs cap at 2147483647.
  const U64 wide = sizeof(long) >= 8 ? 99999999999ULL : 2147483647ULL;
  const struct {
    const char* line;
    U64 nodes;
  } cases[] = {
      {"sn 99999999999", wide},
      {"sn 999999999999999999999999", sizeof(long) >= 8 ? 9223372036854775807ULL : 2147483647ULL},
      {"go nodes 99999999999", wide},
  };
  ASSERT_TRUE(g_position.ReadFEN(WHITE_MATED));
  for (const auto& c : cases) {
    Apply(BEFORE);
    RunCommand(c.line);
    EXPECT_EQ(g_search.m_shared.m_limits.nodeLimit, c.nodes) << c.line;
  }
}

}  // namespace

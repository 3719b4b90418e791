// The perft command at the console: its per-move lines and summary, the depth
// rules, a stop with "exit" and lines swallowed while it counts.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";

const char START_MOVES[] =
    " h2h3 - 1\n h2h4 - 1\n g2g3 - 1\n g2g4 - 1\n f2f3 - 1\n f2f4 - 1\n e2e3 - 1\n e2e4 - 1\n"
    " d2d3 - 1\n d2d4 - 1\n c2c3 - 1\n c2c4 - 1\n b2b3 - 1\n b2b4 - 1\n a2a3 - 1\n a2a4 - 1\n"
    " g1h3 - 1\n g1f3 - 1\n b1c3 - 1\n b1a3 - 1\n";

// The summary with its time and speed in the shape "%lf" prints them (the
// speed of a run too short to time is whatever the division gives).
const std::regex SUMMARY_TAIL(" Time:  [0-9]+\\.[0-9]{6}\n Knps:  (inf|[0-9]+\\.[0-9]{6})\n\n");

std::string PerftOutput(EngineSession& s, const std::string& command) {
  return s.Command(command, PROMPT);
}

}  // namespace

TEST(PerftCommand, PrintsEveryRootMoveAndTheSummary) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string text = PerftOutput(s, "perft 1");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::string head = std::string("\n") + START_MOVES + "\n Nodes: 20\n";
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << EngineSession::Escape(text);
  std::string tail = text.substr(head.size());
  tail = tail.substr(0, tail.size() - std::string(PROMPT).size());
  EXPECT_TRUE(std::regex_match(tail, SUMMARY_TAIL)) << EngineSession::Escape(tail);

  // Deeper totals of the start position.
  const std::string depth4 = PerftOutput(s, "perft 4");
  EXPECT_NE(depth4.find(" e2e4 - 13160\n"), std::string::npos) << EngineSession::Escape(depth4);
  EXPECT_NE(depth4.find("\n Nodes: 197281\n"), std::string::npos) << EngineSession::Escape(depth4);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(PerftCommand, DepthRules) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  // No number, 0 and negative numbers count one ply; "per" is enough.
  for (const char* command : {"perft", "perft 0", "perft -3", "per", "perft x"}) {
    const std::string text = PerftOutput(s, command);
    ASSERT_TRUE(s.Ok()) << command << ": " << s.Failure();
    EXPECT_NE(text.find(std::string("\n") + START_MOVES + "\n Nodes: 20\n"), std::string::npos)
        << command << ": " << EngineSession::Escape(text);
  }
  EXPECT_EQ(PerftOutput(s, "pe 1"), std::string("Unknown command: pe 1\n") + PROMPT);
  // There are move lists for 63 plies only.
  EXPECT_EQ(PerftOutput(s, "perft 64"),
            std::string("perft: depth 64 is too deep, at most 63\n") + PROMPT);
  EXPECT_EQ(PerftOutput(s, "perft 99999999999999999999"),
            std::string("perft: depth 9223372036854775807 is too deep, at most 63\n") + PROMPT);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(PerftCommand, NoLegalMoveCountsNothing) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Command("setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Black(1): ");  // stalemate
  const std::string text = s.Command("perft 3", "Black(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.rfind("\n\n Nodes: 0\n Time:  ", 0), 0u) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(PerftCommand, ExitStopsItAndOtherLinesAreSwallowed) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  // A line typed while it counts is read and dropped; the count goes on.
  s.Send("perft 5");
  ASSERT_TRUE(s.Expect(" h2h3 - ")) << s.Failure();
  s.Send("hello");
  std::string text = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("\n Nodes: 4865609\n"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("Unknown command"), std::string::npos) << EngineSession::Escape(text);

  // "ex" stops it after the move being counted, without a summary.
  s.Send("perft 6");
  ASSERT_TRUE(s.Expect(" h2h3 - ")) << s.Failure();
  s.Send("ex");
  text = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.find("Nodes:"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find(" b1a3 - "), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

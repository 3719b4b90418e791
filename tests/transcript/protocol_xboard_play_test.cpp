// xboard play beyond the basic commands: level, post and nopost, pondering
// on the opponent's time after hard (the expected reply, another reply, and
// commands that end the pondering), and the analysis progress line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"
#include "transcript/search_transcript_util.h"

using namespace protocol;
using search_transcript::ThinkingLine;
using search_transcript::ThinkingLines;

namespace {

// The moves of a thinking line's best line in algebraic notation, without
// move numbers, check marks and comments.
std::vector<std::string> LineMoves(const std::string& line) {
  std::vector<std::string> moves;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    if (word[0] == '{') break;
    if (word.back() == '.' || word == "...") continue;
    while (!word.empty() &&
           (word.back() == '+' || word.back() == '#' || word.back() == '!' || word.back() == '?'))
      word.pop_back();
    moves.push_back(word);
  }
  return moves;
}

// Plays a move for the opponent and reads the engine's answer up to its
// "move" line; the thinking lines on the way are returned.
std::string Reply(EngineSession& s, const std::string& move, int timeoutMs = 30000) {
  std::string text = s.Command(move, "\nmove ", timeoutMs);
  if (s.Ok()) text += s.ReadUntil("\n");
  return text;
}

TEST(XboardPlay, PostAndNopostSwitchTheThinkingLines) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");
  s.Send("sd 4");
  s.Send("nopost");
  std::string text = Reply(s, "e2e4");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_TRUE(ThinkingLines(text).empty()) << text;
  s.Send("post");
  text = Reply(s, "d2d4");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(ThinkingLines(text).size(), 4u) << text;
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(XboardPlay, LevelSharesTheClockOverTheMovesOfTheSession) {
  // Five seconds for two moves: at most the clock less its reserve, shared
  // out, for the first; the second may use more of what is left.
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");
  s.Send("level 2 0:05 0");
  s.Send("time 500");
  s.Send("otim 500");
  long long start = EngineSession::NowMs();
  std::string text = Reply(s, "e2e4");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  long long used = EngineSession::NowMs() - start;
  // Two shares of three of 4.5 seconds, plus a time check's slack.
  EXPECT_LE(used, 3000 + 500);
  EXPECT_GE(used, 500) << "the clock was not shared over two moves";
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// hard: after its move the engine ponders on the reply it expects. Played,
// that reply is answered at once once the pondering has gone on longer
// than the engine's time for the move.
TEST(XboardPlay, PonderingAnswersTheExpectedReplyAtOnce) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");
  s.Send("hard");
  s.Send("st 1");
  std::string text = Reply(s, "e2e4");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::vector<ThinkingLine> lines = ThinkingLines(text);
  ASSERT_FALSE(lines.empty()) << text;
  const std::vector<std::string> line = LineMoves(lines.back().line);
  ASSERT_GE(line.size(), 2u) << lines.back().line;
  // Pondering for two seconds, longer than a move's second.
  const std::string pondering = s.ReadFor(2000);
  EXPECT_EQ(pondering.find("move "), std::string::npos) << pondering;
  const long long start = EngineSession::NowMs();
  text = Reply(s, line[1]);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // At once: well before the second a search of its own would take.
  EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs());

  // Another reply than the expected one: thought on as usual, for its
  // second. The line the engine expects now is the last one it showed,
  // while pondering or after the reply.
  std::vector<ThinkingLine> shown = ThinkingLines(pondering + text);
  ASSERT_FALSE(shown.empty()) << pondering << text;
  const std::vector<std::string> next = LineMoves(shown.back().line);
  ASSERT_GE(next.size(), 2u);
  s.ReadFor(300);
  const char* other = next[1] == "a3" ? "h3" : "a3";
  ASSERT_NE(next[1], other);
  const long long again = EngineSession::NowMs();
  text = Reply(s, other);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_GE(EngineSession::NowMs() - again, 900);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(XboardPlay, CommandsEndThePonderingAndAreCarriedOut) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");
  s.Send("hard");
  s.Send("sd 5");
  ASSERT_TRUE(Reply(s, "e2e4").size()) << s.Failure();
  // While it ponders: the clock is taken without ending it, ping and force
  // end it and are answered, and no move comes.
  s.Send("time 3000");
  s.Send("otim 3000");
  EXPECT_EQ(s.Command("ping 5", "pong 5\n").find("move "), std::string::npos);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.Send("force");
  s.Send("d2d4");
  EXPECT_EQ(s.Command("ping 6", "pong 6\n").find("move "), std::string::npos);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // easy: no pondering after the next move; new starts a game.
  s.Send("easy");
  s.Send("new");
  s.Send("sd 3");
  ASSERT_TRUE(Reply(s, "g1f3").size()) << s.Failure();
  const std::string after = s.ReadFor(500);
  EXPECT_EQ(after.find_first_not_of('\n'), std::string::npos) << after;
  EXPECT_EQ(s.Command("ping 7", "pong 7\n"), "pong 7\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(XboardPlay, DotDuringAnAnalysisShowsItsProgress) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");
  s.Send("post");
  s.Send("analyze");
  ASSERT_TRUE(s.Expect("  6 ")) << s.Failure();
  s.Send(".");
  std::string line = s.ReadUntil("stat01: ");
  line += s.ReadUntil("\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const size_t at = line.find("stat01: ");
  ASSERT_NE(at, std::string::npos) << line;
  std::istringstream fields(line.substr(at + 8));
  long long centiseconds = -1, nodes = -1, depth = -1, left = -1, total = -1;
  fields >> centiseconds >> nodes >> depth >> left >> total;
  EXPECT_GE(centiseconds, 0);
  EXPECT_GT(nodes, 0);
  EXPECT_GE(depth, 6);
  EXPECT_EQ(total, 20);  // the moves of the start position
  EXPECT_GE(left, 0);
  EXPECT_LT(left, total);
  s.Send("exit");
  const std::string after = s.Command("ping 2", "pong 2\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(after.find("stat01"), std::string::npos) << after;
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace

// Thinking on a move, seen from outside: the limit commands, the report of
// every iteration, the announced move, and the finished game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/search_transcript_util.h"

using namespace search_transcript;

namespace {

const char START_BLOCK[] = "\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n";

// A console session at its first prompt.
void StartConsole(EngineSession& s) { ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure(); }

// An xboard session: no prompts, answers awaited through ping.
void StartXboard(EngineSession& s) {
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("xboard");
}

int g_ping = 0;
// Sends line, then a ping, and returns everything up to the pong.
std::string XboardCommand(EngineSession& s, const std::string& line, int timeoutMs = 30000) {
  s.Send(line);
  const std::string pong = "pong " + std::to_string(++g_ping) + "\n";
  s.Send("ping " + std::to_string(g_ping));
  std::string text = s.ReadUntil(pong, timeoutMs);
  return text.substr(0, text.size() - pong.size());
}

// Sends a line that starts a search and returns its output up to the end of
// the move line (a ping would be dropped while the engine thinks).
std::string XboardSearch(EngineSession& s, const std::string& line, int timeoutMs = 30000) {
  s.Send(line);
  std::string text = s.ReadUntil("\nmove ", timeoutMs);
  if (!s.Ok()) return text;
  return text + s.ReadUntil("\n\n", timeoutMs);
}

TEST(SearchThink, DepthLimitEndsAfterThatDepthAndPlaysTheMove) {
  EngineSession s;
  StartConsole(s);
  s.Command("sd 4", "White(1): ");
  const std::string text = s.Command("go", "Black(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();

  // The position, one line per iteration, the move, the next prompt.
  ASSERT_EQ(text.rfind(START_BLOCK, 0), 0u) << EngineSession::Escape(text);
  const std::vector<ThinkingLine> lines = ThinkingLines(text);
  ASSERT_FALSE(lines.empty()) << EngineSession::Escape(text);
  EXPECT_EQ(lines.back().depth, 4);
  int deepest = 0;
  for (const ThinkingLine& line : lines) {
    EXPECT_LE(line.depth, 4);
    EXPECT_GE(line.depth, deepest) << "depths shown never go down";
    deepest = line.depth;
    EXPECT_EQ(line.line.rfind("1. ", 0), 0u) << line.line;
    EXPECT_EQ(line.line.back(), ' ') << line.line;
  }
  const std::string move = WordAfterLast(text, "\nmove ");
  ASSERT_EQ(move.size(), 4u) << EngineSession::Escape(text);
  EXPECT_NE(text.find("\nmove " + move + "\n\nBlack(1): "), std::string::npos);

  // The move was played on the game position: Black is to move.
  const std::string fen = s.Command("fen", "Black(1): ");
  EXPECT_NE(fen.find(" b KQkq"), std::string::npos) << fen;
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchThink, NodeLimitStopsAfterTheFirstIteration) {
  EngineSession s;
  StartConsole(s);
  s.Command("setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
            "White(1): ");
  s.Command("sn 1000", "White(1): ");
  const std::string text = s.Command("go", "Black(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::vector<ThinkingLine> lines = ThinkingLines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().depth, 1);
  // Only iterations that ended below the limit are reported.
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i].nodes, 1000u) << lines[i].line;
  EXPECT_NE(text.find("\nmove "), std::string::npos);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchThink, OneMillisecondStillCompletesDepthOne) {
  EngineSession s;
  StartConsole(s);
  s.Command("setboard r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
            "White(10): ");
  s.Command("st 0.001", "White(10): ");
  const std::string text = s.Command("go", "Black(10): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::vector<ThinkingLine> lines = ThinkingLines(text);
  ASSERT_FALSE(lines.empty()) << EngineSession::Escape(text);
  EXPECT_EQ(lines.front().depth, 1);
  EXPECT_NE(text.find("\nmove "), std::string::npos);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchThink, FinishedGamesPrintTheResultAndNoMove) {
  EngineSession s;
  StartXboard(s);
  const struct {
    const char* fen;
    const char* result;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "0-1 {Black mates}\n"},
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", "1-0 {White mates}\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Draw: stalemate}\n"},
      {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", "1/2-1/2 {Draw: material}\n"},
  };
  for (const auto& c : cases) {
    XboardCommand(s, std::string("setboard ") + c.fen);
    EXPECT_EQ(XboardCommand(s, "go"), c.result) << c.fen;
    ASSERT_TRUE(s.Ok()) << s.Failure();
  }
  // UCI interfaces get the result too, then a bestmove without a move.
  s.Send("uci");
  ASSERT_TRUE(s.Expect("uciok\n")) << s.Failure();
  XboardCommand(s, "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(XboardCommand(s, "go"), "1/2-1/2 {Draw: stalemate}\n\nbestmove (none)\n");
  // King and pawn against king is played on.
  XboardCommand(s, "sd 3");
  XboardCommand(s, "position fen 8/8/4k3/8/8/3PK3/8/8 w - - 0 1");
  s.Send("go");
  EXPECT_TRUE(s.Expect("\nbestmove ")) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchThink, MateWithinTheSearchedDepthEndsTheThinking) {
  EngineSession s;
  StartXboard(s);
  XboardCommand(s, "st 1000");
  XboardCommand(s, "setboard r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10");
  // With 1000 seconds to go, only the mate can end this search.
  const std::string text = XboardSearch(s, "go", 60000);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::vector<ThinkingLine> lines = ThinkingLines(text);
  ASSERT_FALSE(lines.empty()) << EngineSession::Escape(text);
  // Mate in two (score 32765, which xboard reads as 100002) stops once the
  // depth reaches 3.
  EXPECT_EQ(lines.back().depth, 3);
  EXPECT_EQ(lines.back().score, 100002);
  EXPECT_EQ(lines.back().line, "10. Nf6+ gxf6 11. Bxf7# {+Mate in 2} ");
  EXPECT_NE(text.find("\nmove d5f6\n\n"), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchThink, UciInfoLinesAndBestMove) {
  EngineSession s;
  StartConsole(s);
  s.Send("uci");
  ASSERT_TRUE(s.Expect("uciok\n")) << s.Failure();
  s.Send("sd 5");
  s.Send("position startpos moves e2e4");
  s.Send("go");
  const std::string text = s.ReadUntil("bestmove ");
  const std::string rest = s.ReadUntil("\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // No position block, no thinking lines: only info lines.
  EXPECT_EQ(text.find("rnbqkbnr"), std::string::npos);
  const std::vector<InfoLine> infos = InfoLines(text);
  ASSERT_FALSE(infos.empty()) << EngineSession::Escape(text);
  int expectedDepth = 1;
  for (const InfoLine& info : infos) {
    EXPECT_EQ(info.multipv, 1);
    EXPECT_GE(info.depth, expectedDepth - 1);
    expectedDepth = info.depth + 1;
  }
  EXPECT_EQ(infos.back().depth, 5);
  // Every line is an info line (or the summary), then an empty line.
  ASSERT_GE(text.size(), 11u);
  for (const std::string& line : Lines(text.substr(0, text.size() - 11)))
    EXPECT_TRUE(line.rfind("info multipv ", 0) == 0 || line.rfind("info time ", 0) == 0)
        << EngineSession::Escape(line);
  EXPECT_EQ(text.substr(text.size() - 11), "\n\nbestmove ");
  EXPECT_EQ(rest, infos.back().pv.front() + "\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchThink, NodeRatesOfInfoLinesStayOutOfTheLog) {
  EngineSession s({{"Velta.ini", "WriteLog 1\n"}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("uci");
  ASSERT_TRUE(s.Expect("uciok\n")) << s.Failure();
  s.Send("sd 7");
  s.Send("position startpos");
  s.Send("go");
  const std::string text = s.ReadUntil("bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  const std::string log = s.ReadFile("velta.log");
  int withRate = 0;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("info multipv ", 0) != 0) continue;
    const size_t nps = line.find(" nps ");
    if (nps == std::string::npos) {
      EXPECT_NE(log.find(line + "\n"), std::string::npos) << line;
      continue;
    }
    ++withRate;
    const size_t after = line.find(' ', nps + 5);  // the field after the rate
    const std::string logged = line.substr(0, nps) + line.substr(after);
    EXPECT_NE(log.find(logged + "\n"), std::string::npos) << logged;
    EXPECT_EQ(log.find(line), std::string::npos) << line;
  }
  EXPECT_GT(withRate, 0) << "no iteration took a millisecond";
  // The summary line keeps its rate in the log.
  EXPECT_NE(log.find("info time "), std::string::npos);
  EXPECT_NE(log.find(" nps "), std::string::npos);
}

TEST(SearchThink, AbsurdLimitsNeitherCrashNorHang) {
  EngineSession s;
  StartXboard(s);
  // Each of these gives a move within a moment: negative budgets stop after
  // the first iteration, and a negative depth limit after depth 1.
  for (const char* limit : {"st -1", "time -500", "sd -3", "st 0.0004 then sd 2"}) {
    const std::string command = limit;
    const size_t then = command.find(" then ");
    XboardCommand(s, command.substr(0, then));
    if (then != std::string::npos) XboardCommand(s, command.substr(then + 6));
    XboardCommand(s, "new");
    const std::string text = XboardSearch(s, "go");
    EXPECT_TRUE(s.Ok()) << limit << ": " << s.Failure();
  }
  for (const char* go :
       {"go movetime -10", "go wtime -99999999999999999999", "go nodes -5 movetime 5",
        "go wtime 99999999999999 winc 99999999999 movetime 20"}) {
    XboardCommand(s, "new");
    XboardSearch(s, go);
    EXPECT_TRUE(s.Ok()) << go << ": " << s.Failure();
  }
  // Enormous times are cut to the range of int; "?" still ends the search.
  for (const char* limit : {"st 1e30", "time 99999999999999999999", "st nan", "sn -5"}) {
    XboardCommand(s, limit);
    XboardCommand(s, "new");
    s.Send("go");
    ASSERT_TRUE(s.Expect("  1 ")) << limit << ": " << s.Failure();
    s.Send("?");
    EXPECT_TRUE(s.Expect("\nmove ")) << limit << ": " << s.Failure();
    s.ReadUntil("\n\n");
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace

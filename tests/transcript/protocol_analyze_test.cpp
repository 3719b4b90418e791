// The analysis loop driven like an xboard interface drives it: its output,
// its restarts after moves and take-backs, and the input that stops it or is
// dropped.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

const char AFTER_E4[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
const char AFTER_E4_E5[] = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";

// The start of an analysis outside UCI mode: the FEN text between empty
// lines. Returns true once it and the depth-2 line after it have arrived.
bool ExpectAnalysisOf(EngineSession& s, const std::string& fen) {
  std::string text = s.ReadUntil("\n" + fen + "\n\n");
  if (!s.Ok()) return false;
  return s.Expect("\n  2 ");
}

// After the analysis has been told to stop: what it printed, up to the
// answer of a ping sent right after. Once stopped, the search reads no more
// input while it unwinds, so the ping waits for the command loop.
std::string AfterStop(EngineSession& s) {
  std::string text = s.Command("ping 50", "pong 50\n");
  if (!s.Ok()) ADD_FAILURE() << "no pong after the stop: " << s.Failure();
  return text;
}

}  // namespace

TEST(Analyze, PrintsThePositionThenDeepensWithoutLimits) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  // Earlier limits do not apply to an analysis.
  s.Send("sd 1");
  s.Send("sn 10");
  std::string text = s.Command("analyze", "\n  3 ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.rfind(std::string("\n") + START_FEN4 + "\n\n  1 ", 0), 0u)
      << EngineSession::Escape(text);
  s.Send("exit");
  text = AfterStop(s);
  EXPECT_EQ(Count(text, "move "), 0) << EngineSession::Escape(text);
  EXPECT_EQ(Count(text, "/"), 0) << "no new analysis: " << EngineSession::Escape(text);
  EXPECT_EQ(Fen(s), START_FEN4);
  EXPECT_EQ(EngineSession::Escape(s.ReadFor(200)), "");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Analyze, InUciModeOnlyInfoLines) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  std::string text = s.Command("analyze", "info multipv 1 depth 3 ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.rfind("info multipv 1 depth 1 ", 0), 0u) << EngineSession::Escape(text);
  s.Send("stop");
  text = Sync(s);
  EXPECT_EQ(Count(text, "bestmove"), 0);
  EXPECT_EQ(EngineSession::Escape(s.ReadFor(200)), "");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Analyze, MoveRestartsTheAnalysisInForceMode) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");  // force mode off
  s.Send("analyze");
  ASSERT_TRUE(ExpectAnalysisOf(s, START_FEN4)) << s.Failure();
  s.Send("e2e4");
  ASSERT_TRUE(ExpectAnalysisOf(s, AFTER_E4)) << s.Failure();
  s.Send("exit");
  std::string text = AfterStop(s);
  EXPECT_EQ(Count(text, "move "), 0) << EngineSession::Escape(text);
  EXPECT_EQ(Fen(s), AFTER_E4);
  // Force mode is on now: the next move is played without an answer.
  s.Send("e7e5");
  EXPECT_EQ(s.Command("ping 4", "pong 4\n"), "pong 4\n");
  EXPECT_EQ(Fen(s), AFTER_E4_E5);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Analyze, UndoAndRemoveEachTakeBackOneMoveAndRestart) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  for (const char* line : {"force", "e2e4", "e7e5", "g1f3"}) s.Send(line);
  s.Send("analyze");
  ASSERT_TRUE(ExpectAnalysisOf(s, "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"))
      << s.Failure();
  s.Send("undo");
  ASSERT_TRUE(ExpectAnalysisOf(s, AFTER_E4_E5)) << "after undo: " << s.Failure();
  s.Send("remove");
  ASSERT_TRUE(ExpectAnalysisOf(s, AFTER_E4)) << "after remove: " << s.Failure();
  s.Send("stop");
  AfterStop(s);
  EXPECT_EQ(Fen(s), AFTER_E4);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// A line that arrives together with the stop is carried out afterwards, not
// lost while the search unwinds.
TEST(Analyze, LineSentWithTheStopIsKept) {
  for (int round = 0; round < 8; ++round) {
    EngineSession s;
    ASSERT_TRUE(StartXboard(s)) << s.Failure();
    s.Send("analyze");
    ASSERT_TRUE(ExpectAnalysisOf(s, START_FEN4)) << s.Failure();
    s.SendRaw("exit\nping 7\n");
    ASSERT_TRUE(s.Expect("pong 7\n")) << s.Failure();
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0);
  }
}

TEST(Analyze, NewEndsTheAnalysisAndKeepsThePosition) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("force");
  s.Send("e2e4");
  s.Send("analyze");
  ASSERT_TRUE(ExpectAnalysisOf(s, AFTER_E4)) << s.Failure();
  s.Send("new");
  std::string text = AfterStop(s);
  EXPECT_EQ(Count(text, "/"), 0) << "no restart: " << EngineSession::Escape(text);
  EXPECT_EQ(Fen(s), AFTER_E4);
  // new was not carried out afterwards either: force mode is still on.
  s.Send("e7e5");
  EXPECT_EQ(s.Command("ping 5", "pong 5\n"), "pong 5\n");
  EXPECT_EQ(Fen(s), AFTER_E4_E5);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Analyze, OtherInputIsDroppedWhileItRuns) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("analyze");
  ASSERT_TRUE(ExpectAnalysisOf(s, START_FEN4)) << s.Failure();
  // 'u' is undo only in the command loop, e2e5 is no move of the position,
  // and the rest is not handled during an analysis.
  for (const char* line :
       {"u", "e2e5", "ping 3", "force", "go", "sd 2", "time 500", "setboard 8/8/8/8/8/8/8/K1k5 w"})
    s.Send(line);
  // isready is answered at once and the analysis goes on.
  std::string text = s.Command("isready", "readyok\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(Count(text, "pong"), 0) << EngineSession::Escape(text);
  EXPECT_EQ(Count(text, "/"), 0) << "no restart: " << EngineSession::Escape(text);
  // board shows the game position without stopping.
  text = s.Command("board", "\n\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_TRUE(s.Expect("\n  ")) << "analysis goes on: " << s.Failure();
  s.Send("exit");
  text = AfterStop(s);
  EXPECT_EQ(Count(text, "pong 3\n"), 0);
  EXPECT_EQ(Count(text, "move "), 0);
  EXPECT_EQ(Fen(s), START_FEN4);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Analyze, QuitEndsTheProgramAtOnce) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("analyze");
  ASSERT_TRUE(ExpectAnalysisOf(s, START_FEN4)) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(5000), 0);
}

TEST(Analyze, EndsByItselfAfterDepth63) {
  // Mated: every depth is searched at once, and after depth 63 the command
  // loop listens again.
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("setboard rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  std::string text = s.Command("analyze", "\n 63 ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  text += s.ReadUntil("\n");
  EXPECT_EQ(Count(text, "\n "), 63) << EngineSession::Escape(text);
  EXPECT_EQ(s.Command("ping 6", "pong 6\n"), "pong 6\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// The limits set before an analysis hold again after it: the next go ends by
// its own limit, under xboard and at the console, also after the analysis
// was restarted by a move.
TEST(Analyze, LimitsSetBeforeHoldAgainAfterwards) {
  for (const char* limit : {"st 0.5", "sd 3", "sn 20000"}) {
    for (bool xboard : {true, false}) {
      SCOPED_TRACE(std::string(limit) + (xboard ? " xboard" : " console"));
      EngineSession s;
      if (xboard) {
        ASSERT_TRUE(StartXboard(s)) << s.Failure();
      } else {
        ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
      }
      s.Send(limit);
      s.Send("analyze");
      ASSERT_TRUE(ExpectAnalysisOf(s, START_FEN4)) << s.Failure();
      s.Send("e2e4");
      ASSERT_TRUE(ExpectAnalysisOf(s, AFTER_E4)) << s.Failure();
      s.Send("exit");
      if (xboard) {
        AfterStop(s);
      } else {
        ASSERT_TRUE(s.Expect("Black(1): ")) << s.Failure();
      }
      s.Send("go");
      EXPECT_TRUE(s.Expect("\nmove ", 20000)) << s.Failure();
      s.Send("quit");
      EXPECT_EQ(s.WaitExit(), 0);
    }
  }
}

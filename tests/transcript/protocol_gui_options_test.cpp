// What bots and GUIs set and read beyond the basic protocols: Move Overhead,
// the win/draw/loss figures, the analysis mode and opponent options; under
// xboard the illegal-move answer and the options set through "option".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

// The output of a UCI go up to and including its bestmove line.
std::string Go(EngineSession& s, const std::string& go, int timeoutMs = 60000) {
  std::string text = s.Command(go, "bestmove ", timeoutMs);
  return text + s.ReadUntil("\n");
}

}  // namespace

// Move Overhead comes off a fixed move time: with 1000 ms to think and 900 of
// them for the delays, the move comes long before the second is up.
TEST(GuiOptions, MoveOverheadShortensAFixedMoveTime) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name Move Overhead value 900");
  s.Send("position startpos");
  Sync(s);
  const long long start = EngineSession::NowMs();
  const std::string text = Go(s, "go movetime 1000");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const long long spent = EngineSession::NowMs() - start;
  if (!EngineSession::SlowEngine()) {
    EXPECT_LT(spent, 700) << EngineSession::Escape(text);
  }
  // An overhead larger than the budget of a clock leaves 1 ms: a move still
  // comes.
  s.Send("setoption name Move Overhead value 99999");
  const std::string clock = Go(s, "go wtime 2000 btime 2000");
  EXPECT_NE(clock.find("bestmove "), std::string::npos) << EngineSession::Escape(clock);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// UCI_ShowWDL puts "wdl W D L" right after the score of every info line; the
// three are per mille and sum to 1000; a mate to give is 1000 0 0. Off, the
// lines are as before. UCI_Opponent and UCI_AnalyseMode are taken without a
// word.
TEST(GuiOptions, ShowWdlAddsTheFiguresAfterTheScore) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name UCI_Opponent value GM 2800 human Some Player");
  s.Send("setoption name UCI_AnalyseMode value true");
  EXPECT_EQ(Sync(s), "");
  s.Send("setoption name UCI_ShowWDL value true");
  s.Send("position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8");
  std::string text = Go(s, "go depth 6");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  int lines = 0;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("info multipv", 0) != 0) continue;
    ++lines;
    const size_t at = line.find(" wdl ");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(line.rfind(" cp ", at) != std::string::npos, true) << line;
    int w = -1, d = -1, l = -1;
    ASSERT_EQ(sscanf(line.c_str() + at, " wdl %d %d %d", &w, &d, &l), 3) << line;
    EXPECT_GE(w, 0);
    EXPECT_GE(d, 0);
    EXPECT_GE(l, 0);
    EXPECT_EQ(w + d + l, 1000) << line;
    // Nothing but the score stands between "score" and "wdl".
    const size_t score = line.find(" score cp ");
    ASSERT_NE(score, std::string::npos) << line;
    EXPECT_EQ(line.find(' ', score + 10), at) << line;
  }
  EXPECT_EQ(lines, 6);
  s.Send("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
  text = Go(s, "go depth 3");
  EXPECT_NE(text.find("score mate 1 wdl 1000 0 0 "), std::string::npos)
      << EngineSession::Escape(text);
  s.Send("setoption name UCI_ShowWDL value false");
  s.Send("position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
  text = Go(s, "go depth 3");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text.find("wdl"), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// xboard is told of every move it sends that the engine refuses: one that is
// no move of the position and one that leaves the own king in check. The
// position stays as it was and the engine does not think.
TEST(GuiOptions, XboardAnswersIllegalMoves) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("new");
  EXPECT_EQ(s.Command("e2e5", "\n"), "Illegal move: e2e5\n");
  EXPECT_EQ(s.Command("e7e5", "\n"), "Illegal move: e7e5\n");  // not White's move
  EXPECT_EQ(Fen(s), START_FEN4);
  s.Send("force");
  s.Send("setboard 4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  EXPECT_EQ(s.Command("e2d3", "\n"), "Illegal move: e2d3\n");  // the bishop is pinned
  // A legal move and a word that is no move get no answer.
  s.Send("e1d1");
  s.Send("hello");
  EXPECT_EQ(s.Command("ping 5", "pong 5\n"), "pong 5\n");
  EXPECT_EQ(Fen(s), "4r1k1/8/8/8/8/8/4B3/3K4 b - -");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// "option NAME=VALUE" sets the option of that name: a Polyglot book given
// through its file option is played from, and OwnBook=0 makes the engine
// search instead.
TEST(GuiOptions, XboardOptionsSetTheEngineOptions) {
  EngineSession s({{"games.bin", EngineSession::DataText("polyglot_40games.bin")}});
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Command("protover 2", "done=1\n\n");
  EXPECT_EQ(s.Command("option BookFile=games.bin", "\n"), "Polyglot book games.bin: 539 entries\n");
  s.Send("new");
  s.Send("force");
  s.Send("sd 3");
  std::string text = s.Command("go", "\nmove ");
  text += s.ReadUntil("\n\n");
  EXPECT_NE(text.find(" 0 0 0 0      ("), std::string::npos) << EngineSession::Escape(text);
  s.Send("new");
  s.Send("force");
  s.Send("option OwnBook=0");
  s.Send("option Move Overhead=50");
  text = s.Command("go", "\nmove ");
  text += s.ReadUntil("\n\n");
  EXPECT_EQ(text.find(" 0 0 0 0      ("), std::string::npos) << EngineSession::Escape(text);
  EXPECT_NE(text.find("\n  3 "), std::string::npos) << EngineSession::Escape(text);
  // A line without a value, or naming no option, changes nothing and is not
  // answered.
  s.Send("option");
  s.Send("option NoSuchOption=3");
  EXPECT_EQ(s.Command("ping 9", "pong 9\n"), "pong 9\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

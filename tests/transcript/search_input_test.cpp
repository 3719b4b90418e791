// Input while the engine searches: the words that stop thinking or an
// analysis, readiness, MultiPV, quitting, and everything that is dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/search_transcript_util.h"

using namespace search_transcript;

namespace {

void StartUci(EngineSession& s) {
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("uci");
  ASSERT_TRUE(s.Expect("uciok\n")) << s.Failure();
}

// Starts an endless UCI search and waits until it has reported depth.
void GoInfinite(EngineSession& s, int depth) {
  s.Send("go infinite");
  ASSERT_TRUE(s.Expect("info multipv 1 depth " + std::to_string(depth) + " ")) << s.Failure();
}

TEST(SearchInput, StopPlaysTheBestMoveSoFarOnce) {
  EngineSession s;
  StartUci(s);
  s.Send("position startpos");
  GoInfinite(s, 3);
  s.Send("stop");
  const std::string text = s.ReadUntil("bestmove ");
  const std::string move = s.ReadUntil("\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // The move of the last reported line, and only one bestmove.
  const std::vector<InfoLine> infos = InfoLines(text);
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(move, infos.back().pv.front() + "\n");
  EXPECT_EQ(s.ReadFor(300).find("bestmove"), std::string::npos);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchInput, QuestionMarkMovesAtOnceInXboard) {
  EngineSession s;
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("xboard");
  s.Send("st 1000");
  s.Send("go");
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
  // Not the first word exactly: dropped.
  s.Send("?x");
  s.Send(" ?");
  EXPECT_EQ(s.ReadFor(200).find("move "), std::string::npos);
  s.Send("?");
  EXPECT_TRUE(s.Expect("\nmove ", 10000)) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchInput, IsReadyIsAnsweredAndTheSearchGoesOn) {
  EngineSession s;
  StartUci(s);
  s.Send("position startpos");
  GoInfinite(s, 2);
  s.Send("isready");
  const std::string before = s.ReadUntil("readyok\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(before.find("bestmove"), std::string::npos);
  // Deeper iterations follow the answer.
  int reported = 0;
  for (const InfoLine& info : InfoLines(before)) reported = info.depth;
  ASSERT_TRUE(s.Expect("info multipv 1 depth " + std::to_string(reported + 1) + " "))
      << s.Failure();
  s.Send("stop");
  EXPECT_TRUE(s.Expect("bestmove ")) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchInput, MultiPVChangesDuringTheSearchAndAfter) {
  EngineSession s;
  StartUci(s);
  s.Send("position startpos");
  GoInfinite(s, 2);
  // Other options are dropped while searching; MultiPV is taken.
  s.Send("setoption name Hash value 64");
  s.Send("setoption name MultiPV value 3");
  ASSERT_TRUE(s.Expect("info multipv 3 ")) << s.Failure();
  s.Send("stop");
  ASSERT_TRUE(s.Expect("bestmove ")) << s.Failure();
  s.ReadUntil("\n");
  s.Send("sd 3");
  s.Send("go");
  const std::string text = s.ReadUntil("bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("info multipv 3 depth 3 "), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("info multipv 4"), std::string::npos);
  s.ReadUntil("\n");
  // Taken into its range during a search as well: 0 shows one line.
  GoInfinite(s, 2);
  s.Send("setoption name MultiPV value 0");
  s.Send("stop");
  ASSERT_TRUE(s.Expect("bestmove ")) << s.Failure();
  s.ReadUntil("\n");
  s.Send("go depth 3");
  const std::string one = s.ReadUntil("bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(one.find("info multipv 1 depth 3 "), std::string::npos) << EngineSession::Escape(one);
  EXPECT_EQ(one.find("info multipv 2"), std::string::npos) << EngineSession::Escape(one);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchInput, MovesAndCommandsTypedWhileThinkingAreDropped) {
  EngineSession s;
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Command("st 1000", "White(1): ");
  s.Send("go");
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
  for (const char* line : {"e2e4", "force", "sd 2", "setboard 8/8/4k3/8/8/3PK3/8/8 w - - 0 1",
                           "undo", "exit", "st", "board", "ping 5"})
    s.Send(line);
  const std::string meanwhile = s.ReadFor(300);
  EXPECT_EQ(meanwhile.find("move "), std::string::npos) << EngineSession::Escape(meanwhile);
  EXPECT_EQ(meanwhile.find("pong"), std::string::npos);
  s.Send("?");
  const std::string text = s.ReadUntil("Black(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  const std::string move = WordAfterLast(text, "\nmove ");
  // Only the engine's own move was played.
  const std::string fen = s.Command("fen", "Black(1): ");
  EXPECT_NE(fen.find(" b KQkq"), std::string::npos) << fen;
  EXPECT_EQ(fen.find("8/8/4k3"), std::string::npos) << fen;
  // Force mode stayed off: a reply to Black's move is answered.
  s.Command("st 0.05", "Black(1): ");
  s.Send(move == "e7e5" ? "d7d5" : "e7e5");
  EXPECT_TRUE(s.Expect("\nmove ")) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchInput, AnalysisFollowsMovesAndTakeBacks) {
  EngineSession s;
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("analyze");
  ASSERT_TRUE(s.Expect("\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\n"))
      << s.Failure();
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();

  // A move of the game position restarts the analysis after it.
  s.Send("e2e4");
  ASSERT_TRUE(s.Expect("\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq")) << s.Failure();
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
  // Not a move of the position, and "u": dropped.
  s.Send("e2e5");
  s.Send("u");
  EXPECT_EQ(s.ReadFor(300).find("rnbqkbnr/"), std::string::npos);
  s.Send("isready");
  ASSERT_TRUE(s.Expect("readyok\n")) << s.Failure();
  s.Send("e7e5");
  ASSERT_TRUE(s.Expect("\nrnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq")) << s.Failure();
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
  // remove takes back one move here, as undo does.
  s.Send("remove");
  ASSERT_TRUE(s.Expect("\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq")) << s.Failure();
  ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
  s.Send("b");
  ASSERT_TRUE(s.Expect(" P P P P - P P P\n")) << s.Failure();
  // new only stops: the game position stays, and force mode is on.
  s.Send("new");
  ASSERT_TRUE(s.Expect("Black(1): ")) << s.Failure();
  s.Command("e7e5", "White(2): ");
  EXPECT_TRUE(s.Ok()) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(SearchInput, AnalysisStopWords) {
  for (const char* word : {"st", "stop", "exit", "ex"}) {
    EngineSession s;
    ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
    s.Send("analyze");
    ASSERT_TRUE(s.Expect("  1 ")) << s.Failure();
    s.Send(word);
    EXPECT_TRUE(s.Expect("White(1): ", 10000)) << word << ": " << s.Failure();
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0);
  }
}

TEST(SearchInput, QuitEndsEverySearchAtOnceWithoutAMove) {
  const struct {
    const char* setup;
    const char* start;
    const char* running;
  } cases[] = {
      {"uci", "go infinite", "info multipv 1 depth 2 "},
      {"st 1000", "go", "  1 "},
      {"xboard", "analyze", "  1 "},
      {"new", "epdtest bench.epd 1000", "  1 "},
      {"cores 4", "go", "  1 "},  // the helpers stop and are joined
  };
  for (const auto& c : cases) {
    EngineSession s(
        {{"bench.epd", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Kz9;\n"}});
    ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
    s.Send(c.setup);
    s.Send(c.start);
    ASSERT_TRUE(s.Expect(c.running)) << c.start << ": " << s.Failure();
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(10000), 0) << c.start;
    EXPECT_EQ(s.Output().find("move "), std::string::npos) << c.start;
  }
}

}  // namespace

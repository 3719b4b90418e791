// The UCI commands seen from an interface: identification, isready,
// setoption checked through its effects, position, and go with clocks and
// infinite analysis.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

const char UCI_BLOCK[] =
    "id name Velta 8.2 VQ\n"
    "id author Olem Darvik\n"
    "option name Hash type spin default 1 min 1 max 1024\n"
    "option name MultiPV type spin default 1 min 1 max 64\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 2100 min 600 max 2400\n"
    "option name LimitKNPS type spin default 9999 min 1 max 9999\n"
    "option name Threads type spin default 1 min 1 max 256\n"
    "option name Ponder type check default false\n"
    "option name Clear Hash type button\n"
    "option name OwnBook type check default true\n"
    "option name BookFile type string default <empty>\n"
    "option name UCI_Chess960 type check default false\n"
    "option name Move Overhead type spin default 0 min 0 max 5000\n"
    "option name UCI_ShowWDL type check default false\n"
    "option name UCI_AnalyseMode type check default false\n"
    "option name UCI_Opponent type string default <empty>\n"
    "option name SyzygyPath type string default <empty>\n"
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
    "option name Syzygy50MoveRule type check default true\n"
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
    "uciok\n";

// Runs a search in UCI mode and returns its output up to and including the
// bestmove line.
std::string Search(EngineSession& s, const std::string& go,
                   int timeoutMs = EngineSession::DEFAULT_TIMEOUT_MS) {
  std::string text = s.Command(go, "bestmove ", timeoutMs);
  if (s.Ok()) text += s.ReadUntil("\n");
  return text;
}

}  // namespace

TEST(Uci, IdentifiesItselfAndShowsNoPromptAfterwards) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  // The prompt's line is ended first, so the block stands on lines of its own.
  EXPECT_EQ(EngineSession::Escape(s.Command("uci", "uciok\n")),
            EngineSession::Escape("\n" + std::string(UCI_BLOCK)));
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // Commands still work, and nothing follows their answers.
  EXPECT_EQ(Fen(s), START_FEN4);
  EXPECT_EQ(s.Command("isready", "readyok\n"), "readyok\n");
  EXPECT_EQ(EngineSession::Escape(s.ReadFor(300)), "");
  // A second uci prints the block again, with no prompt line to end.
  EXPECT_EQ(EngineSession::Escape(s.Command("uci", "uciok\n")), EngineSession::Escape(UCI_BLOCK));
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, PositionSetsTheGamePosition) {
  struct Case {
    const char* line;
    const char* fen;  // the game position afterwards, as "fen" prints it
  };
  const char* const AFTER_D4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3";
  const Case cases[] = {
      {"position startpos", START_FEN4},
      {"position startpos moves e2e4 e7e5 g1f3",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"},
      // The second e2e4 is no move of the position: the list ends there.
      {"position startpos moves e2e4 e2e4 g1f3",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"position startpos moves   e2e4    e7e5",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"},
      // The third word is passed over whatever it is.
      {"position startpos e2e4 e7e5", START_FEN4},
      {"position startpos xx e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      // Moves are read like typed moves, so algebraic text works too.
      {"position startpos moves e4 Nf6",
       "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"},
      {"position fen 8/8/8/8/8/8/8/K1k5 w - - 0 1", "8/8/8/8/8/8/8/K1k5 w - -"},
      {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 moves e7e5 xyz "
       "g1f3",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"},
      // The moves start after the first word "moves", wherever it stands.
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 junk moves e1e2 moves e8e7",
       "4k3/8/8/8/8/8/4K3/8 b - -"},
      // Ke1-d1 walks into the rook's file: refused, and Ke1-f1 is still tried.
      {"position fen 3r3k/8/8/8/8/8/8/4K3 w - - 0 1 moves e1d1 e1f1", "3r3k/8/8/8/8/8/8/5K2 b - -"},
      // These leave the position as it was.
      {"position", AFTER_D4},
      {"position foo", AFTER_D4},
      {"position Startpos", AFTER_D4},
      {"position fen", AFTER_D4},
      {"position fen ", AFTER_D4},
      {"position fen abc", AFTER_D4},
  };
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  for (const Case& c : cases) {
    s.Send("position startpos moves d2d4");
    ASSERT_EQ(Fen(s), AFTER_D4);
    EXPECT_EQ(Sync(s, 5000), "") << c.line;  // nothing printed for the position itself
    s.Send(c.line);
    EXPECT_EQ(Fen(s), c.fen) << c.line;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, PositionStartsAFreshGameRecord) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("position startpos moves e2e4");
  s.Send("position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1d2 e8d7");
  ASSERT_EQ(Fen(s), "8/3k4/8/8/8/8/3K4/8 w - -");
  // The moves after the FEN can be taken back, the earlier game cannot.
  s.Send("undo");
  s.Send("undo");
  s.Send("undo");
  EXPECT_EQ(Fen(s), "4k3/8/8/8/8/8/8/4K3 w - -");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, PositionStopsWhereTheGameRecordIsFull) {
  // 6100 legal half-moves: 1. a4 a5, then the a1 rook circles a1-a2-a3
  // while the g8 knight hops to f6 and back. The game record holds 6000; the
  // position command says where it stops instead of going on with another
  // position than the interface's.
  std::string line = "position startpos moves a2a4 a7a5";
  const char* rook[] = {"a1a2", "a2a3", "a3a1"};
  const char* knight[] = {"g8f6", "f6g8"};
  for (int i = 0; i < 3049; ++i) line += std::string(" ") + rook[i % 3] + " " + knight[i % 2];
  ASSERT_LT(line.size(), 65535u);

  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  const std::string said = s.Command(line, "\n");
  EXPECT_EQ(said,
            "info string position: the game has more than 6000 half-moves; moves from \"a3a1\" on "
            "are not played\n");
  // After 2999 rook moves the rook is on a3 and the knight on f6.
  EXPECT_EQ(Fen(s), "rnbqkb1r/1ppppppp/5n2/p7/P7/R7/1PPPPPPP/1NBQKBNR w Kkq -");
  // The engine still thinks on it and can take moves back.
  std::string text = Search(s, "go movetime 100", 20000);
  EXPECT_TRUE(s.Ok()) << s.Failure();
  s.Send("position startpos");
  EXPECT_EQ(Fen(s), START_FEN4);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, HashOptionResizesTheTable) {
  struct Case {
    const char* line;
    const char* output;  // before the prompt, console mode
  };
  const Case cases[] = {
      {"setoption name Hash value 1", "main hash:    43690 nodes = 0.999985 MB\n"},
      {"setoption name Hash value 2.5", "main hash:   109226 nodes = 2.499985 MB\n"},
      {"setoption name Hash value 0", "main hash:        1 nodes = 0.000023 MB\n"},
      // The fourth word is skipped whatever it says.
      {"setoption name Hash size 1", "main hash:    43690 nodes = 0.999985 MB\n"},
      // Missing words and unknown names: nothing happens.
      {"setoption name Hash value", ""},
      {"setoption name Hash", ""},
      {"setoption name", ""},
      {"setoption", ""},
      {"setoption name hash value 1", ""},
      {"setoption name Foo value 1", ""},
  };
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  for (const Case& c : cases) {
    EXPECT_EQ(EngineSession::Escape(s.Command(c.line, PROMPT)),
              EngineSession::Escape(std::string(c.output) + PROMPT))
        << c.line;
  }
  // In UCI mode the table is resized silently.
  s.Command("uci", "uciok\n");
  s.Send("setoption name Hash value 1");
  EXPECT_EQ(Sync(s), "");
  s.Send("xboard");
  EXPECT_EQ(s.Command("setoption name Hash value 1", "MB\n"),
            "main hash:    43690 nodes = 0.999985 MB\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, MultiPVSetsTheNumberOfLines) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("sd 3");
  // 218 legal moves, more than the 64 lines of the range; searched to depth
  // 1, as White mates at once.
  const char MANY_MOVES[] = "fen R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
  struct Case {
    const char* value;
    const char* position;
    int lines;  // numbered info lines per report
  };
  // A value outside the range 1 to 64 is taken as its nearest end, as it is
  // during a search; the start position has 20 moves to show. (The positions
  // searched to depth 1 come last: the depth stays for the next go.)
  const Case cases[] = {{"3", "startpos", 3}, {"1", "startpos", 1},    {"100", "startpos", 20},
                        {"2", "startpos", 2}, {"0", "startpos", 1},    {"-3", "startpos", 1},
                        {"x", "startpos", 1}, {"100", MANY_MOVES, 64}, {"64", MANY_MOVES, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.position);
    const bool startpos = c.position == std::string("startpos");
    s.Send(std::string("setoption name MultiPV value ") + c.value);
    s.Send(std::string("position ") + c.position);
    std::string text = Search(s, startpos ? "go" : "go depth 1");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    int reports = Count(text, "info multipv 1 ");
    EXPECT_EQ(reports, startpos ? 3 : 1) << text;  // one a depth
    EXPECT_EQ(Count(text, " pv "), reports * c.lines) << text;
    for (int j = 2; j <= c.lines; ++j)
      EXPECT_EQ(Count(text, "info multipv " + std::to_string(j) + " "), reports) << "line " << j;
    EXPECT_EQ(Count(text, "info multipv " + std::to_string(c.lines + 1) + " "), 0);
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, StrengthOptionsLimitTheNodeRate) {
  // Limited to about a thousand nodes per second (LimitKNPS 1, UCI_Elo 1200
  // and below)
  // the search visits about a node per millisecond; unlimited it is
  // thousands of times faster.
  struct Step {
    const char* option;
    bool limited;  // afterwards
  };
  const Step steps[] = {
      {"setoption name LimitKNPS value 1", true},
      {"setoption name LimitKNPS value 9999", true},  // changes nothing
      {"setoption name UCI_LimitStrength value false", false},
      {"setoption name UCI_Elo value 1200", false},  // the rate only
      {"setoption name UCI_LimitStrength value true", true},
      {"setoption name UCI_LimitStrength value 0", false},
      {"setoption name UCI_LimitStrength value yes", true},
      {"setoption name UCI_Elo value 2400", true},  // 1124682 nodes per second
      {"setoption name UCI_Elo value 600", true},   // below 1200 the rate of 1200
  };
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  for (const Step& step : steps) {
    s.Send(step.option);
    // A fresh table: with the previous search's entries the first depths
    // would take no measurable time, and the next one might not end within
    // the move time, leaving no report to read the rate from.
    s.Send("setoption name Hash value 1");
    s.Send("position startpos");
    std::string text = Search(s, "go movetime 400");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    std::string summary = LastSummary(text);
    long long time = Field(summary, "time"), nodes = Field(summary, "nodes");
    ASSERT_GT(time, 0) << step.option << "\n" << text;
    bool slow = nodes <= 2 * time + 100;
    if (std::string(step.option).find("2400") != std::string::npos) slow = nodes <= 2000 * time;
    EXPECT_EQ(slow, step.limited) << step.option << ": " << summary;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// UCI_Elo outside its advertised range (a text reads as 0), set by option or
// in Velta.ini, is taken as the nearest end: limited at Elo 600 (the node
// rate of 1200) the search still makes about a thousand nodes a second. And the pauses of strength
// limiting watch the input: stop, ?, quit and the end of input are answered
// at once (within 100 ms; the bound leaves room for a loaded machine).
TEST(Uci, UciEloOutOfRangeIsClampedAndLimitedSearchesAnswerAtOnce) {
  struct Case {
    const char* ini;     // Velta.ini ("" for none)
    const char* option;  // a setoption line ("" for none)
    const char* end;     // how the search is ended: stop, ?, quit or eof
  };
  const Case cases[] = {
      {"", "setoption name UCI_Elo value 0", "stop"},
      {"", "setoption name UCI_Elo value -1", "quit"},
      {"", "setoption name UCI_Elo value strong", "eof"},
      {"", "setoption name UCI_Elo value 99999", "stop"},
      {"UCI_LimitStrength 1\nUCI_Elo -1\n", "", "stop"},
      {"UCI_LimitStrength 1\nUCI_Elo 0\n", "", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini) + c.option + " / " + c.end);
    SessionFiles files;
    if (*c.ini) files = SessionFiles({{"Velta.ini", c.ini}});
    EngineSession s(files);
    const bool xboard = std::string(c.end) == "?";
    if (xboard) {
      ASSERT_TRUE(StartXboard(s)) << s.Failure();
      s.Send("st 1000");
      s.Send("go");
    } else {
      ASSERT_TRUE(StartUci(s)) << s.Failure();
      s.Send("setoption name UCI_LimitStrength value true");
      if (*c.option) s.Send(c.option);
      EXPECT_EQ(Sync(s), "");
      s.Send("go infinite");
    }
    // Depth 1 is a few dozen nodes: well within the first half second.
    std::string text = s.ReadFor(500);
    const long long start = EngineSession::NowMs();
    if (std::string(c.end) == "quit" || std::string(c.end) == "eof") {
      if (std::string(c.end) == "quit")
        s.Send("quit");
      else
        s.CloseInput();
      EXPECT_EQ(s.WaitExit(), 0);
      EXPECT_LE(EngineSession::NowMs() - start, EngineSession::ExitBoundMs());
      continue;
    }
    s.Send(c.end);
    text += s.ReadUntil(xboard ? "\nmove " : "\nbestmove ", 20000);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_LE(EngineSession::NowMs() - start, EngineSession::AnswerBoundMs());
    if (!xboard) {
      const std::string summary = LastSummary(text);
      const long long time = Field(summary, "time"), nodes = Field(summary, "nodes");
      // About 1124 nodes a second at Elo 600, not one.
      EXPECT_GE(nodes * 1000, time * 250) << summary;
    } else {
      EXPECT_NE(text.find("\n  1 "), std::string::npos) << EngineSession::Escape(text);
    }
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0);
  }
}

TEST(Uci, GoReadsOnlyTheClockOfTheSideToMove) {
  struct Case {
    const char* position;
    const char* ownClock;
    const char* otherClock;
  };
  const Case cases[] = {
      {"position startpos", "wtime 200 winc 0", "btime 200 binc 100"},
      {"position startpos moves e2e4", "btime 200 binc 0", "wtime 200 winc 100"},
  };
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  for (const Case& c : cases) {
    // The other side's clock changes nothing: the depth limit stays.
    s.Send("sd 4");
    s.Send(c.position);
    std::string text = Search(s, std::string("go ") + c.otherClock);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(MaxDepth(text), 4) << c.position << " go " << c.otherClock;
    // The own clock replaces the depth limit by a budget of 10 ms, so this
    // ends long before depth 40 could be reached.
    s.Send("sd 40");
    s.Send(c.position);
    text = Search(s, std::string("go ") + c.ownClock, 20000);
    ASSERT_TRUE(s.Ok()) << c.position << " go " << c.ownClock << ": " << s.Failure();
    EXPECT_LT(MaxDepth(text), 40);
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(Uci, GoInfiniteRunsUntilStopAndAnswersOnce) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("sd 1");  // infinite clears the depth limit too
  s.Send("position startpos moves e2e4");
  s.Send("go infinite");
  std::string text = s.ReadUntil("info multipv 1 depth 3 ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(Count(text, "bestmove"), 0);
  s.Send("stop");
  text = s.ReadUntil("bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  std::string move = s.ReadUntil("\n");
  EXPECT_EQ(move.size(), 5u) << EngineSession::Escape(move);
  // No second answer, and the engine listens again.
  EXPECT_EQ(Count(Sync(s), "bestmove"), 0);
  EXPECT_EQ(Count(s.ReadFor(300), "bestmove"), 0);
  EXPECT_EQ(Count(s.Output(), "bestmove"), 1);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// An almost empty clock still gives a move after the first depth instead of a
// search without limit.
TEST(Uci, AlmostEmptyClockStillMoves) {
  for (const char* go : {"go wtime 10", "go wtime 0 btime 0", "go wtime -50"}) {
    EngineSession s;
    ASSERT_TRUE(StartUci(s)) << s.Failure();
    s.Send("position startpos");
    std::string text = Search(s, go, 20000);
    ASSERT_TRUE(s.Ok()) << go << ": " << s.Failure();
    EXPECT_NE(text.find("info multipv 1 depth 1 "), std::string::npos) << go << ": " << text;
    s.Send("quit");
    EXPECT_EQ(s.WaitExit(), 0);
  }
}

// Positions that no game reaches (a king missing or doubled, the side not to
// move in check) are refused wherever a position is set from text: setboard,
// position fen, load and the EPD runner. One line says why and the game stays
// as it was; the search never sees such a position.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

struct Impossible {
  const char* fen;
  const char* why;
};

const Impossible IMPOSSIBLE[] = {
    {"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "the side not to move is in check"},
    {"4k3/8/8/8/8/8/8/8 w - - 0 1", "no white king"},
    {"8/8/8/8/8/8/8/4K3 b - - 0 1", "no black king"},
    {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "two white kings"},
    {"k3k3/8/8/8/8/8/8/4K3 b - - 0 1", "two black kings"},
    {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", nullptr},  // Black in check, to move: possible
};

const char AFTER_E4[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

// The FEN fields written back by fen (without the counters).
std::string Fields(const char* fen) {
  std::string text = fen;
  for (int spaces = 0, i = 0; i < int(text.size()); ++i)
    if (text[i] == ' ' && ++spaces == 4) return text.substr(0, i);
  return text;
}

TEST(ImpossiblePosition, SetboardAndLoadRefuseItAtTheConsole) {
  std::string file;
  for (const Impossible& c : IMPOSSIBLE) file += std::string(c.fen) + "\n";
  EngineSession s({{"positions.epd", file}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  int line = 0;
  for (const Impossible& c : IMPOSSIBLE) {
    SCOPED_TRACE(c.fen);
    ++line;
    s.Command("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "Black(1): ");
    const std::string prompt = "Black(1): ";
    const std::string said = s.Command(std::string("setboard ") + c.fen, "Black(1): ");
    const std::string loaded =
        s.Command("load positions.epd " + std::to_string(line), "Black(1): ");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    if (c.why) {
      EXPECT_EQ(said, std::string("Impossible position: ") + c.why + "\n" + prompt);
      EXPECT_EQ(loaded, std::string(c.fen) + "\n\nImpossible position: " + c.why + "\n" + prompt);
      EXPECT_EQ(s.Command("fen", "Black(1): "), std::string(AFTER_E4) + "\n\n" + prompt);
    } else {
      EXPECT_EQ(said, prompt);
      EXPECT_EQ(loaded, std::string(c.fen) + "\n\n" + prompt);
      EXPECT_EQ(s.Command("fen", "Black(1): "), Fields(c.fen) + "\n\n" + prompt);
    }
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(ImpossiblePosition, PositionFenRefusesItAndItsMovesUnderUci) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  for (const Impossible& c : IMPOSSIBLE) {
    if (!c.why) continue;
    SCOPED_TRACE(c.fen);
    s.Send("position startpos moves e2e4");
    s.Send(std::string("position fen ") + c.fen + " moves e1d1");
    EXPECT_EQ(Sync(s), std::string("info string Impossible position: ") + c.why + "\n");
    EXPECT_EQ(Fen(s), AFTER_E4);
  }
  // The queen never takes the king, and no move is played for a position
  // the interface did not send.
  s.Send("position fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1");
  const std::string text = s.Command("go depth 1", "bestmove ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(s.ReadUntil("\n"), "(none)\n");
  EXPECT_EQ(Count(text, "Impossible position"), 1);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// Under UCI the game position after a refused one is not the interface's:
// every go answers "bestmove (none)" without a search (go infinite after the
// stop) until a position is accepted, a new game notwithstanding. The
// console keeps its game and thinks on it.
TEST(ImpossiblePosition, UnderUciEveryGoAnswersNoMoveUntilAPositionIsAccepted) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("position startpos");
  s.Command("go depth 1", "bestmove ");
  s.ReadUntil("\n");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  s.Send("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(Sync(s), "info string Impossible position: no white king\n");
  for (const char* go : {"go depth 1", "go movetime 50", "go wtime 1000 btime 1000", "go"}) {
    SCOPED_TRACE(go);
    EXPECT_EQ(s.Command(go, "bestmove (none)\n"), "\nbestmove (none)\n");
  }
  s.Send("go infinite");
  EXPECT_EQ(s.ReadFor(200), "");
  EXPECT_EQ(s.Command("stop", "bestmove (none)\n"), "\nbestmove (none)\n");
  s.Send("ucinewgame");
  EXPECT_EQ(s.Command("go depth 1", "bestmove (none)\n"), "\nbestmove (none)\n");
  struct Accepted {
    const char* position;
    const char* move;  // the only legal move, or "" for any
  };
  const Accepted accepted[] = {
      {"position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1", "a1b1"},  // the only move
      {"position fen 8/8/8/8/8/8/8/8 b - - 0 1 moves e2e4", nullptr},
      {"position startpos moves e2e4", ""},
  };
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.position);
    s.Send(c.position);
    const std::string text = s.Command("go depth 2", "bestmove ");
    const std::string move = s.ReadUntil("\n");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    if (!c.move) {
      EXPECT_EQ(move, "(none)\n");  // refused again
    } else {
      EXPECT_NE(text.find("info multipv 1 depth 1 "), std::string::npos) << text;
      if (*c.move) {
        EXPECT_EQ(move, std::string(c.move) + "\n");
      }
      EXPECT_NE(move, "(none)\n");
    }
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(ImpossiblePosition, TheConsoleThinksOnItsGameAsItWas) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Command("sd 1", PROMPT);
  EXPECT_EQ(s.Command("position fen 8/8/8/8/8/8/8/8 w - - 0 1", PROMPT),
            std::string("Impossible position: no white king\n") + PROMPT);
  const std::string text = s.Command("go", "Black(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("\nmove "), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(ImpossiblePosition, XboardSetboardTellsTheUser) {
  EngineSession s;
  ASSERT_TRUE(StartXboard(s)) << s.Failure();
  s.Send("setboard 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(s.Command("ping 2", "pong 2\n"),
            "tellusererror Impossible position: the side not to move is in check\npong 2\n");
  EXPECT_EQ(Fen(s), START_FEN4);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(ImpossiblePosition, TheEpdRunnerSkipsTheLine) {
  const std::string mate =
      "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7#;";
  const std::string bad = "4k3/4Q3/8/8/8/8/8/4K3 w - - bm Qxe8;";
  EngineSession s({{"suite.epd", mate + "\n" + bad + "\n" + mate + "\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const std::string text = s.Command("epdtest suite.epd 2 1", PROMPT, 60000);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("\n" + bad +
                      "\n\nImpossible position: the side not to move is in check; "
                      "line skipped\n\n" +
                      mate + "\n\n"),
            std::string::npos)
      << EngineSession::Escape(text);
  // Both good lines are tested and counted, the skipped one is not.
  EXPECT_NE(text.find("\nScore: 2 / 2\n"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("/ 3\n"), std::string::npos);
  EXPECT_EQ(s.Command("fen", PROMPT), std::string(START_FEN4) + "\n\n" + PROMPT);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace

// The eval, mirror and mt commands through the real program: the printed
// score, the colour flip of the game position, and the symmetry test over
// files, including files that are missing, malformed or fail the test. The
// game position must be the same after mt as before, whatever the file held.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";

// Sends line and returns its answer, the text before the next prompt.
std::string Answer(EngineSession& s, const std::string& line) {
  std::string text = s.Command(line, "): ");
  EXPECT_TRUE(s.Ok()) << "after \"" << EngineSession::Escape(line) << "\": " << s.Failure();
  size_t prompt = text.rfind('\n');
  prompt = prompt == std::string::npos ? 0 : prompt + 1;  // the prompt follows the last line feed
  return text.substr(0, prompt);
}

std::string Fen(EngineSession& s) {
  std::string text = Answer(s, "fen");
  return text.substr(0, text.find('\n'));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(EvalCommands, EvalPrintsTheScoreForTheSideToMove) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  struct Step {
    const char* line;
    const char* answer;
  };
  const Step steps[] = {
      {"eval", "eval = 0\n"},
      {"e", "eval = 0\n"},  // one letter is enough
      // A rook up: 600 + mobility 22 + open file 10 + the bare king's shelter
      // against a rook 15 = 647, negated for Black to move.
      {"setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1", ""},
      {"eval", "eval = 647\n"},
      {"setboard 4k3/8/8/8/8/8/8/R3K3 b - - 0 1", ""},
      {"eval", "eval = -647\n"},
      // King and knight against king: no winning chances, 0.
      {"setboard 4k3/8/8/8/8/8/8/4KN2 w - - 0 1", ""},
      {"eval", "eval = 0\n"},
  };
  for (const Step& step : steps) EXPECT_EQ(Answer(s, step.line), step.answer) << step.line;
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EvalCommands, MirrorFlipsTheGamePositionAndTwiceRestoresIt) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  struct Case {
    const char* setup;
    const char* flipped;  // fen after one mirror
  };
  const Case cases[] = {
      {"setboard 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "r3k3/8/8/8/8/8/8/4K3 b q -"},
      {"setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq -"},
      {"new", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"},
  };
  for (const Case& c : cases) {
    Answer(s, c.setup);
    const std::string before = Fen(s);
    const std::string score = Answer(s, "eval");
    EXPECT_EQ(Answer(s, "mirror"), "") << c.setup;  // prints nothing
    EXPECT_EQ(Fen(s), c.flipped) << c.setup;
    // The flipped position scores the same for its side to move.
    EXPECT_EQ(Answer(s, "eval"), score) << c.setup;
    Answer(s, "mi");
    EXPECT_EQ(Fen(s), before) << c.setup;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EvalCommands, MirrorTestOverASymmetricFile) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "setboard 4k3/8/8/8/8/8/8/R3K3 b - - 12 30");
  const std::string before = Fen(s);

  const std::string path = EngineSession::DataFile("symmetry.epd");
  const std::string file = ReadAll(path);
  ASSERT_FALSE(file.empty()) << path;
  // Every line printed once, then one empty line; no report.
  std::string text = s.Command("mt " + path, "Black(30): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text, file + "\nBlack(30): ");
  EXPECT_EQ(text.find("Incorrect evaluation"), std::string::npos);
  EXPECT_EQ(Fen(s), before);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EvalCommands, MirrorTestStopsAtTheFirstAsymmetricPosition) {
  // The second line has no kings, so both "kings" default to a8 and the
  // flipped copy differs: the test reports it and reads no further.
  //   e1, White to move: S = -1000. Black Bb8 reads b1: -6 + 4 (7 squares),
  //   P += 2; Black Ra8: 8 squares 5 and open file 10, P -= 15. White king
  //   on a8 against 8 units: 8 * -40 / 32 = -10, 24 * -40 / 32 = -30,
  //   shelter 8 * -100 / 32 = -25. Black king on a8 reads a1 with no White
  //   pieces: -40, so P += 40. T = -1000 + 2 - 15 - 65 + 40 = -1038.
  //   e2, Black to move after the flip: S = 1000. Bb1 -2, Ra1 15, White king
  //   on a8 with nothing against it -40; Black king reads a1 against 8 units:
  //   8 * -10 / 32 = -2, -30, shelter -25, so P += 57. T = 1030, -1030 for
  //   Black.
  EngineSession s({{"bad.epd",
                    "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
                    "rb6/8/8/8/8/8/8/8 w - - 0 1\n"
                    "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "force");
  Answer(s, "e2e4");  // a game with a move record to come back to
  const std::string before = Fen(s);
  std::string text = s.Command("mt bad.epd", "Black(1): ");
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_EQ(text,
            "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n"
            "rb6/8/8/8/8/8/8/8 w - - 0 1\n"
            "Incorrect evaluation:\n"
            "e1 = -1038\n"
            "e2 = -1030\n"
            "\n"
            "Black(1): ");
  EXPECT_EQ(Fen(s), before);
  // The move record came back too: the move can be taken back.
  Answer(s, "undo");
  EXPECT_EQ(Fen(s), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EvalCommands, MirrorTestWithoutAFile) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "setboard 4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(Answer(s, "mt"), "");  // no name: nothing at all
  EXPECT_EQ(Answer(s, "mt   "), "");
  EXPECT_EQ(Answer(s, "mt missing.epd"), "Can't open file: missing.epd\n");
  EXPECT_EQ(Answer(s, "mt missing.epd more words"), "Can't open file: missing.epd\n");
  EXPECT_EQ(Answer(s, "mt ."), "\n");  // a directory opens but holds no lines
  EXPECT_EQ(Fen(s), "4k3/8/8/8/8/8/8/R3K3 w - -");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EvalCommands, MirrorTestReadsAwkwardFiles) {
  const std::string longLine(70000, 'x');
  EngineSession s({
      // CR LF: only the line feed is removed, the carriage return is printed.
      {"crlf.epd", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\r\n4k3/8/8/8/8/8/8/4KN2 b - -\r\n"},
      // Blank lines, text that is no position, a last line without a line
      // feed.
      {"garbage.epd", "\n\nhello world\n%s %d %n\n\r\n8/8 w\n4k3/8/8/8/8/8/8/R3K3 w - - 0 1"},
      // A line longer than the 65536-byte buffer is read in two pieces.
      {"long.epd", longLine + "\n"},
      {"empty.epd", ""},
  });
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  Answer(s, "setboard 8/5k2/8/8/8/2P5/8/4K3 w - - 0 40");
  const std::string before = Fen(s);
  struct Case {
    const char* name;
    std::string output;
  };
  const Case cases[] = {
      {"crlf.epd", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1\r\n4k3/8/8/8/8/8/8/4KN2 b - -\r\n\n"},
      {"garbage.epd", "\n\nhello world\n%s %d %n\n\r\n8/8 w\n4k3/8/8/8/8/8/8/R3K3 w - - 0 1\n\n"},
      {"long.epd", std::string(65535, 'x') + "\n" + std::string(4465, 'x') + "\n\n"},
      {"empty.epd", "\n"},
  };
  for (const Case& c : cases) {
    std::string text = s.Command(std::string("mt ") + c.name, "White(40): ");
    ASSERT_TRUE(s.Ok()) << c.name << ": " << s.Failure();
    EXPECT_EQ(EngineSession::Escape(text), EngineSession::Escape(c.output + "White(40): "))
        << c.name;
    EXPECT_EQ(Fen(s), before) << c.name;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

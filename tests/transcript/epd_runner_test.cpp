// The EPD test runner seen from outside: the report of each position with
// its verdicts, the running score and mean squared time, bm and am lines,
// the end of a run, input during the run, and the command's errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/search_transcript_util.h"

using namespace search_transcript;

namespace {

// Verdict lines (" yes " or "  no " followed by a thinking line) in text.
std::vector<std::string> Verdicts(const std::string& text) {
  std::vector<std::string> result;
  for (const std::string& line : Lines(text))
    if (line.rfind(" yes ", 0) == 0 || line.rfind("  no ", 0) == 0)
      result.push_back(line.substr(0, 5));
  return result;
}

// The mean squared time printed by the summary that starts at from.
double SquaredTime(const std::string& text, size_t from) {
  const size_t at = text.find("<Sq. time> = ", from);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 13);
}

TEST(EpdRunner, UsageAndMissingFile) {
  EngineSession s;
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  EXPECT_EQ(s.Command("epdtest", "White(1): "), "usage: epdtest <file.epd> <seconds>\nWhite(1): ");
  EXPECT_EQ(s.Command("epd   ", "White(1): "), "usage: epdtest <file.epd> <seconds>\nWhite(1): ");
  EXPECT_EQ(s.Command("epdtest missing.epd 2", "White(1): "),
            "Unable to open file: missing.epd\nWhite(1): ");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EpdRunner, TwoPositionsOneSolved) {
  const std::string file = EngineSession::DataText("epd_two.epd");
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EngineSession s({{"two.epd", file}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  const std::string text = s.Command("epdtest two.epd 0.5", "White(1): ", 60000);
  ASSERT_TRUE(s.Ok()) << s.Failure();

  // First position: the echo with an empty line, then right at depths 1 to
  // 3 (three in a row ends it), then the running totals.
  const size_t first = text.find("\nScore: 1 / 1\n<Sq. time> = ");
  ASSERT_NE(first, std::string::npos) << EngineSession::Escape(text);
  const std::string part1 = text.substr(0, first);
  ASSERT_EQ(part1.rfind(lines[0] + "\n\n", 0), 0u) << EngineSession::Escape(part1);
  EXPECT_EQ(Verdicts(part1), std::vector<std::string>({" yes ", " yes ", " yes "}));
  const std::vector<ThinkingLine> found = ThinkingLines(part1);
  ASSERT_EQ(found.size(), 3u);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(found[d].depth, d + 1);
    EXPECT_EQ(found[d].line, "1. Qxf7# {+Mate in 1} ");
  }
  // Solved at the first depth: the time of its first right answer, taken
  // just before its line was printed, so at most the line's time (shown in
  // centiseconds, truncated).
  const double solvedBy = (found[0].centiseconds + 1) / 100.0;
  const double firstSq = SquaredTime(text, first);
  EXPECT_LE(firstSq, solvedBy * solvedBy + 1e-6);
  EXPECT_NE(text.find("\n\n" + lines[1] + "\n\n", first), std::string::npos);

  // Second position: never right, so it counts the full half second.
  const size_t second = text.find("\nScore: 1 / 2\n<Sq. time> = ", first);
  ASSERT_NE(second, std::string::npos) << EngineSession::Escape(text);
  const std::string part2 = text.substr(first, second - first);
  const std::vector<std::string> verdicts = Verdicts(part2);
  ASSERT_FALSE(verdicts.empty());
  for (const std::string& v : verdicts) EXPECT_EQ(v, "  no ");
  // (t * t + 0.5 * 0.5) / 2 with the first position's t, printed with six
  // decimals.
  const double meanSq = SquaredTime(text, second);
  EXPECT_NEAR(meanSq, (firstSq + 0.25) / 2, 1e-5);
  const size_t end = text.find("\n\n", text.find("<Sq. time>", second));
  EXPECT_EQ(text.substr(end), "\n\nWhite(1): ");
  EXPECT_EQ(text.find("Score: ", second + 2), std::string::npos);

  // The game position is the one before the run.
  EXPECT_EQ(s.Command("fen", "White(1): "),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\nWhite(1): ");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EpdRunner, AvoidLinesAndALineThatIsNoPositionEndsTheRun) {
  const std::string file = EngineSession::DataText("epd_am_end.epd");
  EngineSession s({{"am.epd", file}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Command("setboard 8/8/4k3/8/8/3PK3/8/8 w - - 0 1", "White(1): ");
  // N = 1: the first right answer ends a position.
  const std::string text = s.Command("epdtest am.epd 5 1", "White(1): ", 60000);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // The engine mates with Rd8, which is not the move to avoid: right.
  EXPECT_EQ(Verdicts(text), std::vector<std::string>({" yes "}));
  EXPECT_NE(text.find("\nScore: 1 / 1\n<Sq. time> = "), std::string::npos)
      << EngineSession::Escape(text);
  // "end" is echoed and ends the run; the line after it is not tested.
  EXPECT_NE(text.find("\n\nend\n\nWhite(1): "), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("after the end"), std::string::npos);
  EXPECT_EQ(s.Command("fen", "White(1): "), "8/8/4k3/8/8/3PK3/8/8 w - -\n\nWhite(1): ");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EpdRunner, LinesLongerThanTheBufferAreOneRecord) {
  const std::string longLine =
      "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - bm Qxf7#; id \"" +
      std::string(400, 'k') + "\";\n";
  const std::string file = longLine + "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8; id \"two\";\n";
  EngineSession s({{"long.epd", file}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  const std::string text = s.Command("epdtest long.epd 2 1", "White(1): ", 60000);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  // The first 255 characters are tested, the rest of that line passed over.
  EXPECT_NE(text.find(longLine.substr(0, 255) + "\n\n"), std::string::npos);
  EXPECT_NE(text.find("\nScore: 2 / 2\n"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("/ 3\n"), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(EpdRunner, InputDuringTheRun) {
  const std::string file =
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Kz9;\n"
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - bm Kz9;\n";
  EngineSession s({{"slow.epd", file}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("epdtest slow.epd 1000");
  ASSERT_TRUE(s.Expect("  no ")) << s.Failure();
  // isready and moves are dropped; board shows the position under test.
  s.Send("isready");
  s.Send("e2e4");
  s.Send("board");
  ASSERT_TRUE(s.Expect("\n r n b q k b n r\n")) << s.Failure();
  // new ends this position and the run goes on with the next; an unsolved
  // position counts the full 1000 s.
  s.Send("new");
  ASSERT_TRUE(s.Expect("\nScore: 0 / 1\n<Sq. time> = 1000000.000000\n", 10000)) << s.Failure();
  ASSERT_TRUE(s.Expect("  no ")) << s.Failure();
  // exit (or "ex") does the same: the second position ends, and with it the
  // file.
  s.Send("ex");
  const std::string rest = s.ReadUntil("White(1): ", 10000);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(rest.find("\nScore: 0 / 2\n<Sq. time> = 1000000.000000\n\n"), std::string::npos)
      << EngineSession::Escape(rest);
  EXPECT_EQ(s.Output().find("readyok"), std::string::npos);
  EXPECT_EQ(s.Command("fen", "White(1): "),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n\nWhite(1): ");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// quit during the run ends the program at once: no summary of the position
// it cut short.
TEST(EpdRunner, QuitEndsTheProgram) {
  const std::string file = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Kz9;\n";
  EngineSession s({{"slow.epd", file}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  s.Send("epdtest slow.epd 1000");
  ASSERT_TRUE(s.Expect("  no ")) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.Output().find("Score: "), std::string::npos);
}

}  // namespace

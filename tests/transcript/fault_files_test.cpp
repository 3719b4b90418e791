// Hostile files: a log that cannot be written, Velta.ini with too many pairs,
// overlong lines and binary bytes, absurd hash sizes, directories where
// files are expected, and EPD lines longer than the runner's buffer. The
// engine must go on working and end normally.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";
const char START_FEN_LINE[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";

// The engine still plays: a short search ends with a move.
void ExpectItStillWorks(EngineSession& s) {
  s.Command("sd 2", PROMPT);
  s.Command("go", "move ");
  EXPECT_TRUE(s.Ok()) << s.Failure();
  s.ReadUntil("Black(1): ");
  EXPECT_TRUE(s.Ok()) << s.Failure();
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// A sanitizer build refuses huge allocations by aborting unless told to
// return null, as the C library does; the engine is written for the latter.
struct AllowFailedAllocations {
  std::string saved;
  bool had = false;
  AllowFailedAllocations() {
    const char* old = getenv("ASAN_OPTIONS");
    had = old != nullptr;
    if (had) saved = old;
    std::string options = had ? saved + ":" : "";
    setenv("ASAN_OPTIONS", (options + "allocator_may_return_null=1").c_str(), 1);
  }
  ~AllowFailedAllocations() {
    if (had)
      setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
  }
};

}  // namespace

TEST(FaultFiles, LogThatCannotBeOpenedIsSkipped) {
  EngineSession s({{"Velta.ini", "WriteLog 1\n"}}, EngineSession::DONT_START);
  ASSERT_EQ(mkdir((s.Dir() + "/velta.log").c_str(), 0755), 0);
  ASSERT_TRUE(s.Start()) << s.Failure();
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  s.Command("fen", PROMPT);
  EXPECT_NE(s.Output().find(START_FEN_LINE), std::string::npos)
      << EngineSession::Escape(s.Output());
  ExpectItStillWorks(s);
}

TEST(FaultFiles, HostileIniFilesKeepWhatCanBeRead) {
  std::string manyPairs, manyThenHash;
  for (int i = 0; i < 299; ++i)
    manyPairs += "Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
  manyThenHash = manyPairs + "HashMB 4\n";  // the 300th pair: beyond the table
  // A zero byte ends the line it is in as far as the reader is concerned.
  static const char BINARY[] = "\x00\x01\xff\xfe\x1b[2J \x7f\n\x00HashMB 8\nHashMB 4\n";
  struct Case {
    const char* name;
    std::string ini;
    const char* hashLine;
  };
  const Case cases[] = {
      {"300 pairs, hash first", "HashMB 4\n" + manyPairs, "main hash:   174762 nodes = "},
      {"300 pairs, hash last", manyThenHash, "main hash:  1398101 nodes = "},
      {"1000-character line", std::string(1000, 'K') + "\nHashMB 4\n",
       "main hash:   174762 nodes = "},
      {"1000-character value", "Key " + std::string(1000, '7') + "\nHashMB 4\n",
       "main hash:   174762 nodes = "},
      // Read in pieces of 512 characters: the pair ends up in a piece of its own.
      {"1000 spaces then a pair", std::string(1000, ' ') + "HashMB 4\n",
       "main hash:   174762 nodes = "},
      {"binary bytes", std::string(BINARY, sizeof BINARY - 1), "main hash:   174762 nodes = "},
      {"no line end at all", "HashMB 4", "main hash:   174762 nodes = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSession s({{"Velta.ini", c.ini}});
    std::string text = s.ReadUntil(PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(text.find(c.hashLine), std::string::npos) << EngineSession::Escape(text);
    ExpectItStillWorks(s);
  }
}

TEST(FaultFiles, AbsurdHashSizesGiveAWorkingTable) {
  AllowFailedAllocations allow;
  // None of these can be met; the table falls back to a single entry, and
  // the search works with it.
  for (const char* value : {"0", "-5", "1e12", "1e300", "nan", "-inf"}) {
    SCOPED_TRACE(value);
    EngineSession s({{"Velta.ini", std::string("HashMB ") + value + "\n"}});
    std::string text = s.ReadUntil(PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(text.find("main hash:        1 nodes = 0.000023 MB\n"), std::string::npos)
        << EngineSession::Escape(text);
    ExpectItStillWorks(s);
  }
}

TEST(FaultFiles, DirectoriesWhereFilesAreExpected) {
  EngineSession s(SessionFiles(), EngineSession::DONT_START);
  ASSERT_EQ(mkdir((s.Dir() + "/folder").c_str(), 0755), 0);
  ASSERT_TRUE(s.Start()) << s.Failure();
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  // A directory opens but reads as an empty file.
  std::string text = s.Command("load folder", PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("Incorrect line number"), std::string::npos) << EngineSession::Escape(text);
  for (const char* command : {"mt folder", "epdtest folder 1", "book load folder",
                              "book import folder", "load folder 3"}) {
    SCOPED_TRACE(command);
    s.Command(command, PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    // Nothing was read, so the game position is still the start position.
    text = s.Command("fen", PROMPT);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(text.find(START_FEN_LINE), std::string::npos) << EngineSession::Escape(text);
  }
  // Saving the book onto a directory fails without harm.
  s.Command("book save folder", PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  ExpectItStillWorks(s);
}

TEST(FaultFiles, EpdLinesLongerThanTheBuffer) {
  // A record padded with a 330-character comment, then an ordinary one: both
  // positions are tested and the run ends with the game position restored.
  const std::string first =
      "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\"; c0 \"" +
      std::string(330, 'x') + "\";\n";
  const std::string second =
      "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - bm Nf5; id \"WAC.003\";\n";
  EngineSession s({{"long.epd", first + second + std::string(600, ' ') + "\n"}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  std::string text = s.Command("epdtest long.epd 0.2", PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(text.find("id \"WAC.003\""), std::string::npos) << EngineSession::Escape(text);
  EXPECT_NE(text.find(" / 2\n"), std::string::npos) << EngineSession::Escape(text);
  text = s.Command("fen", PROMPT);
  EXPECT_NE(text.find(START_FEN_LINE), std::string::npos) << EngineSession::Escape(text);
  ExpectItStillWorks(s);
}

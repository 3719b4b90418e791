// Polyglot books through the real program: the UCI options OwnBook and
// BookFile, Velta.ini's BookFile, a Polyglot book.bin found at start-up, the
// console's book polyglot and bk, and bad files, which leave no book.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

namespace {

// The fixture: 539 records from 40 games (tests/data/README.md).
const char FIXTURE[] = "polyglot_40games.bin";
const std::string FIXTURE_START =
    " Polyglot book: d4 40% (16), e4 38% (15), Nf3 18% (7), c4 5% (2)\n";
const std::set<std::string> FIXTURE_FIRST_MOVES = {"d2d4", "e2e4", "g1f3", "c2c4"};
const std::set<std::string> FIXTURE_AFTER_E4 = {"c7c5", "e7e5", "e7e6", "c7c6"};

// One 16-byte record, big-endian, learn field 0.
std::string Record(uint64_t key, uint16_t move, uint16_t weight) {
  std::string bytes;
  for (int i = 7; i >= 0; --i) bytes += char((key >> (8 * i)) & 0xFF);
  bytes += char(move >> 8);
  bytes += char(move & 0xFF);
  bytes += char(weight >> 8);
  bytes += char(weight & 0xFF);
  bytes += std::string(4, '\0');
  return bytes;
}

// The initial position's Polyglot key and two move fields (to | from << 6,
// a1 = 0): e2e5 is no move there, d2d4 is.
const uint64_t START_KEY = 0x463b96181691fc9cULL;
const uint16_t E2E5 = 36 | (12 << 6);
const uint16_t D2D4 = 27 | (11 << 6);

// Sends line and returns the output up to and including the next prompt.
std::string Answer(EngineSession& s, const std::string& line) {
  std::string text = s.Command(line, "): ");
  EXPECT_TRUE(s.Ok()) << "after \"" << line << "\": " << s.Failure();
  return text;
}

// A UCI go and its answer, up to the end of the bestmove line.
std::string Go(EngineSession& s, const std::string& go) {
  std::string text = s.Command(go, "bestmove ");
  if (s.Ok()) text += s.ReadUntil("\n");
  return text;
}

// The move of a bestmove answer.
std::string BestMove(const std::string& text) {
  const size_t at = text.rfind("bestmove ");
  if (at == std::string::npos) return "(none)";
  return text.substr(at + 9, text.find_first_of(" \n", at + 9) - at - 9);
}

}  // namespace

TEST(PolyglotUci, BookFileMovesComeAtOnceAndOwnBookOffSearches) {
  EngineSession s(SessionFiles(), EngineSession::DONT_START);
  ASSERT_EQ(mkdir((s.Dir() + "/my books").c_str(), 0755), 0);
  s.WriteFile("my books/40 games.bin", EngineSession::DataText(FIXTURE));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(protocol::StartUci(s)) << s.Failure();
  // The value is the rest of the line, spaces and all.
  EXPECT_EQ(s.Command("setoption name BookFile value my books/40 games.bin", "\n"),
            "info string Polyglot book my books/40 games.bin: 539 entries\n");

  // Book moves for both sides, without a search: the only info line before
  // them names the book move.
  std::string moves;
  for (const auto& allowed : {FIXTURE_FIRST_MOVES, FIXTURE_AFTER_E4}) {
    s.Send("position startpos" + moves);
    const std::string text = Go(s, "go wtime 600000 btime 600000");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(text.find("info multipv"), std::string::npos) << EngineSession::Escape(text);
    EXPECT_EQ(allowed.count(BestMove(text)), 1u) << EngineSession::Escape(text);
    EXPECT_EQ(text.find("info string book move " + BestMove(text) + "\n"), 0u)
        << EngineSession::Escape(text);
    moves = " moves e2e4";
  }
  // A search that is to find something other than a move to play now does
  // not take a book move.
  s.Send("position startpos");
  std::string text = Go(s, "go depth 2 searchmoves a2a3");
  EXPECT_EQ(BestMove(text), "a2a3") << EngineSession::Escape(text);

  // OwnBook off: the position is searched.
  s.Send("setoption name OwnBook value false");
  s.Send("position startpos");
  text = Go(s, "go depth 3");
  EXPECT_NE(text.find("info multipv 1 depth 3"), std::string::npos) << EngineSession::Escape(text);
  s.Send("setoption name OwnBook value true");
  s.Send("position startpos");
  text = Go(s, "go depth 3");
  EXPECT_EQ(text.find("info multipv"), std::string::npos) << EngineSession::Escape(text);

  // An interface that analyses wants a search, not the book.
  s.Send("setoption name UCI_AnalyseMode value true");
  s.Send("position startpos");
  text = Go(s, "go depth 3");
  EXPECT_NE(text.find("info multipv 1 depth 3"), std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(text.find("book move"), std::string::npos) << EngineSession::Escape(text);
  s.Send("setoption name UCI_AnalyseMode value false");
  s.Send("position startpos");
  EXPECT_EQ(Go(s, "go depth 3").find("info multipv"), std::string::npos);

  // An empty value, and the "<empty>" of the option line, unset the book.
  for (const char* unset :
       {"setoption name BookFile value", "setoption name BookFile value <empty>"}) {
    s.Command("setoption name BookFile value my books/40 games.bin", "entries\n");
    EXPECT_EQ(s.Command(unset, "\n"), "info string no Polyglot book\n") << unset;
  }
  s.Send("position startpos");
  text = Go(s, "go depth 3");
  EXPECT_NE(text.find("info multipv 1 depth 3"), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(PolyglotStartup, PolyglotBookBinAndVeltaIniBookFile) {
  {
    // A Polyglot book named book.bin is used as one; the own book stays empty.
    EngineSession s({{"book.bin", EngineSession::DataText(FIXTURE)}});
    std::string start = s.ReadUntil("White(1): ");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(
        start.find("\nbook.bin is a Polyglot book (539 entries): used as the Polyglot book\n\n"
                   "White(1): "),
        std::string::npos)
        << EngineSession::Escape(start);
    EXPECT_EQ(start.find("nodes\n"), std::string::npos) << EngineSession::Escape(start);
    EXPECT_EQ(Answer(s, "bk"), FIXTURE_START + " own book: no moves\n\nWhite(1): ");
  }
  {
    // With a book.txt beside it, that is the own book.
    EngineSession s({{"book.bin", EngineSession::DataText(FIXTURE)}, {"book.txt", "e2e4 e7e5\n"}});
    std::string start = s.ReadUntil("White(1): ");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(start.find("used as the Polyglot book\nreading book.txt...\nbook.txt: 3 nodes\n"),
              std::string::npos)
        << EngineSession::Escape(start);
    EXPECT_EQ(Answer(s, "bk"), FIXTURE_START + " own book: e4 100%\n\nWhite(1): ");
  }
  {
    // Velta.ini's BookFile: the rest of its line, then the same listing.
    EngineSession s(
        {{"Velta.ini", "BookFile  a b.bin  \n"}, {"a b.bin", EngineSession::DataText(FIXTURE)}});
    std::string start = s.ReadUntil("White(1): ");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(
        start.find("can't open book.txt: no opening book\nPolyglot book a b.bin: 539 entries\n"),
        std::string::npos)
        << EngineSession::Escape(start);
    EXPECT_EQ(Answer(s, "bk"), FIXTURE_START + " own book: no moves\n\nWhite(1): ");
  }
  {
    // A Velta.ini BookFile that can't be read: said, and no book.
    EngineSession s({{"Velta.ini", "BookFile missing.bin\n"}});
    std::string start = s.ReadUntil("White(1): ");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_NE(start.find("Polyglot book missing.bin: can't open the file; no Polyglot book\n"),
              std::string::npos)
        << EngineSession::Escape(start);
    EXPECT_EQ(Answer(s, "bk"), " \n\nWhite(1): ");
  }
}

TEST(PolyglotConsole, BookPolyglotAndBkListings) {
  EngineSession s({{"games.bin", EngineSession::DataText(FIXTURE)}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  EXPECT_EQ(Answer(s, "book polyglot games.bin"),
            "Polyglot book games.bin: 539 entries\nWhite(1): ");
  EXPECT_EQ(Answer(s, "bk"), FIXTURE_START + " own book: no moves\n\nWhite(1): ");
  Answer(s, "force");
  Answer(s, "e4");
  EXPECT_EQ(
      Answer(s, "bk"),
      " Polyglot book: c5 40% (6), e5 27% (4), e6 20% (3), c6 13% (2)\n own book: no moves\n\n"
      "Black(1): ");
  // The engine's own move comes from the book, with the choice on its line.
  std::string text = Answer(s, "go");
  EXPECT_NE(text.find("\n 0 0 0 0      (c5 40% (6), e5 27% (4), e6 20% (3), c6 13% (2))\n"),
            std::string::npos)
      << EngineSession::Escape(text);
  const size_t at = text.find("move ");
  ASSERT_NE(at, std::string::npos) << EngineSession::Escape(text);
  EXPECT_EQ(FIXTURE_AFTER_E4.count(text.substr(at + 5, 4)), 1u) << EngineSession::Escape(text);
  // Out of the book: a line that says so.
  Answer(s, "new");
  Answer(s, "force");
  Answer(s, "h4");
  EXPECT_EQ(Answer(s, "bk"), " Polyglot book: no moves\n own book: no moves\n\nBlack(1): ");
  // No file name: no Polyglot book, and bk as without one.
  EXPECT_EQ(Answer(s, "book polyglot"), "no Polyglot book\nBlack(1): ");
  EXPECT_EQ(Answer(s, "bk"), " \n\nBlack(1): ");
}

TEST(PolyglotConsole, IllegalBookMovesAreNeverPlayed) {
  // The start position's records: e2e5 with almost all the weight, d2d4 with
  // 1. Only d2d4 is offered, listed and played.
  EngineSession s({{"odd.bin", Record(START_KEY, E2E5, 60000) + Record(START_KEY, D2D4, 1)},
                   {"none.bin", Record(START_KEY, E2E5, 60000)}});
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
  Answer(s, "book polyglot odd.bin");
  EXPECT_EQ(Answer(s, "bk"), " Polyglot book: d4 100% (1)\n own book: no moves\n\nWhite(1): ");
  for (int i = 0; i < 3; ++i) {
    std::string text = Answer(s, "go");
    EXPECT_NE(text.find("\nmove d2d4\n"), std::string::npos) << EngineSession::Escape(text);
    Answer(s, "new");
  }
  // No legal move at all in the book's records: the engine searches.
  Answer(s, "book polyglot none.bin");
  EXPECT_EQ(Answer(s, "bk"), " Polyglot book: no moves\n own book: no moves\n\nWhite(1): ");
  Answer(s, "sd 2");
  std::string text = Answer(s, "go");
  EXPECT_EQ(text.find(" 0 0 0 0 "), std::string::npos) << EngineSession::Escape(text);
  EXPECT_NE(text.find("\nmove "), std::string::npos) << EngineSession::Escape(text);
}

TEST(PolyglotFaults, BadFilesLeaveNoBookAndTheProgramGoesOn) {
  const std::string fixture = EngineSession::DataText(FIXTURE);
  ASSERT_EQ(fixture.size(), 539u * 16);
  // Random bytes from a fixed generator, a whole number of records.
  std::string noise;
  uint32_t state = 12345;
  for (int i = 0; i < 64 * 16; ++i) {
    state = state * 1103515245u + 12345u;
    noise += char(state >> 24);
  }
  // The fixture with its first record and its 301st exchanged: the first key
  // is then greater than the second.
  std::string unsorted = fixture.substr(16 * 300, 16) + fixture.substr(16, 16 * 299) +
                         fixture.substr(0, 16) + fixture.substr(16 * 301);
  ASSERT_EQ(unsorted.size(), fixture.size());
  EngineSession s({{"good.bin", fixture},
                   {"empty.bin", ""},
                   {"odd.bin", fixture.substr(0, 17)},
                   {"cut.bin", fixture.substr(0, fixture.size() - 5)},
                   {"unsorted.bin", unsorted},
                   {"noise.bin", noise}},
                  EngineSession::DONT_START);
  ASSERT_EQ(mkdir((s.Dir() + "/folder").c_str(), 0755), 0);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();

  const char* const BAD_SIZE =
      "size not a multiple of 16 bytes (cut short, or not a Polyglot book)";
  const char* const UNSORTED = "keys not in ascending order (not a Polyglot book)";
  const struct {
    const char* file;
    std::string reason;
  } cases[] = {
      {"missing.bin", "can't open the file"},
      {"folder", "not a file"},
      {"empty.bin", "empty file"},
      {"odd.bin", BAD_SIZE},
      {"cut.bin", BAD_SIZE},
      {"unsorted.bin", UNSORTED},
      {"noise.bin", UNSORTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A good book first: the bad file unsets it.
    Answer(s, "book polyglot good.bin");
    EXPECT_EQ(Answer(s, std::string("book polyglot ") + c.file),
              "Polyglot book " + std::string(c.file) + ": " + c.reason + "; no Polyglot book\n" +
                  "White(1): ");
    EXPECT_EQ(Answer(s, "bk"), " \n\nWhite(1): ");
  }
  // The same through UCI, and the engine still plays.
  ASSERT_TRUE(s.Command("uci", "uciok\n").size() > 0) << s.Failure();
  s.Command("setoption name BookFile value good.bin", "entries\n");
  EXPECT_EQ(
      s.Command("setoption name BookFile value noise.bin", "\n"),
      "info string Polyglot book noise.bin: " + std::string(UNSORTED) + "; no Polyglot book\n");
  s.Send("position startpos");
  std::string text = Go(s, "go depth 2");
  EXPECT_NE(text.find("info multipv 1 depth 2"), std::string::npos) << EngineSession::Escape(text);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

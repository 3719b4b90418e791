// The opening book through the real program: start-up with book.bin,
// book.txt or neither, the book command's subcommands and the bk listing.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"

namespace {

const char PROMPT[] = "White(1): ";

// Sends line and returns the output up to and including the next prompt.
std::string Answer(EngineSession& s, const std::string& line) {
  std::string text = s.Command(line, "): ");
  EXPECT_TRUE(s.Ok()) << "after \"" << line << "\": " << s.Failure();
  return text;
}

// The start position's book.bin record: its key 0x1481CABC1E0B57E7 and the
// count, little-endian.
std::string StartRecord(int count) {
  const unsigned char key[8] = {0xE7, 0x57, 0x0B, 0x1E, 0xBC, 0xCA, 0x81, 0x14};
  std::string bytes(reinterpret_cast<const char*>(key), 8);
  for (int i = 0; i < 4; ++i) bytes += char((count >> (8 * i)) & 0xFF);
  return bytes;
}

// book.txt lines from the initial position. Coordinates and SAN name the same
// moves; "1." names no move; g8h6 is refused in check, so the position after
// Qh5 is counted twice; the long line arrives as two pieces of which the
// second starts again from the initial position.
const std::string BOOK_TXT =
    "e2e4 e7e5 g1f3\n"
    "e4 e5 Nf3\n"
    "e4 f6 Qh5 g8h6 g6\n"
    "e4 f6 Nf3\n"
    "1. d4 d5\n"
    "d2d4 d7d5\n"
    "c2c4" +
    std::string(251, ' ') + "d2d4 g8f6\n";

}  // namespace

TEST(BookStartup, WithoutBookFilesTheBookHoldsTheStartPosition) {
  EngineSession s;
  std::string start = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(start.find("can't open book.bin\ncan't open book.txt: no opening book\n\nWhite(1): "),
            std::string::npos)
      << EngineSession::Escape(start);

  EXPECT_EQ(Answer(s, "bk"), " \n\nWhite(1): ");
  EXPECT_EQ(Answer(s, "book save x.bin"), "writing x.bin...\nWhite(1): ");
  EXPECT_EQ(s.ReadFile("x.bin"), StartRecord(1));
  EXPECT_EQ(Answer(s, "book load x.bin"), "x.bin: 1 nodes\nWhite(1): ");
  EXPECT_EQ(Answer(s, "book save y.bin"), "writing y.bin...\nWhite(1): ");
  EXPECT_EQ(s.ReadFile("y.bin"), StartRecord(2));
  EXPECT_EQ(Answer(s, "book clean"), "White(1): ");
  EXPECT_EQ(Answer(s, "book save z.bin"), "writing z.bin...\nWhite(1): ");
  EXPECT_EQ(s.ReadFile("z.bin"), StartRecord(1));
}

TEST(BookStartup, BookTxtLinesInBothNotations) {
  EngineSession s({{"book.txt", BOOK_TXT}});
  std::string start = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(
      start.find("can't open book.bin\nreading book.txt...\nbook.txt: 12 nodes\n\nWhite(1): "),
      std::string::npos)
      << EngineSession::Escape(start);

  EXPECT_EQ(Answer(s, "bk"), " e4 50%, d4 37%, c4 12%\n\nWhite(1): ");
  Answer(s, "force");
  Answer(s, "e4");
  Answer(s, "f6");
  EXPECT_EQ(Answer(s, "bk"), " Qh5 66%, Nf3 33%\n\nWhite(2): ");
  Answer(s, "new");
  Answer(s, "force");
  Answer(s, "d4");
  EXPECT_EQ(Answer(s, "bk"), " d5 66%, Nf6 33%\n\nBlack(1): ");
  Answer(s, "a6");  // out of the book
  EXPECT_EQ(Answer(s, "bk"), " \n\nWhite(2): ");
}

TEST(BookStartup, BookBinIsPreferredAndKeepsTheCounts) {
  EngineSession s({{"book.txt", BOOK_TXT}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  EXPECT_EQ(Answer(s, "book save book.bin"), "writing book.bin...\nWhite(1): ");
  EXPECT_EQ(s.ReadFile("book.bin").size(), 12u * 12);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  ASSERT_TRUE(s.Start());
  std::string start = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(start.find("book.bin: 12 nodes\n\nWhite(1): "), std::string::npos)
      << EngineSession::Escape(start);
  EXPECT_EQ(start.find("book.txt"), std::string::npos) << EngineSession::Escape(start);
  EXPECT_EQ(Answer(s, "bk"), " e4 50%, d4 37%, c4 12%\n\nWhite(1): ");
}

TEST(BookStartup, DamagedBookBinLoadsItsWholeRecords) {
  // One whole record and five stray bytes.
  EngineSession s({{"book.bin", StartRecord(3) + std::string("\x01\x02\x03\x04\x05", 5)}});
  std::string start = s.ReadUntil(PROMPT);
  ASSERT_TRUE(s.Ok()) << s.Failure();
  EXPECT_NE(start.find("book.bin: 1 nodes\n\nWhite(1): "), std::string::npos)
      << EngineSession::Escape(start);
  EXPECT_EQ(Answer(s, "book save out.bin"), "writing out.bin...\nWhite(1): ");
  EXPECT_EQ(s.ReadFile("out.bin"), StartRecord(4));
}

TEST(BookCommand, SubcommandsAndTheirMessages) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  const struct {
    const char* line;
    const char* answer;
  } steps[] = {
      {"book", "White(1): "},
      {"book clean now", "White(1): "},
      {"book list", "White(1): "},
      {"book save no/such/folder/x.bin", "White(1): "},
      {"book load missing.bin", "can't open missing.bin\nWhite(1): "},
      {"book load", "can't open \nWhite(1): "},
      {"book save", "White(1): "},
      {"book import", "White(1): "},
      {"book import missing.pgn 10 w", "can't open missing.pgn\nWhite(1): "},
  };
  for (const auto& step : steps) EXPECT_EQ(Answer(s, step.line), step.answer) << step.line;
  EXPECT_FALSE(s.FileExists("no"));
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(BookCommand, ImportWithProgressLinesKeptOutOfTheLog) {
  EngineSession s(
      {{"Velta.ini", "WriteLog 1\n"}, {"games.pgn", EngineSession::DataText("book_games.pgn")}});
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  EXPECT_EQ(Answer(s, "book import games.pgn"),
            "maxPly = 20\nGames: 1, nodes: 1\rGames: 2, nodes: 17\rGames: 3, nodes: 33\r"
            "Games: 3, nodes: 48\nWhite(1): ");
  EXPECT_EQ(Answer(s, "bk"), " d4 66%, Nf3 33%\n\nWhite(1): ");

  // Black's moves only on top: the start position's moves keep their counts,
  // the replies gain one each.
  EXPECT_EQ(Answer(s, "book import games.pgn 2 b"),
            "maxPly = 2\nblack's moves only\nGames: 1, nodes: 48\rGames: 2, nodes: 48\r"
            "Games: 3, nodes: 48\rGames: 3, nodes: 48\n"
            "White(1): ");
  EXPECT_EQ(Answer(s, "bk"), " d4 66%, Nf3 33%\n\nWhite(1): ");
  Answer(s, "force");
  Answer(s, "d4");
  EXPECT_NE(Answer(s, "bk").find("Nf6 50%"), std::string::npos);

  Answer(s, "book clean");
  EXPECT_EQ(Answer(s, "book import games.pgn 20 w"),
            "maxPly = 20\nwhite's moves only\nGames: 1, nodes: 1\rGames: 2, nodes: 17\r"
            "Games: 3, nodes: 33\rGames: 3, nodes: 48\nBlack(1): ");
  // Black's replies are entered with count 0 and never offered.
  EXPECT_EQ(Answer(s, "bk"), " \n\nBlack(1): ");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  const std::string log = s.ReadFile("velta.log");
  EXPECT_NE(log.find("book import games.pgn\nmaxPly = 20\nWhite(1): bk"), std::string::npos)
      << EngineSession::Escape(log);
  EXPECT_NE(log.find("maxPly = 20\nwhite's moves only\nBlack(1): "), std::string::npos)
      << EngineSession::Escape(log);
  EXPECT_EQ(log.find("Games:"), std::string::npos);
}

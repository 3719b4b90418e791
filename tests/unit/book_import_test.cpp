// Building the book from game files: game starts, move numbers in both
// forms, ply limit, colour filter, repeated imports, files that can't be read
// and games longer than a game record holds. The book command reads the
// arguments and reports; BookImport itself only counts and returns the games.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "book/book.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "test_support.h"

namespace {

const U64 START_KEY = 0x1481CABC1E0B57E7ULL;

// The key of the position after the given moves (space-separated SAN or
// coordinates) from the initial position.
U64 KeyAfter(const std::string& moves) {
  InitBoardForTests();
  Position pos;
  pos.SetStartPosition();
  size_t at = 0;
  while (at < moves.size()) {
    size_t end = moves.find(' ', at);
    if (end == std::string::npos) end = moves.size();
    std::string move = moves.substr(at, end - at);
    Move mv = ParseMove(move.c_str(), pos);
    EXPECT_NE(mv, 0u) << move;
    EXPECT_TRUE(pos.MakeMove(mv)) << move;
    at = end + 1;
  }
  return pos.PositionKey();
}

int CountOf(U64 key) {
  auto found = g_book.find(key);
  return found == g_book.end() ? -1 : found->second;
}

// The game counts BookImport passed to its callback.
std::vector<int> s_gameStarts;

std::string DataFile(const char* name) { return std::string(VELTA_TEST_DATA) + "/" + name; }

// Runs "book import" with the arguments and returns what it printed.
std::string Import(const std::string& arguments) {
  const std::string line = "book import " + arguments;
  fflush(stdout);
  testing::internal::CaptureStdout();
  CmdBook(line.c_str());
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

class BookImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBoardForTests();
    BookClear();
    char name[] = "/tmp/velta_games_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    m_file = name;
  }
  void TearDown() override {
    g_log = nullptr;
    unlink(m_file.c_str());
  }
  void WriteGames(const std::string& text) { std::ofstream(m_file, std::ios::binary) << text; }
  std::string m_file;
};

}  // namespace

TEST_F(BookImportTest, OneGameCountsEveryPositionItReaches) {
  WriteGames("1.e4 e5 2.Nf3 Nc6\n");
  EXPECT_EQ(Import(m_file), "maxPly = 20\nGames: 1, nodes: 1\rGames: 1, nodes: 5\n");
  EXPECT_EQ(CountOf(START_KEY), 1);
  for (const char* line : {"e4", "e4 e5", "e4 e5 Nf3", "e4 e5 Nf3 Nc6"})
    EXPECT_EQ(CountOf(KeyAfter(line)), 1) << line;
}

// BookImport itself: the options as given, one call of onGame at each game
// start with the games so far, the number of games returned, and no output.
TEST_F(BookImportTest, ImportReturnsTheGamesAndCallsBackAtEveryGameStart) {
  FILE* file = fopen(DataFile("book_games.pgn").c_str(), "r");
  ASSERT_NE(file, nullptr);
  ImportOptions options;
  options.maxPly = 3;
  options.countWhite = false;
  s_gameStarts.clear();
  testing::internal::CaptureStdout();
  const int games = BookImport(file, options, [](int n) { s_gameStarts.push_back(n); });
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  fclose(file);
  EXPECT_EQ(games, 3);
  EXPECT_EQ(s_gameStarts, (std::vector<int>{1, 2, 3}));
  // Black's moves up to ply 3 only: d4 is entered but not counted.
  EXPECT_EQ(CountOf(KeyAfter("d4")), 0);
  EXPECT_EQ(CountOf(KeyAfter("d4 Nf6")), 1);
  EXPECT_EQ(CountOf(KeyAfter("d4 d6")), 1);
  EXPECT_EQ(CountOf(KeyAfter("Nf3 d5 g3")), 0);
  EXPECT_EQ(CountOf(KeyAfter("Nf3 d5 g3 c6")), -1);

  // Without a callback, and from a file without games.
  WriteGames("");
  file = fopen(m_file.c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(BookImport(file, ImportOptions(), nullptr), 0);
  fclose(file);
}

TEST_F(BookImportTest, PlyLimitAndColourFilter) {
  WriteGames("1.e4 e5 2.Nf3 Nc6\n");
  struct Case {
    const char* arguments;
    const char* messages;
    int counts[4];  // after e4, e5, Nf3, Nc6; -1 = absent
  };
  const Case cases[] = {
      {" 2", "maxPly = 2\n", {1, 1, -1, -1}},
      {" 0", "maxPly = 0\n", {-1, -1, -1, -1}},
      {" 20 w", "maxPly = 20\nwhite's moves only\n", {1, 0, 1, 0}},
      {" 20 black", "maxPly = 20\nblack's moves only\n", {0, 1, 0, 1}},
      {" 3 b", "maxPly = 3\nblack's moves only\n", {0, 1, 0, -1}},
      {" 20 x", "maxPly = 20\n", {1, 1, 1, 1}},
      {" abc", "maxPly = 0\n", {-1, -1, -1, -1}},
  };
  const char* lines[] = {"e4", "e4 e5", "e4 e5 Nf3", "e4 e5 Nf3 Nc6"};
  for (const Case& c : cases) {
    BookClear();
    std::string printed = Import(m_file + c.arguments);
    EXPECT_EQ(printed.substr(0, std::string(c.messages).size()), c.messages) << c.arguments;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(CountOf(KeyAfter(lines[i])), c.counts[i]) << c.arguments << " " << lines[i];
  }
}

TEST_F(BookImportTest, BothMoveNumberFormsTagsCommentsAndResults) {
  // Two games with the same six moves, one written 1.e4 and one 1. e4 with a
  // line break inside; tag lines, empty lines, a comment, an annotation mark
  // and the results are read past.
  std::string printed = Import(DataFile("book_forms.pgn"));
  EXPECT_NE(printed.find("Games: 2, nodes: 7\n"), std::string::npos) << printed;
  for (const char* line :
       {"e4", "e4 e5", "e4 e5 Nf3", "e4 e5 Nf3 Nc6", "e4 e5 Nf3 Nc6 Bb5", "e4 e5 Nf3 Nc6 Bb5 a6"})
    EXPECT_EQ(CountOf(KeyAfter(line)), 2) << line;
}

TEST_F(BookImportTest, RealGamesWithPlyLimits) {
  // Three games of sixteen plies in PGN with CRLF line ends and move pairs
  // broken across lines; two begin 1.d4 and part after it.
  std::string printed = Import(DataFile("book_games.pgn"));
  EXPECT_EQ(printed,
            "maxPly = 20\nGames: 1, nodes: 1\rGames: 2, nodes: 17\rGames: 3, nodes: 33\rGames: 3, "
            "nodes: 48\n");
  EXPECT_EQ(CountOf(KeyAfter("d4")), 2);
  EXPECT_EQ(CountOf(KeyAfter("Nf3 d5 g3 c6 Bg2 Nf6 d3 Bg4 h3 Bh5 b3 e6 Bb2 Qa5 Qd2 Qxd2")), 1);
  EXPECT_EQ(CountOf(KeyAfter("d4 Nf6 c4 e6 Nf3 b6 g3 Ba6 Qa4 Bb7 Bg2 c5 dxc5 Bxc5 O-O Be7")), 1);
  EXPECT_EQ(CountOf(KeyAfter("d4 d6 c4 e5 d5 f5 e4 fxe4 Nc3 Nf6 Nge2 Bf5 Ng3 Bg6 Bg5 Nbd7")), 1);

  BookClear();
  printed = Import(DataFile("book_games.pgn") + " 15");
  EXPECT_EQ(printed,
            "maxPly = 15\nGames: 1, nodes: 1\rGames: 2, nodes: 16\rGames: 3, nodes: 31\rGames: 3, "
            "nodes: 45\n");
  EXPECT_EQ(CountOf(KeyAfter("Nf3 d5 g3 c6 Bg2 Nf6 d3 Bg4 h3 Bh5 b3 e6 Bb2 Qa5 Qd2 Qxd2")), -1);
  EXPECT_EQ(CountOf(KeyAfter("Nf3 d5 g3 c6 Bg2 Nf6 d3 Bg4 h3 Bh5 b3 e6 Bb2 Qa5 Qd2")), 1);
}

TEST_F(BookImportTest, ImportingTwiceDoublesTheCounts) {
  Import(DataFile("book_games.pgn"));
  const std::map<U64, int> once = g_book;
  Import(DataFile("book_games.pgn"));
  ASSERT_EQ(g_book.size(), once.size());
  for (const auto& entry : once) {
    int expected = entry.first == START_KEY ? entry.second : 2 * entry.second;
    EXPECT_EQ(g_book[entry.first], expected);
  }
}

TEST_F(BookImportTest, StartPositionIsEnteredWhenAbsentAndKeptOtherwise) {
  WriteGames("1.d4 d5\n");
  g_book.clear();
  Import(m_file);
  EXPECT_EQ(CountOf(START_KEY), 1);
  g_book[START_KEY] = 9;
  Import(m_file);
  EXPECT_EQ(CountOf(START_KEY), 9);
}

TEST_F(BookImportTest, MissingFileOrNoNameChangesNothing) {
  g_book[5] = 5;
  const std::map<U64, int> before = g_book;
  EXPECT_EQ(Import(""), "");
  EXPECT_EQ(Import("   "), "");
  EXPECT_EQ(Import("/no/such/games.pgn 10 w"), "can't open /no/such/games.pgn\n");
  EXPECT_EQ(g_book, before);
}

TEST_F(BookImportTest, ProgressAndOpenErrorsStayOutOfTheLog) {
  WriteGames("1.e4 e5\n");
  FILE* log = tmpfile();
  ASSERT_NE(log, nullptr);
  g_log = log;  // TearDown takes it away again should an assertion end the test
  Import(m_file + " 10 w");
  Import("/no/such/games.pgn");
  g_log = nullptr;
  rewind(log);
  char text[256] = {0};
  size_t n = fread(text, 1, sizeof text - 1, log);
  fclose(log);
  EXPECT_EQ(std::string(text, n), "maxPly = 10\nwhite's moves only\n");
}

TEST_F(BookImportTest, GameLongerThanTheMoveRecordStopsInsteadOfOverflowing) {
  // Knights going out and back, 100 plies more than the move record holds
  // for a game, a move pair a line. The game is followed while the record
  // has room for a game.
  std::string game;
  for (int n = 1; n <= GAME_RECORD_LIMIT / 2 + 50; ++n)
    game += std::to_string(n) + (n % 2 ? ".Nf3 Nf6\n" : ".Ng1 Ng8\n");
  WriteGames(game + "\n1.e4 e5\n");
  Import(m_file + " 100000");
  const int plies = GAME_RECORD_LIMIT;  // a multiple of four: back at the start
  ASSERT_EQ(plies % 4, 0);
  EXPECT_EQ(CountOf(KeyAfter("Nf3")), plies / 4);
  EXPECT_EQ(CountOf(KeyAfter("Nf3 Nf6")), plies / 4);
  EXPECT_EQ(CountOf(KeyAfter("Nf3 Nf6 Ng1")), plies / 4);
  EXPECT_EQ(CountOf(START_KEY), 1 + plies / 4);
  // The next game starts afresh.
  EXPECT_EQ(CountOf(KeyAfter("e4 e5")), 1);
  EXPECT_EQ(g_bookPos.m_undoCount, 2);
}

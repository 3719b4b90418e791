// The book table and its binary file: byte layout, loading that adds up, and
// files that are missing, short, odd-sized, empty, random or not files at all;
// the file functions are silent and the book command reports their results.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "board/random.h"
#include "book/book.h"
#include "shell/commands.h"
#include "temp_files.h"
#include "test_support.h"

namespace {

const U64 START_KEY = 0x1481CABC1E0B57E7ULL;

using BookFile = TempFiles;

// Runs the book command line and returns what it printed.
std::string BookCommand(const std::string& line) {
  fflush(stdout);
  testing::internal::CaptureStdout();
  CmdBook(line.c_str());
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// BookLoad and BookSave with standard output captured: they must print
// nothing of their own.
bool LoadSilently(const std::string& path) {
  testing::internal::CaptureStdout();
  const bool loaded = BookLoad(path.c_str());
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "BookLoad " << path;
  return loaded;
}
bool SaveSilently(const std::string& path) {
  testing::internal::CaptureStdout();
  const bool saved = BookSave(path.c_str());
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "BookSave " << path;
  return saved;
}

// The 12 bytes of one record, written out by hand.
std::string Record(U64 key, uint32_t count) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes += char((key >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) bytes += char((count >> (8 * i)) & 0xFF);
  return bytes;
}

}  // namespace

TEST_F(BookFile, ClearLeavesTheStartPositionWithCountOne) {
  g_book[12345] = 7;
  BookClear();
  ASSERT_EQ(g_book.size(), 1u);
  EXPECT_EQ(g_book.begin()->first, START_KEY);
  EXPECT_EQ(g_book.begin()->second, 1);
  EXPECT_EQ(g_bookPos.PositionKey(), START_KEY);
}

TEST_F(BookFile, SaveWritesLittleEndianRecordsInAscendingUnsignedKeyOrder) {
  BookClear();
  // Keys chosen so that signed order, byte order and insertion order all
  // differ from the ascending unsigned order.
  g_book[0xFF00000000000001ULL] = 3;
  g_book[0x0000000000000002ULL] = -2;
  g_book[0x8000000000000000ULL] = 0;
  g_book[0x0100000000000000ULL] = 0x01020304;

  std::string path = Path("order.bin");
  EXPECT_TRUE(SaveSilently(path));

  const std::string expected = Record(0x0000000000000002ULL, uint32_t(-2)) +
                               Record(0x0100000000000000ULL, 0x01020304) + Record(START_KEY, 1) +
                               Record(0x8000000000000000ULL, 0) + Record(0xFF00000000000001ULL, 3);
  EXPECT_EQ(ReadFileBytes(path), expected);
  // The start position's record, byte by byte.
  const unsigned char startRecord[12] = {0xE7, 0x57, 0x0B, 0x1E, 0xBC, 0xCA,
                                         0x81, 0x14, 1,    0,    0,    0};
  EXPECT_EQ(ReadFileBytes(path).substr(24, 12),
            std::string(reinterpret_cast<const char*>(startRecord), 12));

  // The command writes the same file and says so.
  unlink(path.c_str());
  EXPECT_EQ(BookCommand("book save " + path), "writing " + path + "...\n");
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(BookFile, EmptyTableSavesEmptyFileSilently) {
  g_book.clear();
  std::string path = Path("empty.bin");
  EXPECT_TRUE(SaveSilently(path));
  EXPECT_EQ(ReadFileBytes(path), "");
  Write("empty.bin", "old bytes");
  EXPECT_EQ(BookCommand("book save " + path), "");
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(BookFile, SaveToAPathThatCannotBeCreatedIsSilent) {
  BookClear();
  const std::string path = m_dir + "/no/such/folder/x.bin";
  EXPECT_FALSE(SaveSilently(path));
  EXPECT_EQ(BookCommand("book save " + path), "");
  EXPECT_EQ(g_book.size(), 1u);
}

TEST_F(BookFile, LoadAddsCountsAndAcceptsAnyOrderAndRepeatedKeys) {
  BookClear();
  std::string path =
      Write("add.bin", Record(99, 5) + Record(START_KEY, 4) + Record(7, 1) + Record(99, 2));
  EXPECT_EQ(BookCommand("book load " + path), path + ": 3 nodes\n");
  EXPECT_EQ(g_book, (std::map<U64, int>{{7, 1}, {99, 7}, {START_KEY, 5}}));

  EXPECT_TRUE(LoadSilently(path));
  EXPECT_EQ(g_book, (std::map<U64, int>{{7, 2}, {99, 14}, {START_KEY, 9}}));
}

TEST_F(BookFile, SavedBookLoadsBackOntoACleanBookWithCountsAdded) {
  BookClear();
  g_book[0xFEDCBA9876543210ULL] = 42;
  g_book[1] = 0;
  std::string path = Path("round.bin");
  ASSERT_TRUE(SaveSilently(path));
  BookClear();
  ASSERT_TRUE(LoadSilently(path));
  EXPECT_EQ(g_book, (std::map<U64, int>{{1, 0}, {START_KEY, 2}, {0xFEDCBA9876543210ULL, 42}}));
}

// Files that hold no proper records must neither crash the loader nor touch
// the entries already in the table beyond the whole records they contain.
TEST_F(BookFile, BadFilesLoadOnlyTheirWholeRecords) {
  std::string randomBytes;
  g_randomState = 2024;
  for (int i = 0; i < 1000; ++i) randomBytes += char(Random32() >> 24);
  // The records an independent reading of the random bytes gives.
  std::map<U64, int> randomRecords;
  for (size_t at = 0; at + 12 <= randomBytes.size(); at += 12) {
    U64 key = 0;
    uint32_t count = 0;
    for (int i = 7; i >= 0; --i) key = (key << 8) | (unsigned char)randomBytes[at + i];
    for (int i = 11; i >= 8; --i) count = (count << 8) | (unsigned char)randomBytes[at + i];
    randomRecords[key] = int(uint32_t(randomRecords[key]) + count);
  }
  ASSERT_EQ(randomRecords.size(), 83u);

  struct Case {
    const char* name;
    std::string bytes;
    std::map<U64, int> added;
  };
  const Case cases[] = {
      {"empty.bin", "", {}},
      {"short.bin", Record(5, 1).substr(0, 11), {}},
      {"key-only.bin", Record(5, 1).substr(0, 8), {}},
      {"partial.bin", Record(5, 3) + Record(6, 1).substr(0, 10), {{5, 3}}},
      {"random.bin", randomBytes, randomRecords},
  };
  for (const Case& c : cases) {
    BookClear();
    std::map<U64, int> expected = g_book;
    for (const auto& entry : c.added)
      expected[entry.first] = int(uint32_t(expected[entry.first]) + uint32_t(entry.second));
    std::string path = Write(c.name, c.bytes);
    EXPECT_TRUE(LoadSilently(path)) << c.name;
    EXPECT_EQ(g_book, expected) << c.name;
    BookClear();
    EXPECT_EQ(BookCommand("book load " + path),
              path + ": " + std::to_string(expected.size()) + " nodes\n")
        << c.name;
    EXPECT_EQ(g_book, expected) << c.name;
  }
}

TEST_F(BookFile, MissingFileOrFolderLeavesTheTableAsItWas) {
  BookClear();
  g_book[77] = 3;
  const std::map<U64, int> before = g_book;

  std::string missing = m_dir + "/missing.bin";
  EXPECT_FALSE(LoadSilently(missing));
  EXPECT_EQ(g_book, before);
  EXPECT_EQ(BookCommand("book load " + missing), "can't open " + missing + "\n");
  EXPECT_EQ(g_book, before);

  std::string folder = Path("folder.bin");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  LoadSilently(folder);  // opening may succeed; there is nothing to read
  EXPECT_EQ(g_book, before);
  BookCommand("book load " + folder);
  EXPECT_EQ(g_book, before);
}

TEST_F(BookFile, KeysTellCastlingRightsAndEnPassantApart) {
  // The same placement with different rights or en-passant square.
  const char* fens[] = {
      "r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq e3 0 1",
      "r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq - 0 1",
      "r3k2r/8/8/8/4Pp2/8/8/R3K2R b Kkq - 0 1",
      "r3k2r/8/8/8/4Pp2/8/8/R3K2R b - - 0 1",
  };
  std::set<U64> keys;
  for (const char* fen : fens) keys.insert(PositionFromFen(fen).PositionKey());
  EXPECT_EQ(keys.size(), 4u);
}

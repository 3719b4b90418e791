// Polyglot book files: loading, files that are missing, not files, empty,
// cut short, unsorted or random (a status with a one-line text, the book
// unset), and telling velta's own book.bin from a Polyglot book.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "board/random.h"
#include "book/book.h"
#include "book/book_file_kind.h"
#include "book/polyglot_book.h"
#include "book_polyglot_test_util.h"
#include "test_support.h"

namespace {

const U64 POLYGLOT_START_KEY = 0x463b96181691fc9cULL;

// n bytes from a fixed linear congruential sequence.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = char(seed >> 24);
  }
  return bytes;
}

// The 12 bytes of one record of velta's own book.bin.
std::string OwnRecord(U64 key, uint32_t count) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes += char((key >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) bytes += char((count >> (8 * i)) & 0xFF);
  return bytes;
}

U64 OwnStartKey() { return PositionFromFen(START_FEN).PositionKey(); }

using PolyglotFile = PolyglotFiles;

}  // namespace

TEST_F(PolyglotFile, FixtureLoadsWholeAndSorted) {
  PolyglotBook book;
  ASSERT_EQ(PolyglotOpen(book, PolyglotFixturePath().c_str()), POLYGLOT_OK);
  EXPECT_TRUE(PolyglotIsSet(book));
  EXPECT_EQ(book.m_count, 539u);
  EXPECT_EQ(book.m_path, PolyglotFixturePath());
  const std::string bytes = ReadFileBytes(PolyglotFixturePath());
  ASSERT_EQ(bytes.size(), 539u * POLYGLOT_RECORD_SIZE);
  EXPECT_EQ(std::memcmp(book.m_records.get(), bytes.data(), bytes.size()), 0);
  EXPECT_NE(PolyglotFind(book, POLYGLOT_START_KEY), book.m_count);
  PolyglotClose(book);
  EXPECT_FALSE(PolyglotIsSet(book));
  EXPECT_EQ(book.m_path, "");
  EXPECT_EQ(PolyglotFind(book, POLYGLOT_START_KEY), book.m_count);
}

// Fields are big-endian whatever the processor: every byte has its place.
TEST_F(PolyglotFile, RecordFieldsAreBigEndian) {
  std::string bytes;
  for (int i = 0; i < POLYGLOT_RECORD_SIZE; ++i) bytes += char(0x11 * (i + 1));  // 11 22 .. FF 10
  PolyglotBook book;
  ASSERT_EQ(PolyglotOpen(book, Write("one.bin", bytes).c_str()), POLYGLOT_OK);
  PolyglotRecord r = PolyglotRecordAt(book, 0);
  U64 key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | (unsigned char)bytes[i];
  EXPECT_EQ(r.key, key);
  EXPECT_EQ(r.move, ((unsigned char)bytes[8] << 8) | (unsigned char)bytes[9]);
  EXPECT_EQ(r.weight, ((unsigned char)bytes[10] << 8) | (unsigned char)bytes[11]);
  EXPECT_EQ(r.learn, (uint32_t((unsigned char)bytes[12]) << 24) |
                         (uint32_t((unsigned char)bytes[13]) << 16) |
                         (uint32_t((unsigned char)bytes[14]) << 8) | (unsigned char)bytes[15]);
  EXPECT_EQ(PolyglotRecordBytes(r.key, r.move, r.weight, r.learn), bytes);
}

// Each bad file: its status, a text of one line, the book unset although it
// held a book before, and no book move.
TEST_F(PolyglotFile, BadFilesLeaveTheBookUnset) {
  const std::string fixture = ReadFileBytes(PolyglotFixturePath());
  std::string swapped = fixture;  // the first record moved to the end
  swapped = swapped.substr(POLYGLOT_RECORD_SIZE) + swapped.substr(0, POLYGLOT_RECORD_SIZE);
  const std::string fifo = Path("pipe.bin");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string directory = Path("folder.bin");
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);

  struct Case {
    const char* what;
    std::string path;
    PolyglotStatus status;
  };
  const Case cases[] = {
      {"missing", m_dir + "/missing.bin", POLYGLOT_NO_FILE},
      {"empty name", "", POLYGLOT_NO_FILE},
      {"directory", directory, POLYGLOT_NOT_A_FILE},
      {"named pipe without a writer", fifo, POLYGLOT_NOT_A_FILE},
      {"empty", Write("empty.bin", ""), POLYGLOT_EMPTY},
      {"17 bytes", Write("odd.bin", RandomBytes(17, 1)), POLYGLOT_BAD_SIZE},
      {"cut inside a record", Write("cut.bin", fixture.substr(0, fixture.size() - 5)),
       POLYGLOT_BAD_SIZE},
      {"a record out of order", Write("swapped.bin", swapped), POLYGLOT_UNSORTED},
      {"random bytes", Write("random.bin", RandomBytes(4096, 7)), POLYGLOT_UNSORTED},
      {"velta's own book.bin", Write("own.bin", OwnRecord(1, 1) + OwnRecord(OwnStartKey(), 1)),
       POLYGLOT_BAD_SIZE},
  };
  const Position start = PositionFromFen(START_FEN);
  for (const Case& c : cases) {
    PolyglotBook book;
    ASSERT_EQ(PolyglotOpen(book, PolyglotFixturePath().c_str()), POLYGLOT_OK);
    EXPECT_EQ(PolyglotOpen(book, c.path.c_str()), c.status) << c.what;
    EXPECT_FALSE(PolyglotIsSet(book)) << c.what;
    EXPECT_EQ(book.m_records, nullptr) << c.what;
    EXPECT_EQ(book.m_path, "") << c.what;
    EXPECT_EQ(PolyglotProbe(book, start), 0u) << c.what;
    const std::string text = PolyglotStatusText(c.status);
    EXPECT_FALSE(text.empty()) << c.what;
    EXPECT_EQ(text.find('\n'), std::string::npos) << c.what;
  }
  // Every status has its own text.
  for (int a = POLYGLOT_OK; a <= POLYGLOT_UNSORTED; ++a)
    for (int b = a + 1; b <= POLYGLOT_UNSORTED; ++b)
      EXPECT_STRNE(PolyglotStatusText(PolyglotStatus(a)), PolyglotStatusText(PolyglotStatus(b)));
}

// Cut at a record boundary, a book is still a book (of fewer positions).
TEST_F(PolyglotFile, BookCutBetweenRecordsStillLoads) {
  const std::string fixture = ReadFileBytes(PolyglotFixturePath());
  PolyglotBook book;
  ASSERT_EQ(PolyglotOpen(book, Write("short.bin", fixture.substr(0, 100 * 16)).c_str()),
            POLYGLOT_OK);
  EXPECT_EQ(book.m_count, 100u);
}

// The own format is asked first; each kind is recognised only with its sizes,
// its key order and the initial position's key.
TEST_F(PolyglotFile, TellsOwnBooksFromPolyglotBooks) {
  const std::string fixture = ReadFileBytes(PolyglotFixturePath());
  BookClear();
  g_book[0x0123456789ABCDEFULL] = 3;
  g_book[0xFEDCBA9876543210ULL] = 2;
  const std::string saved = Path("saved.bin");
  ASSERT_TRUE(BookSave(saved.c_str()));
  const std::string startRecord = PolyglotRecordBytes(POLYGLOT_START_KEY, PolyglotField("e2e4"), 1);
  const std::string own4 = OwnRecord(1, 1) + OwnRecord(2, 1) + OwnRecord(OwnStartKey(), 1) +
                           OwnRecord(0xFFFFFFFFFFFFFFFFULL, 1);
  const std::string directory = Path("folder.bin");
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);

  struct Case {
    const char* what;
    std::string path;
    BookFileKind kind;
    bool own, polyglot;
  };
  const Case cases[] = {
      {"book saved by velta", saved, BOOK_FILE_OWN, true, false},
      // 48 bytes: four own records or three Polyglot ones.
      {"own book of 48 bytes", Write("own48.bin", own4), BOOK_FILE_OWN, true, false},
      {"Polyglot book", PolyglotFixturePath(), BOOK_FILE_POLYGLOT, false, true},
      // 528 records: 8448 bytes, a multiple of 12 as well.
      {"Polyglot book of 48k bytes", Write("pg48.bin", fixture.substr(0, 528 * 16)),
       BOOK_FILE_POLYGLOT, false, true},
      {"Polyglot book of one record", Write("pg1.bin", startRecord), BOOK_FILE_POLYGLOT, false,
       true},
      {"Polyglot book without the initial position",
       Write("pgnostart.bin", PolyglotRecordBytes(1, 0, 1) + PolyglotRecordBytes(2, 0, 1)),
       BOOK_FILE_OTHER, false, false},
      {"own records without the initial position",
       Write("ownnostart.bin", OwnRecord(1, 1) + OwnRecord(2, 1)), BOOK_FILE_OTHER, false, false},
      {"own records out of order",
       Write("ownunsorted.bin", OwnRecord(OwnStartKey(), 1) + OwnRecord(1, 1)), BOOK_FILE_OTHER,
       false, false},
      {"own records with a key twice",
       Write("owntwice.bin", OwnRecord(OwnStartKey(), 1) + OwnRecord(OwnStartKey(), 1)),
       BOOK_FILE_OTHER, false, false},
      {"own book with a byte more", Write("ownodd.bin", own4 + "x"), BOOK_FILE_OTHER, false, false},
      {"random bytes", Write("random.bin", RandomBytes(4800, 3)), BOOK_FILE_OTHER, false, false},
      {"empty", Write("empty.bin", ""), BOOK_FILE_OTHER, false, false},
      {"missing", m_dir + "/missing.bin", BOOK_FILE_OTHER, false, false},
      {"directory", directory, BOOK_FILE_OTHER, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnBookFile(c.path.c_str()), c.own) << c.what;
    EXPECT_EQ(LooksLikePolyglotBook(c.path.c_str()), c.polyglot) << c.what;
    EXPECT_EQ(BookFileKindOf(c.path.c_str()), c.kind) << c.what;
  }
  // An own book much larger than one read of the check.
  BookClear();
  for (U64 i = 1; i <= 20000; ++i) g_book[i * 0x9E3779B97F4A7C15ULL] = 1;
  const std::string large = Path("large.bin");
  ASSERT_TRUE(BookSave(large.c_str()));
  EXPECT_EQ(BookFileKindOf(large.c_str()), BOOK_FILE_OWN);
  BookClear();
}

// Transposition table: sizing (and the line the shell prints for it), what a
// slot holds, the mate-distance correction and the replacement rule. Slots torn
// by two writers are tested with the threads (search_threads_test.cpp).
#include <string>
#include <vector>

#include "search_core_fixture.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {

const char* const FEN_A = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
const char* const FEN_B = "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1";

TranspositionTable& Table() { return Shared().m_table; }

// Sizes the test table and returns what was printed (nothing, ever).
std::string SizeAndCapture(double megabytes) {
  testing::internal::CaptureStdout();
  SetHashSize(Table(), megabytes);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

class HashTableTest : public testing::Test {
 protected:
  void SetUp() override { PrepareSearch(FEN_A); }
  void TearDown() override {
    SetHashSize(Table(), 1);  // back to the size the other tests expect
    Table().m_age = 0;
  }
  static Move ProbedMove() {
    HashHit hit;
    EXPECT_TRUE(ProbeHere(hit));
    return hit.move;
  }
};

// Entries and megabytes of the sizes asked for, with the shell's line.
struct SizeCase {
  double megabytes;
  U64 entries;
  const char* printed;
};
const SizeCase SIZES[] = {
    {1, 43690, "main hash:    43690 nodes = 0.999985 MB\n"},
    {32, 1398101, "main hash:  1398101 nodes = 31.999992 MB\n"},
    {0, 1, "main hash:        1 nodes = 0.000023 MB\n"},
    {-3, 1, "main hash:        1 nodes = 0.000023 MB\n"},
    {1e-9, 1, "main hash:        1 nodes = 0.000023 MB\n"},
};

TEST_F(HashTableTest, SizeFollowsMegabytesSilently) {
  for (const SizeCase& c : SIZES) {
    EXPECT_EQ(SizeAndCapture(c.megabytes), "") << c.megabytes;
    EXPECT_EQ(Table().m_size, c.entries) << c.megabytes;
    EXPECT_DOUBLE_EQ(HashMegabytes(Table()), double(c.entries) * 24 / 1048576) << c.megabytes;
  }
}

// The shell's ResizeHash sizes the engine's table and reports it outside UCI.
class ResizeHashTest : public testing::Test {
 protected:
  void SetUp() override {
    InitSearchTables();
    m_savedProtocol = g_protocol;
  }
  void TearDown() override {
    g_protocol = m_savedProtocol;
    SetHashSize(g_search.m_shared.m_table, 1);
  }
  static std::string ResizeAndCapture(double megabytes, int protocol) {
    g_protocol = protocol;
    testing::internal::CaptureStdout();
    ResizeHash(megabytes);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
  int m_savedProtocol = CONSOLE;
};

TEST_F(ResizeHashTest, SizeIsPrintedOutsideUci) {
  for (const SizeCase& c : SIZES) {
    for (int protocol : {XBOARD, CONSOLE}) {
      EXPECT_EQ(ResizeAndCapture(c.megabytes, protocol), c.printed) << c.megabytes;
      EXPECT_EQ(g_search.m_shared.m_table.m_size, c.entries) << c.megabytes;
    }
  }
  EXPECT_EQ(ResizeAndCapture(32, UCI), "");
  EXPECT_EQ(g_search.m_shared.m_table.m_size, 1398101u);
}

TEST_F(HashTableTest, ImpossibleSizeKeepsAWorkingTable) {
  SetHashSize(Table(), 2);
  const U64 before = Table().m_size;
  SetHashSize(Table(), 1e30);
  EXPECT_EQ(Table().m_size, before);
  ASSERT_NE(Table().m_entries, nullptr);
  RecordHere(1234, 3, 55, HASH_EXACT, 0);
  EXPECT_EQ(ProbedMove(), 1234u);
}

TEST_F(HashTableTest, NewTableIsEmptyAndClearHashEmptiesIt) {
  HashHit hit;
  RecordHere(1234, 3, 55, HASH_EXACT, 0);
  EXPECT_TRUE(ProbeHere(hit));
  ClearHash(Table());
  EXPECT_FALSE(ProbeHere(hit));
  RecordHere(1234, 3, 55, HASH_EXACT, 0);
  SetHashSize(Table(), 1);
  EXPECT_FALSE(ProbeHere(hit));
}

TEST(HashTable, UnsizedTableFindsNothingAndStoresNothing) {
  TranspositionTable table;
  RecordHash(table, 99, 1234, 3, 55, HASH_EXACT, 0);
  HashHit hit = {77, 77, 77, 77};
  EXPECT_FALSE(ProbeHash(table, 99, hit));
  EXPECT_EQ(hit.move, 0u);
  EXPECT_EQ(hit.flags, 0);
  ClearHash(table);  // nothing to clear
}

// The slot index is taken with a reciprocal instead of a division; it must be
// the exact remainder for every key and every table size, on every build.
TEST(HashSlotIndex, ReciprocalGivesTheExactRemainder) {
  const U64 divisors[] = {1,
                          2,
                          3,
                          7,
                          24,
                          43690,
                          1398101,  // 32 MB
                          (U64(1) << 31) - 1,
                          U64(1) << 32,
                          (U64(1) << 32) + 1,
                          0x2AAAAAAAAAAULL,
                          (U64(1) << 63) - 1,
                          U64(1) << 63,
                          (U64(1) << 63) + 1,
                          ~U64(0)};
  for (const U64 d : divisors) {
    const FixedDivisor f = MakeFixedDivisor(d);
    std::vector<U64> keys = {0, 1, d - 1, d, d + 1, 2 * d - 1, ~U64(0), ~U64(0) - 1, U64(1) << 63};
    U64 x = 0x9E3779B97F4A7C15ULL ^ d;
    for (int i = 0; i < 4000; ++i) {
      x ^= x << 13;  // xorshift: keys spread over all 64 bits
      x ^= x >> 7;
      x ^= x << 17;
      keys.push_back(x);
      keys.push_back(x >> (i % 64));
    }
    for (const U64 key : keys) ASSERT_EQ(Remainder(f, key), key % d) << key << " % " << d;
  }
}

TEST_F(HashTableTest, EveryLoadableSizeUsesTheRemainderSlot) {
  for (double megabytes : {0.0, 0.001, 1.0, 3.0, 32.0}) {
    SetHashSize(Table(), megabytes);
    const U64 key = Worker().m_pos.PositionKey();
    RecordHere(4321, 3, 12, HASH_EXACT, 0);
    const HashEntry& e = Table().m_entries[key % Table().m_size];
    EXPECT_EQ(e.m_check, key ^ e.m_data ^ e.m_meta) << megabytes;
    EXPECT_EQ(ProbedMove(), 4321u) << megabytes;
  }
}

TEST(HashScores, MateScoresAreStoredRelativeToTheNode) {
  // clang-format off
  struct Case {
    int score, ply, stored;
  } cases[] = {
      {32763, 4, 32767},    // mate one ply below a node at ply 4
      {-32730, 10, -32740},
      {32719, 3, 32722},    // edge of the corrected range
      {32718, 3, 32718},    // beyond it: unchanged
      {-32719, 3, -32722},
      {-32718, 3, -32718},
      {150, 7, 150},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreToHash(c.score, c.ply), c.stored) << c.score << " at ply " << c.ply;
    EXPECT_EQ(ScoreFromHash(c.stored, c.ply), c.score) << c.stored << " at ply " << c.ply;
  }
  // The same entry read at another ply gives the distance from there.
  EXPECT_EQ(ScoreFromHash(32767, 2), 32765);
}

TEST_F(HashTableTest, StoreAndProbeUseTheCorrectedScore) {
  Table().m_age = 5;
  RecordHere(777, 6, 32763, HASH_EXACT, 4);
  HashHit hit;
  ASSERT_TRUE(ProbeHere(hit));
  EXPECT_EQ(hit.score, 32767);
  EXPECT_EQ(hit.depth, 6);
  EXPECT_EQ(hit.move, 777u);
  EXPECT_EQ(hit.flags, HASH_EXACT | 5);
  EXPECT_EQ(ScoreFromHash(hit.score, 2), 32765);
}

// What a slot takes comes back whole from a probe, at the ends of every
// field's range and with every other field full too: the move with all its
// fields and the Chess960 flag, the checkmate scores, the deepest and the
// most negative depths, each bound type and age.
TEST_F(HashTableTest, EveryFieldComesBackAtTheEndsOfItsRange) {
  struct Case {
    Move move;
    int depth, score, type, age;
  };
  const Case cases[] = {
      {Chess960CastleMove(B1, A1, WKING), MAX_PLY, CHECKMATE, HASH_EXACT, 15},
      {MakeMoveValue(H1, A8, BKING, BQUEEN, BQUEEN), -128, -CHECKMATE, HASH_BETA, 0},
      {MakeMoveValue(A8, H1, WPAWN, NOPIECE, WKNIGHT), 127, MATE_SCORE - 1, HASH_ALPHA, 8},
      {0, 0, 0, HASH_ALPHA, 1},
      {MakeMoveValue(E2, E4, WPAWN), -1, -MATE_SCORE + 1, HASH_EXACT, 14},
  };
  for (const Case& c : cases) {
    ClearHash(Table());
    Table().m_age = c.age;
    RecordHere(c.move, c.depth, c.score, c.type, 0);
    HashHit hit;
    ASSERT_TRUE(ProbeHere(hit)) << c.move;
    EXPECT_EQ(hit.move, c.move);
    EXPECT_EQ(hit.depth, c.depth) << c.move;
    EXPECT_EQ(hit.score, c.score) << c.move;
    EXPECT_EQ(hit.flags, c.type | c.age) << c.move;
  }
}

TEST_F(HashTableTest, NegativeDepthIsKeptAsSigned) {
  RecordHere(1, -1, 0, HASH_ALPHA, 5);
  HashHit hit;
  ASSERT_TRUE(ProbeHere(hit));
  EXPECT_EQ(hit.depth, -1);
}

TEST_F(HashTableTest, ReplacementFollowsBoundTypeDepthAndAge) {
  struct Case {
    int oldType, oldDepth, newType, newDepth;
    bool newAge, replaced;
  } cases[] = {
      {HASH_ALPHA, 5, HASH_ALPHA, 5, false, true},
      {HASH_ALPHA, 5, HASH_ALPHA, 4, false, false},
      {HASH_ALPHA, 5, HASH_BETA, 1, false, true},
      {HASH_ALPHA, 5, HASH_EXACT, 1, false, true},
      {HASH_BETA, 5, HASH_ALPHA, 9, false, false},
      {HASH_BETA, 5, HASH_BETA, 5, false, true},
      {HASH_BETA, 5, HASH_BETA, 4, false, false},
      {HASH_BETA, 5, HASH_EXACT, 1, false, true},
      {HASH_EXACT, 5, HASH_ALPHA, 9, false, false},
      {HASH_EXACT, 5, HASH_BETA, 9, false, false},
      {HASH_EXACT, 5, HASH_EXACT, 5, false, true},
      {HASH_EXACT, 5, HASH_EXACT, 4, false, false},
      // An entry of an earlier search always gives way.
      {HASH_EXACT, 5, HASH_BETA, 9, true, true},
      {HASH_EXACT, 9, HASH_ALPHA, 1, true, true},
      {HASH_BETA, 9, HASH_BETA, 1, true, true},
  };
  for (const Case& c : cases) {
    ClearHash(Table());
    RecordHere(100, c.oldDepth, 10, c.oldType, 0);
    if (c.newAge) NewSearchAge(Table());
    RecordHere(200, c.newDepth, 20, c.newType, 0);
    HashHit hit;
    ASSERT_TRUE(ProbeHere(hit));
    const bool replaced = hit.move == 200u;
    EXPECT_EQ(replaced, c.replaced)
        << "old type " << c.oldType << " depth " << c.oldDepth << ", new type " << c.newType
        << " depth " << c.newDepth << (c.newAge ? ", new age" : "");
    if (replaced) {
      EXPECT_EQ(hit.flags, c.newType | Table().m_age);
      EXPECT_EQ(hit.depth, c.newDepth);
      EXPECT_EQ(hit.score, 20);
    } else {
      EXPECT_EQ(hit.score, 10);
    }
  }
}

TEST_F(HashTableTest, AgeCountsSearchesModuloSixteen) {
  Table().m_age = 14;
  NewSearchAge(Table());
  EXPECT_EQ(Table().m_age, 15);
  NewSearchAge(Table());
  EXPECT_EQ(Table().m_age, 0);
}

TEST_F(HashTableTest, EmptySlotIsAlwaysWritten) {
  // An empty slot carries age 0, the same as a fresh engine's age.
  Table().m_age = 0;
  RecordHere(300, -1, 5, HASH_ALPHA, 0);
  EXPECT_EQ(ProbedMove(), 300u);
}

TEST_F(HashTableTest, AnotherPositionInTheSlotIsReplacedByTheSameRule) {
  SetHashSize(Table(), 0);  // one slot for every position
  ASSERT_EQ(Table().m_size, 1u);
  RecordHere(100, 5, 10, HASH_EXACT, 0);
  ASSERT_TRUE(Worker().m_pos.ReadFEN(FEN_B));
  RecordHere(200, 9, 20, HASH_BETA, 0);  // kept out by the deeper exact entry
  HashHit hit;
  EXPECT_FALSE(ProbeHere(hit));
  EXPECT_EQ(hit.move, 100u);  // what the slot holds, for another position
  RecordHere(300, 1, 30, HASH_EXACT, 0);
  EXPECT_FALSE(ProbeHere(hit));
  EXPECT_EQ(hit.move, 100u);  // shallower exact: kept
  RecordHere(400, 5, 40, HASH_EXACT, 0);
  EXPECT_TRUE(ProbeHere(hit));
  EXPECT_EQ(hit.move, 400u);
}

TEST_F(HashTableTest, CastlingRightsAndEnPassantSquareSeparateEntries) {
  const char* fens[] = {
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1",
  };
  for (int i = 0; i < 4; i += 2) {
    ClearHash(Table());
    ASSERT_TRUE(Worker().m_pos.ReadFEN(fens[i]));
    const U64 boardKey = Worker().m_pos.m_hashKey;
    RecordHere(100, 5, 10, HASH_EXACT, 0);
    ASSERT_TRUE(Worker().m_pos.ReadFEN(fens[i + 1]));
    EXPECT_EQ(Worker().m_pos.m_hashKey, boardKey) << fens[i + 1];
    HashHit hit;
    EXPECT_FALSE(ProbeHere(hit)) << fens[i + 1];
  }
}

}  // namespace

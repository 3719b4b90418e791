// Transposition table: sizing and its printed line, the mate-distance
// correction and the replacement rule.
#include <string>

#include "search_core_fixture.h"

namespace {

const char* const FEN_A = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
const char* const FEN_B = "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1";

// Resizes with the given protocol and returns what was printed.
std::string ResizeAndCapture(double megabytes, int protocol) {
  const int saved = g_protocol;
  g_protocol = protocol;
  testing::internal::CaptureStdout();
  SetHashSize(megabytes);
  fflush(stdout);
  std::string text = testing::internal::GetCapturedStdout();
  g_protocol = saved;
  return text;
}

class HashTableTest : public testing::Test {
 protected:
  void SetUp() override { PrepareSearch(FEN_A); }
  void TearDown() override {
    ResizeAndCapture(1, UCI);  // back to the size the other tests expect
    g_search.m_hashAge = 0;
  }
};

TEST_F(HashTableTest, SizeFollowsMegabytesAndIsPrintedOutsideUci) {
  struct Case {
    double megabytes;
    U64 entries;
    const char* printed;
  } cases[] = {
      {1, 43690, "main hash:    43690 nodes = 0.999985 MB\n"},
      {32, 1398101, "main hash:  1398101 nodes = 31.999992 MB\n"},
      {0, 1, "main hash:        1 nodes = 0.000023 MB\n"},
      {-3, 1, "main hash:        1 nodes = 0.000023 MB\n"},
      {1e-9, 1, "main hash:        1 nodes = 0.000023 MB\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResizeAndCapture(c.megabytes, XBOARD), c.printed) << c.megabytes;
    EXPECT_EQ(g_search.m_hashSize, c.entries) << c.megabytes;
  }
  EXPECT_EQ(ResizeAndCapture(32, UCI), "");
  EXPECT_EQ(g_search.m_hashSize, 1398101u);
}

TEST_F(HashTableTest, ImpossibleSizeKeepsAWorkingTable) {
  ResizeAndCapture(2, UCI);
  const U64 before = g_search.m_hashSize;
  ResizeAndCapture(1e30, UCI);
  EXPECT_EQ(g_search.m_hashSize, before);
  RecordHash(1234, 3, 55, HASH_EXACT, 0);
  bool found = false;
  const HashEntry* e = ProbeHash(found);
  EXPECT_TRUE(found);
  EXPECT_EQ(e->move, 1234u);
}

TEST_F(HashTableTest, NewTableIsEmptyAndClearHashEmptiesIt) {
  RecordHash(1234, 3, 55, HASH_EXACT, 0);
  bool found = false;
  ProbeHash(found);
  EXPECT_TRUE(found);
  ClearHash();
  ProbeHash(found);
  EXPECT_FALSE(found);
  RecordHash(1234, 3, 55, HASH_EXACT, 0);
  ResizeAndCapture(1, UCI);
  ProbeHash(found);
  EXPECT_FALSE(found);
}

TEST(HashScores, MateScoresAreStoredRelativeToTheNode) {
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
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreToHash(c.score, c.ply), c.stored) << c.score << " at ply " << c.ply;
    EXPECT_EQ(ScoreFromHash(c.stored, c.ply), c.score) << c.stored << " at ply " << c.ply;
  }
  // The same entry read at another ply gives the distance from there.
  EXPECT_EQ(ScoreFromHash(32767, 2), 32765);
}

TEST_F(HashTableTest, StoreAndProbeUseTheCorrectedScore) {
  RecordHash(777, 6, 32763, HASH_EXACT, 4);
  bool found = false;
  const HashEntry* e = ProbeHash(found);
  ASSERT_TRUE(found);
  EXPECT_EQ(e->score, 32767);
  EXPECT_EQ(e->depth, 6);
  EXPECT_EQ(e->move, 777u);
  EXPECT_EQ(e->flags, HASH_EXACT | g_search.m_hashAge);
  EXPECT_EQ(e->key, g_search.m_pos.PositionKey());
  EXPECT_EQ(ScoreFromHash(e->score, 2), 32765);
}

TEST_F(HashTableTest, NegativeDepthIsKeptAsSigned) {
  RecordHash(1, -1, 0, HASH_ALPHA, 5);
  bool found = false;
  const HashEntry* e = ProbeHash(found);
  ASSERT_TRUE(found);
  EXPECT_EQ(e->depth, -1);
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
    ClearHash();
    RecordHash(100, c.oldDepth, 10, c.oldType, 0);
    if (c.newAge) NewSearchAge();
    RecordHash(200, c.newDepth, 20, c.newType, 0);
    bool found = false;
    const HashEntry* e = ProbeHash(found);
    ASSERT_TRUE(found);
    const bool replaced = e->move == 200u;
    EXPECT_EQ(replaced, c.replaced) << "old type " << c.oldType << " depth " << c.oldDepth << ", new type "
                                    << c.newType << " depth " << c.newDepth << (c.newAge ? ", new age" : "");
    if (replaced) {
      EXPECT_EQ(e->flags, c.newType | g_search.m_hashAge);
      EXPECT_EQ(e->depth, c.newDepth);
      EXPECT_EQ(e->score, 20);
    } else {
      EXPECT_EQ(e->score, 10);
    }
  }
}

TEST_F(HashTableTest, EmptySlotIsAlwaysWritten) {
  // An empty slot carries age 0, the same as a fresh engine's age.
  g_search.m_hashAge = 0;
  RecordHash(300, -1, 5, HASH_ALPHA, 0);
  bool found = false;
  EXPECT_EQ(ProbeHash(found)->move, 300u);
  EXPECT_TRUE(found);
}

TEST_F(HashTableTest, AnotherPositionInTheSlotIsReplacedByTheSameRule) {
  ResizeAndCapture(0, UCI);  // one slot for every position
  ASSERT_EQ(g_search.m_hashSize, 1u);
  RecordHash(100, 5, 10, HASH_EXACT, 0);
  ASSERT_TRUE(g_search.m_pos.ReadFEN(FEN_B));
  RecordHash(200, 9, 20, HASH_BETA, 0);  // kept out by the deeper exact entry
  bool found = true;
  const HashEntry* e = ProbeHash(found);
  EXPECT_FALSE(found);
  EXPECT_EQ(e->move, 100u);
  RecordHash(300, 1, 30, HASH_EXACT, 0);
  EXPECT_EQ(e->move, 100u);  // shallower exact: kept
  RecordHash(400, 5, 40, HASH_EXACT, 0);
  ProbeHash(found);
  EXPECT_TRUE(found);
  EXPECT_EQ(e->move, 400u);
}

TEST_F(HashTableTest, CastlingRightsAndEnPassantSquareSeparateEntries) {
  const char* fens[] = {
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1",
  };
  for (int i = 0; i < 4; i += 2) {
    ClearHash();
    ASSERT_TRUE(g_search.m_pos.ReadFEN(fens[i]));
    const U64 boardKey = g_search.m_pos.m_hashKey;
    RecordHash(100, 5, 10, HASH_EXACT, 0);
    ASSERT_TRUE(g_search.m_pos.ReadFEN(fens[i + 1]));
    EXPECT_EQ(g_search.m_pos.m_hashKey, boardKey) << fens[i + 1];
    bool found = true;
    ProbeHash(found);
    EXPECT_FALSE(found) << fens[i + 1];
  }
}

}  // namespace

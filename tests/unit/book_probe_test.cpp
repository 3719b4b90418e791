// Book moves of a position: candidates and their shares, the listing and its
// cut, and the weighted random choice with exactly one draw per probe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "board/random.h"
#include "book/book.h"
#include "test_support.h"

namespace {

// Plays the moves (space-separated text) on pos.
void Play(Position& pos, const std::string& moves) {
  size_t at = 0;
  while (at < moves.size()) {
    size_t end = moves.find(' ', at);
    if (end == std::string::npos) end = moves.size();
    std::string move = moves.substr(at, end - at);
    Move mv = ParseMove(move.c_str(), pos);
    ASSERT_NE(mv, 0u) << move;
    ASSERT_TRUE(pos.MakeMove(mv)) << move;
    at = end + 1;
  }
}

Position Start() {
  InitBoardForTests();
  Position pos;
  pos.SetStartPosition();
  return pos;
}

U64 KeyAfter(const std::string& moves) {
  Position pos = Start();
  Play(pos, moves);
  return pos.PositionKey();
}

struct Probe {
  Move move;
  std::string listing;
};

Probe DoProbe(const Position& pos) {
  char listing[256];
  std::memset(listing, 'x', sizeof listing);
  Move mv = BookProbe(pos, listing);
  return {mv, listing};
}

// The generator state after n draws of Random64 from state.
uint32_t StateAfterDraws(uint32_t state, int n) {
  uint32_t saved = g_randomState;
  g_randomState = state;
  for (int i = 0; i < n; ++i) Random64();
  uint32_t after = g_randomState;
  g_randomState = saved;
  return after;
}

// A book with e4 seen 3 times and d4 once after the initial position.
void BookE4ThreeD4One() {
  BookClear();
  g_book[KeyAfter("e4")] = 3;
  g_book[KeyAfter("d4")] = 1;
}

class BookProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { InitBoardForTests(); }
};

}  // namespace

TEST_F(BookProbeTest, SingleLineAlwaysGivesItsMove) {
  BookClear();
  g_book[KeyAfter("e4")] += 1;
  g_book[KeyAfter("e4 e5")] += 1;
  Position pos = Start();
  for (uint32_t seed : {1u, 2u, 99u, 123456789u}) {
    g_randomState = seed;
    Probe probe = DoProbe(pos);
    EXPECT_EQ(Coord(probe.move), "e2e4");
    EXPECT_EQ(probe.listing, "e4 100%");
  }
  Play(pos, "e4");
  EXPECT_EQ(DoProbe(pos).listing, "e5 100%");
}

TEST_F(BookProbeTest, ListingIsSortedByCountWithTruncatedShares) {
  BookE4ThreeD4One();
  EXPECT_EQ(DoProbe(Start()).listing, "e4 75%, d4 25%");

  BookClear();
  g_book[KeyAfter("Nf3")] = 1;
  g_book[KeyAfter("d4")] = 2;
  g_book[KeyAfter("c4")] = 3;
  EXPECT_EQ(DoProbe(Start()).listing, "c4 50%, d4 33%, Nf3 16%");
}

TEST_F(BookProbeTest, NoBookMoveGivesZeroAndEmptyTextWithoutADraw) {
  struct Case {
    const char* what;
    void (*setUp)();
  };
  const Case cases[] = {
      {"position absent, its child present",
       [] {
         g_book.clear();
         g_book[KeyAfter("e4")] = 5;
       }},
      {"children with count 0 or negative",
       [] {
         BookClear();
         g_book[KeyAfter("e4")] = 0;
         g_book[KeyAfter("d4")] = -3;
       }},
      {"only the position itself", [] { BookClear(); }},
  };
  for (const Case& c : cases) {
    c.setUp();
    g_randomState = 777;
    Probe probe = DoProbe(Start());
    EXPECT_EQ(probe.move, 0u) << c.what;
    EXPECT_EQ(probe.listing, "") << c.what;
    EXPECT_EQ(g_randomState, 777u) << c.what;
  }
}

TEST_F(BookProbeTest, PositionWithCountZeroStillOffersItsChildren) {
  BookClear();
  g_book[KeyAfter("e4")] = 0;
  g_book[KeyAfter("e4 c5")] = 2;
  Position pos = Start();
  Play(pos, "e4");
  EXPECT_EQ(DoProbe(pos).listing, "c5 100%");
  // A count of 0 keeps e4 out of the start position's choices.
  EXPECT_EQ(DoProbe(Start()).move, 0u);
}

TEST_F(BookProbeTest, ChoiceFollowsTheOneDrawModuloTheSum) {
  BookE4ThreeD4One();
  const Position start = Start();
  int d4 = 0;
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    g_randomState = seed;
    U64 r = Random64() % 4;  // what the probe will draw
    g_randomState = seed;
    Move mv = DoProbe(start).move;
    EXPECT_EQ(Coord(mv), r < 3 ? "e2e4" : "d2d4") << seed;
    EXPECT_EQ(g_randomState, StateAfterDraws(seed, 1)) << seed;
    d4 += Coord(mv) == "d2d4";
  }
  EXPECT_GT(d4, 0);
}

TEST_F(BookProbeTest, WeightedChoiceFrequencies) {
  // Counts 3 and 1; n probes from one seeded run of the generator. The bound
  // of 5.5 standard deviations is exceeded by a fair choice with probability
  // below one in ten million.
  BookE4ThreeD4One();
  const Position start = Start();
  const int n = 40000;
  g_randomState = 20110801;
  int d4 = 0;
  for (int i = 0; i < n; ++i) d4 += Coord(DoProbe(start).move) == "d2d4";
  EXPECT_EQ(g_randomState, StateAfterDraws(20110801, n));
  const double expected = n * 0.25, sigma = std::sqrt(n * 0.25 * 0.75);
  EXPECT_LT(std::fabs(d4 - expected), 5.5 * sigma) << d4;

  // A rare candidate (1 in 101) is still chosen now and then.
  BookClear();
  g_book[KeyAfter("e4")] = 100;
  g_book[KeyAfter("a3")] = 1;
  int a3 = 0;
  for (int i = 0; i < n; ++i) a3 += Coord(DoProbe(start).move) == "a2a3";
  const double rareExpected = n / 101.0, rareSigma = std::sqrt(n * (1 / 101.0) * (100 / 101.0));
  EXPECT_LT(std::fabs(a3 - rareExpected), 5.5 * rareSigma) << a3;
}

TEST_F(BookProbeTest, LongListingIsCutAfterTheLastWholeEntry) {
  // Four queens and more: far too many book moves for 255 characters.
  Position pos = PositionFromFen("3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1K1R/1R6 w - - 0 1");
  g_book.clear();
  g_book[pos.PositionKey()] = 1;
  MoveList list;
  pos.GenerateAll(list);
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    if (!pos.MakeMove(mv)) continue;
    g_book[pos.PositionKey()] = 1;
    pos.UndoMove();
    ++legal;
  }
  ASSERT_GT(legal, 60);
  g_randomState = 5;
  Probe probe = DoProbe(pos);
  EXPECT_NE(probe.move, 0u);
  EXPECT_EQ(g_randomState, StateAfterDraws(5, 1));
  const std::string& text = probe.listing;
  ASSERT_LE(text.size(), 255u);
  EXPECT_GT(text.size(), 255u - 16) << "cut too early";
  // Whole entries "SAN 0%" separated by ", ", the last one complete.
  std::string entry = " " + std::to_string(100 / legal) + "%";
  EXPECT_EQ(text.substr(text.size() - entry.size()), entry);
  size_t at = 0;
  int entries = 0;
  while (at < text.size()) {
    size_t end = text.find(", ", at);
    if (end == std::string::npos) end = text.size();
    std::string one = text.substr(at, end - at);
    EXPECT_EQ(one.substr(one.size() - entry.size()), entry) << one;
    ++entries;
    at = end + 2;
  }
  EXPECT_LT(entries, legal);
}

TEST_F(BookProbeTest, WorksOnACopyWithTheGameHistory) {
  BookClear();
  Position pos = Start();
  Play(pos, "e4 e5 Nf3");
  g_book[pos.PositionKey()] = 1;
  g_book[KeyAfter("e4 e5 Nf3 Nc6")] = 1;
  const std::string fenBefore = Fen(pos);
  Probe probe = DoProbe(pos);
  EXPECT_EQ(Coord(probe.move), "b8c6");
  EXPECT_EQ(Fen(pos), fenBefore);
  EXPECT_EQ(g_bookPos.m_undoCount, 3);
  EXPECT_EQ(Fen(g_bookPos), fenBefore);
}

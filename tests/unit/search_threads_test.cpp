// Several search workers sharing one table: fixed-depth searches with four
// threads, the pool between searches, and table slots torn by two writers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "search/search.h"
#include "search/search_core.h"

namespace {

// Emulated and sanitized builds search less deep.
#ifdef VELTA_SLOW_BUILD
const int LESS = 2;
#else
const int LESS = 0;
#endif

std::vector<std::string> BenchPositions() {
  std::ifstream in(VELTA_TEST_DATA "/bench.epd");
  std::vector<std::string> positions;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) positions.push_back(line);
  return positions;
}

bool IsLegal(Position pos, Move move) {
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i)
    if (list.entries[i].move == move) return pos.MakeMove(move);
  return false;
}

class SearchThreads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitBoardTables();
    InitHashKeys();
    InitEvalTables();
  }

  void SetUp() override {
#ifdef VELTA_NO_THREADS
    GTEST_SKIP() << "the emulator cannot start threads";
#endif
    m_engine = new SearchEngine;
    InitSearchEngine(*m_engine);
    SetHashSize(m_engine->m_shared.m_table, 4);
  }

  void TearDown() override {
    if (!m_engine) return;
    SetThreads(*m_engine, 1);
    std::free(m_engine->m_shared.m_table.m_entries);
    delete m_engine;
  }

  // A thinking search of fen to the given depth; returns the move to play.
  Move SearchToDepth(const std::string& fen, int depth, bool& played) {
    Position root;
    EXPECT_TRUE(root.ReadFEN(fen.c_str())) << fen;
    SearchLimits& limits = m_engine->m_shared.m_limits;
    limits = SearchLimits();
    limits.hardLimit = limits.softLimit = 0;
    limits.depthLimit = depth;
    StartSearch(*m_engine, root, THINK_POLICY, SearchHooks());
    played = RunSearch(*m_engine, THINK_POLICY);
    return MainWorker(*m_engine).m_bestPV.First();
  }

  SearchEngine* m_engine = nullptr;
};

TEST_F(SearchThreads, FourThreadsPlayALegalMoveInEveryBenchPosition) {
  ASSERT_EQ(SetThreads(*m_engine, 4), 4);
  const std::vector<std::string> positions = BenchPositions();
  ASSERT_EQ(positions.size(), 30u);
  for (const std::string& fen : positions) {
    bool played = false;
    const Move move = SearchToDepth(fen, 6 - LESS, played);
    EXPECT_TRUE(played) << fen;
    Position pos;
    pos.ReadFEN(fen.c_str());
    EXPECT_TRUE(IsLegal(pos, move)) << fen;
    // Every helper is parked again and its nodes are in the total.
    EXPECT_EQ(m_engine->m_pool.m_busy, 0) << fen;
    const SearchWorker& main = MainWorker(*m_engine);
    EXPECT_GT(TotalNodes(main), main.m_nodes) << fen;
  }
}

// The lines of a search with helpers, as the report hook sees them after each
// iteration: the depth and the main worker's line.
struct ShownLines {
  std::vector<std::pair<int, PVLine>> lines;
  static bool Record(SearchWorker& main, const IterationReport& report) {
    static_cast<ShownLines*>(main.m_shared->m_hooks.m_context)
        ->lines.push_back({report.depth, main.m_bestPV});
    return false;
  }
};

// The middlegame positions of the bench (both sides with a queen or two
// rooks and minor pieces left), searched with four threads: from depth 10 on
// every shown line is at least six moves long, unless the game ends in it,
// and every move of it is legal. Helpers fill the table, and the main
// worker's own line ends at their entries; it goes on from the table.
TEST_F(SearchThreads, FourThreadLinesGoOnThroughTableHits) {
  ASSERT_EQ(SetThreads(*m_engine, 4), 4);
  SetHashSize(m_engine->m_shared.m_table, 16);
  const int depth = 10 - LESS;
  int checked = 0;
  for (const std::string& fen : BenchPositions()) {
    Position root;
    ASSERT_TRUE(root.ReadFEN(fen.c_str())) << fen;
    if (root.m_pieceUnits[WHITE] < 20 || root.m_pieceUnits[BLACK] < 20) continue;
    SearchLimits& limits = m_engine->m_shared.m_limits;
    limits = SearchLimits();
    limits.hardLimit = limits.softLimit = 0;
    limits.depthLimit = depth;
    ShownLines shown;
    SearchHooks hooks;
    hooks.m_context = &shown;
    hooks.m_iteration = ShownLines::Record;
    StartSearch(*m_engine, root, THINK_POLICY, hooks);
    RunSearch(*m_engine, THINK_POLICY);
    for (const auto& entry : shown.lines) {
      if (entry.first < depth) continue;
      const PVLine& line = entry.second;
      Position pos = root;
      for (int i = 0; i < line.length; ++i) {
        ASSERT_TRUE(IsLegal(pos, line.moves[i])) << fen << " move " << i;
        pos.MakeMove(line.moves[i]);
      }
      MoveList list;
      pos.GenerateAll(list);
      bool gameGoesOn = false;
      for (int i = 0; i < list.count && !gameGoesOn; ++i)
        gameGoesOn = IsLegal(pos, list.entries[i].move);
      if (gameGoesOn) {
        EXPECT_GE(line.length, 6) << fen << " depth " << entry.first;
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 10);
}

TEST_F(SearchThreads, ThreadCountChangesBetweenSearches) {
  const std::string fen = BenchPositions().at(1);
  for (int threads : {3, 1, 8, 2}) {
    ASSERT_EQ(SetThreads(*m_engine, threads), threads);
    EXPECT_EQ(int(m_engine->m_pool.m_threads.size()), threads - 1);
    bool played = false;
    const Move move = SearchToDepth(fen, 5 - LESS, played);
    Position pos;
    pos.ReadFEN(fen.c_str());
    EXPECT_TRUE(played && IsLegal(pos, move)) << threads << " threads";
  }
  EXPECT_EQ(SetThreads(*m_engine, 0), 1);
  EXPECT_EQ(SetThreads(*m_engine, MAX_THREADS + 1), MAX_THREADS);
}

TEST_F(SearchThreads, OneThreadSearchesAsTheSingleThreadedEngine) {
  // The same search twice on a fresh table gives the same count: nothing of
  // a helper leaks into a one-thread search.
  const std::string fen = BenchPositions().at(3);
  U64 nodes[2];
  for (U64& n : nodes) {
    ClearHash(m_engine->m_shared.m_table);
    m_engine->m_shared.m_table.m_age = 0;
    bool played = false;
    SearchToDepth(fen, 7 - LESS, played);
    n = TotalNodes(MainWorker(*m_engine));
    SetThreads(*m_engine, 4);
    SearchToDepth(fen, 7 - LESS, played);
    SetThreads(*m_engine, 1);
  }
  EXPECT_EQ(nodes[0], nodes[1]);
}

TEST(HashTableSharing, SlotWithWordsOfTwoWritesIsNotTakenForEither) {
  TranspositionTable table;
  SetHashSize(table, 0.001);
  const U64 a = 0x123456789ABCDEF0ULL, b = a + table.m_size;  // the same slot
  RecordHash(table, a, 1234, 5, 77, HASH_EXACT, 0);
  HashEntry first = table.m_entries[b % table.m_size];
  // The second write belongs to a later search: of the same age, the exact
  // entry would keep the lower bound out of the slot.
  NewSearchAge(table);
  RecordHash(table, b, 4321, 9, -55, HASH_BETA, 0);
  HashHit hit;
  EXPECT_TRUE(ProbeHash(table, b, hit));
  EXPECT_EQ(hit.move, 4321u);
  // Each word of the first write in turn over the second.
  for (int word = 0; word < 3; ++word) {
    HashEntry torn = table.m_entries[b % table.m_size];
    if (word == 0) torn.m_check = first.m_check;
    if (word == 1) torn.m_data = first.m_data;
    if (word == 2) torn.m_meta = first.m_meta;
    table.m_entries[b % table.m_size] = torn;
    EXPECT_FALSE(ProbeHash(table, a, hit)) << "word " << word;
    EXPECT_FALSE(ProbeHash(table, b, hit)) << "word " << word;
    RecordHash(table, b, 4321, 9, -55, HASH_BETA, 0);
  }
  std::free(table.m_entries);
}

// The notes of positions in progress: a marked key is found until it is
// unmarked, keys of other sets do not meet it, and a full set gives up its
// first way and keeps the rest.
TEST(PositionsInProgress, MarksHoldUntilUnmarkedAndAFullSetGivesUpItsFirstWay) {
  SharedSearch* shared = new SharedSearch;
  ClearInProgress(*shared);
  const U64 key = 0x9E3779B97F4A7C15ULL;
  auto sameSet = [&](int i) { return key + U64(i) * IN_PROGRESS_SETS; };
  EXPECT_FALSE(InProgress(*shared, key));
  for (int i = 0; i < IN_PROGRESS_WAYS; ++i) MarkInProgress(*shared, sameSet(i));
  for (int i = 0; i < IN_PROGRESS_WAYS; ++i) EXPECT_TRUE(InProgress(*shared, sameSet(i))) << i;
  EXPECT_FALSE(InProgress(*shared, key + 1));
  MarkInProgress(*shared, sameSet(IN_PROGRESS_WAYS));
  EXPECT_FALSE(InProgress(*shared, sameSet(0)));
  EXPECT_TRUE(InProgress(*shared, sameSet(IN_PROGRESS_WAYS)));
  EXPECT_TRUE(InProgress(*shared, sameSet(1)));
  UnmarkInProgress(*shared, sameSet(1));
  EXPECT_FALSE(InProgress(*shared, sameSet(1)));
  // A mark takes the freed way; the others stay.
  MarkInProgress(*shared, sameSet(1));
  for (int i = 1; i <= IN_PROGRESS_WAYS; ++i) EXPECT_TRUE(InProgress(*shared, sameSet(i))) << i;
  ClearInProgress(*shared);
  EXPECT_FALSE(InProgress(*shared, sameSet(2)));
  delete shared;
}

}  // namespace

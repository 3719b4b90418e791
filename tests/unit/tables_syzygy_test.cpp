// The endgame tables: what loading says about folders and damaged files,
// values of known positions, the ranking of root moves, and probes from
// several threads. The values of random positions are checked against
// Fathom in tests/reference. The tables are the 3-piece ones kept with the
// tests; the probes from several threads and one load use the larger set
// too where it is at hand.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "platform/files.h"
#include "tables/syzygy.h"
#include "tables_test_util.h"
#include "temp_files.h"

namespace {

struct LoadResult {
  int tables;
  std::vector<std::string> lines;
};

LoadResult Load(const std::string& paths) {
  LoadResult result;
  auto keep = [](void* context, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  };
  result.tables = LoadTables(paths.c_str(), keep, &result.lines);
  return result;
}

// WDL and DTZ of fen, or "no table".
std::string Probe(const char* fen) {
  static Position pos;
  if (!pos.ReadFEN(fen)) return "bad fen";
  int wdl = 0, dtz = 0;
  if (!ProbeWDL(pos, wdl) || !ProbeDTZ(pos, dtz)) return "no table";
  return "wdl " + std::to_string(wdl) + " dtz " + std::to_string(dtz);
}

class Tables : public TempFiles {
 protected:
  void SetUp() override {
    TempFiles::SetUp();
    m_data = SmallTablesFolder();
    ASSERT_EQ(ReadFileBytes(m_data + "/KQvK.rtbw").size(), 272u) << m_data;
  }
  void TearDown() override {
    UnloadTables();
    TempFiles::TearDown();
  }
  std::string Copy(const std::string& from, const std::string& to) {
    return Write(to, ReadFileBytes(m_data + "/" + from));
  }
  std::string m_data;
};

TEST_F(Tables, WithoutAPathNothingIsLoadedAndNothingIsCovered) {
  EXPECT_EQ(Load("").tables, 0);
  EXPECT_EQ(Load("<empty>").tables, 0);
  EXPECT_EQ(g_tbLargest, 0);
  EXPECT_EQ(Probe("8/8/8/4k3/8/8/8/KQ6 w - - 0 1"), "no table");
}

TEST_F(Tables, TheFolderLoadsWithOneLine) {
  LoadResult r = Load(m_data);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "syzygy: 5 tables, up to 3 pieces");
  EXPECT_EQ(r.tables, 5);
  EXPECT_EQ(g_tbLargest, 3);
  // The larger set, where it is at hand, loads as quietly.
  const std::string large = SyzygyDataFolder();
  if (large.empty()) return;
  r = Load(large);
  EXPECT_GE(r.tables, 35);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "syzygy: " + std::to_string(r.tables) + " tables, up to " +
                            std::to_string(g_tbLargest) + " pieces");
}

TEST_F(Tables, KnownPositions) {
  ASSERT_EQ(Load(m_data).tables, 5);
  struct Case {
    const char* fen;
    const char* expected;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "wdl 2 dtz 17"},
      {"8/8/8/4k3/8/8/8/KQ6 b - - 0 1", "wdl -2 dtz -18"},
      {"8/8/8/8/8/8/8/K1k5 w - - 0 1", "wdl 0 dtz 0"},      // two kings
      {"8/8/8/4k3/8/8/8/KB6 w - - 0 1", "wdl 0 dtz 0"},     // a lone bishop
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "wdl -2 dtz -1"},  // mated
      {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", "wdl 0 dtz 0"},     // stalemate
      {"8/8/8/8/4k3/8/1q6/K7 w - - 0 1", "wdl 0 dtz 0"},    // the queen is taken
      {"8/8/8/8/8/8/1q6/K1k5 w - - 0 1", "wdl -2 dtz -1"},  // mated
      // Castling rights and too many pieces are not in the tables.
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "no table"},
      {"4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1", "no table"},
  };
  for (const Case& c : cases) EXPECT_EQ(Probe(c.fen), c.expected) << c.fen;
}

TEST_F(Tables, BadFoldersAndFilesGiveOneLineEachAndAreSkipped) {
  const std::string kqk = ReadFileBytes(m_data + "/KQvK.rtbw");
  const std::string krk = ReadFileBytes(m_data + "/KRvK.rtbw");
  ASSERT_GT(kqk.size(), 200u);
  std::string badMagic = kqk;
  badMagic[0] ^= 0x55;
  std::string badHeader = kqk;
  for (size_t i = 5; i < 24; ++i) badHeader[i] = char(0xEE);
  struct Case {
    const char* what;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"empty", "", "wrong size"},
      {"cut", kqk.substr(0, kqk.size() / 2), "wrong size"},
      {"cut to a plausible size", kqk.substr(0, 80), "KQvK.rtbw skipped"},
      {"bad magic", badMagic, "bad magic"},
      {"damaged header", badHeader, "KQvK.rtbw skipped"},
      {"another table's data", krk, "pieces of another table"},
      {"another format", ReadFileBytes(m_data + "/KQvK.rtbz"), "bad magic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Path("set");
    mkdir(folder.c_str(), 0700);
    const std::string bad = Write("set/KQvK.rtbw", c.bytes);
    Write("set/KRvK.rtbw", krk);
    Write("set/README.txt", "not a table");
    const LoadResult r = Load(folder);
    EXPECT_EQ(r.tables, 1);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].find("syzygy: " + bad + " skipped: "), 0u) << r.lines[0];
    EXPECT_NE(r.lines[0].find(c.said), std::string::npos) << r.lines[0];
    EXPECT_EQ(r.lines[1], "syzygy: 1 tables, up to 3 pieces");
    // The good table answers, the skipped one does not (a WDL file without
    // DTZ gives no DTZ either).
    EXPECT_EQ(Probe("8/8/8/4k3/8/8/8/KQ6 w - - 0 1"), "no table");
    static Position pos;
    pos.ReadFEN("8/8/8/4k3/8/8/8/KR6 w - - 0 1");
    int wdl = 0;
    EXPECT_TRUE(ProbeWDL(pos, wdl));
    EXPECT_EQ(wdl, TB_WIN);
    UnloadTables();
    unlink(bad.c_str());
  }

  const LoadResult r = Load(m_dir + "/missing" + FolderListSeparator() + m_dir);
  EXPECT_EQ(r.tables, 0);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0], "syzygy: no folder " + m_dir + "/missing");
  EXPECT_EQ(r.lines[1].find("syzygy: no tables in " + m_dir), 0u);
  EXPECT_EQ(r.lines[2], "syzygy: 0 tables, up to 0 pieces");
}

// Root moves: the win is kept (a mate first), a move that gives the queen
// away ranks as the draw it is, and late in the fifty moves a slow win is no
// sure win any more.
TEST_F(Tables, RootMovesRankByResultAndDistance) {
  ASSERT_EQ(Load(m_data).tables, 5);
  static Position pos;
  struct Case {
    const char* fen;
    const char* move;
    int low, high;  // its rank
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "b1b2", TB_RANK_WIN, 1000},
      {"8/8/8/4k3/8/8/3Q4/K7 w - - 0 1", "d2d5", 0, 0},       // taken by the king
      {"k7/8/1QK5/8/8/8/8/8 w - - 0 1", "b6b7", 999, 999},    // mate
      {"k7/8/1QK5/8/8/8/8/8 w - - 0 1", "c6c7", 0, 0},        // stalemate
      {"8/8/8/4k3/8/8/8/KQ6 w - - 90 1", "a1a2", -999, 999},  // too slow now
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    ASSERT_TRUE(pos.ReadFEN(c.fen));
    const Move m = ParseMove(c.move, pos);
    ASSERT_NE(m, 0u);
    int rank = 12345;
    ASSERT_TRUE(RankRootMoves(pos, &m, 1, true, &rank));
    EXPECT_GE(rank, c.low);
    EXPECT_LE(rank, c.high);
  }
  // Without the fifty-move rule the slow win is still a win.
  ASSERT_TRUE(pos.ReadFEN("8/8/8/4k3/8/8/8/KQ6 w - - 90 1"));
  const Move m = ParseMove("a1a2", pos);
  int rank = 0;
  ASSERT_TRUE(RankRootMoves(pos, &m, 1, false, &rank));
  EXPECT_GE(rank, TB_RANK_WIN);
}

// Probes from three threads at once give the values of one thread (the
// suite name puts it among the thread-sanitizer stage's tests): every table
// of up to four pieces of the larger set where it is at hand, else the five
// of three pieces.
using TablesThreads = Tables;
TEST_F(TablesThreads, ProbeAtTheSameTime) {
  const std::string folder = EveryTableFolder();
  ASSERT_GE(Load(folder).tables, 5);
  std::mt19937 rng(7);
  std::vector<std::string> fens;
  for (const std::string& name : TableNames(folder, 4))
    for (int i = 0; i < 20; ++i) fens.push_back(RandomTableFen(name, rng, i & 1, i & 2));
  std::vector<int> expected;
  static Position pos;
  for (const std::string& fen : fens) {
    pos.ReadFEN(fen.c_str());
    int wdl = 9, dtz = 9999;
    ASSERT_TRUE(ProbeWDL(pos, wdl) && ProbeDTZ(pos, dtz)) << fen;
    expected.push_back(wdl * 10000 + dtz);
  }
  std::vector<int> wrong(3, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      std::unique_ptr<Position> own(new Position);
      for (int round = 0; round < 5; ++round)
        for (size_t i = 0; i < fens.size(); ++i) {
          own->ReadFEN(fens[(i + size_t(t) * 97) % fens.size()].c_str());
          int wdl = 9, dtz = 9999;
          if (!ProbeWDL(*own, wdl) || !ProbeDTZ(*own, dtz) ||
              wdl * 10000 + dtz != expected[(i + size_t(t) * 97) % fens.size()])
            wrong[size_t(t)] += 1;
        }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(3, 0));
}

}  // namespace

// The endgame tables through the program: loading through each interface,
// the console's tb, and searches from positions in the tables (table
// scores, tbhits, a move that keeps the win). Skipped without the table
// folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

std::string DataFolder() {
  const char* env = getenv("VELTA_SYZYGY_DATA");
  const std::string folder = env ? env : VELTA_SYZYGY_DATA;
  FILE* f = fopen((folder + "/KQvK.rtbw").c_str(), "rb");
  if (!f) return "";
  fclose(f);
  return folder;
}

TEST(TablesSearch, UciLoadsSearchesWithTableScoresAndKeepsTheWin) {
  const std::string folder = DataFolder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy table folder";
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  // Without tables the info lines have no tbhits.
  s.Send("position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1");
  std::string text = s.Command("go depth 3", "bestmove ");
  EXPECT_EQ(text.find("tbhits"), std::string::npos) << text;
  s.ReadUntil("\n");

  s.Send("setoption name SyzygyPath value /nonexistent:" + folder);
  const std::string loaded = Sync(s);
  EXPECT_EQ(Count(loaded, "\n"), 2) << loaded;
  EXPECT_NE(loaded.find("info string syzygy: no folder /nonexistent\n"), std::string::npos);
  EXPECT_NE(loaded.find("info string syzygy: "), std::string::npos);
  EXPECT_NE(loaded.find(" tables, up to "), std::string::npos) << loaded;

  // Queen and king against king: a table win at once, with tbhits; the
  // move played keeps the queen.
  s.Send("position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1");
  text = s.Command("go depth 6", "bestmove ");
  text += s.ReadUntil("\n");
  EXPECT_NE(text.find("score cp 19999"), std::string::npos) << text;
  EXPECT_NE(text.find(" tbhits "), std::string::npos) << text;
  // Every winning move shows the same score; the line shown is still the
  // one played.
  const size_t pv = text.rfind(" pv ");
  const size_t best = text.rfind("bestmove ");
  ASSERT_NE(pv, std::string::npos);
  ASSERT_NE(best, std::string::npos);
  EXPECT_EQ(text.substr(pv + 4, 4), text.substr(best + 9, 4)) << text;
  // Fifty-move counter at 98: only a mate wins in time.
  s.Send("position fen k7/2K5/8/8/8/8/8/1Q6 w - - 98 100");
  text = s.Command("go depth 5", "bestmove ");
  text += s.ReadUntil("\n");
  EXPECT_NE(text.find("score mate 1 "), std::string::npos) << text;
  // A drawn position shows a draw.
  s.Send("position fen 8/8/8/3rk3/8/8/8/KR6 w - - 0 1");
  text = s.Command("go depth 5", "bestmove ");
  text += s.ReadUntil("\n");
  EXPECT_NE(text.find("score cp 0 "), std::string::npos) << text;
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// A result the tables prove shows certain win, draw and loss figures, as a
// mate does: a draw at a root in the tables is 0/1000/0 whatever the move
// number, and a table win that the search reaches below a root outside
// them is 1000/0/0 even late in a game, where the model would hedge.
TEST(TablesSearch, ResultsTheTablesProveShowCertainWinDrawLoss) {
  const std::string folder = DataFolder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy table folder";
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name SyzygyPath value " + folder);
  s.Send("setoption name UCI_ShowWDL value true");
  Sync(s);
  const struct {
    const char* fen;
    const char* score;  // with its figures, in the last line
  } cases[] = {
      // Philidor's position, Black to move: a draw.
      {"4k3/8/r7/4PK2/8/8/8/7R b - - 0 1", "score cp 0 wdl 0 1000 0 "},
      // King and pawn against king, the defender holding the opposition.
      {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", "score cp 0 wdl 0 1000 0 "},
      {"8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "score cp 19999 wdl 1000 0 0 "},
      {"8/8/8/4k3/8/8/8/KQ6 b - - 0 1", "score cp -19999 wdl 0 0 1000 "},
      // Five pieces, no table: the queen takes the knight into one.
      {"6k1/8/8/8/3n4/8/8/3QK2R w - - 0 150", "score cp 19999 wdl 1000 0 0 "},
  };
  for (const auto& c : cases) {
    s.Send(std::string("position fen ") + c.fen);
    std::string text = s.Command("go depth 5", "bestmove ");
    text += s.ReadUntil("\n");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    std::string last;
    for (const std::string& line : Lines(text))
      if (line.rfind("info multipv ", 0) == 0) last = line;
    EXPECT_NE(last.find(c.score), std::string::npos) << c.fen << "\n" << text;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

// The three table settings reach the search: with a probe limit below the
// position's pieces nothing is probed, with a probe depth beyond the search
// no node below the root probes (the root is still ranked), and with the
// fifty-move rule off a win the counter spoils is a win again.
TEST(TablesSearch, ProbeLimitProbeDepthAndFiftyMoveRuleReachTheSearch) {
  const std::string folder = DataFolder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy table folder";
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name SyzygyPath value " + folder);
  Sync(s);
  const char* const kqk = "8/8/8/4k3/8/8/8/KQ6 w - - 0 1";
  const char* const spoiled = "8/8/8/4k3/8/8/8/KQ6 w - - 90 100";     // 17 plies to convert
  const char* const capture = "6k1/8/8/8/3n4/8/8/3QK2R w - - 0 150";  // Qxd4 into the tables
  const struct {
    const char* option;
    const char* fen;
    bool tableScore;  // the last line shows cp 19999
    bool probes;      // tbhits above 0
  } cases[] = {
      {"SyzygyProbeLimit value 0", kqk, false, false},
      {"SyzygyProbeLimit value 0", capture, false, false},
      {"SyzygyProbeLimit value 4", kqk, true, true},
      {"SyzygyProbeLimit value 4", capture, true, true},
      {"SyzygyProbeDepth value 100", kqk, true, true},
      {"SyzygyProbeDepth value 100", capture, false, false},
      {"SyzygyProbeDepth value 1", capture, true, true},
      {"Syzygy50MoveRule value true", spoiled, false, true},
      {"Syzygy50MoveRule value false", spoiled, true, true},
  };
  for (const auto& c : cases) {
    s.Send(std::string("setoption name ") + c.option);
    s.Send("ucinewgame");  // no scores of the last search in the table
    s.Send(std::string("position fen ") + c.fen);
    std::string text = s.Command("go depth 5", "bestmove ");
    text += s.ReadUntil("\n");
    ASSERT_TRUE(s.Ok()) << s.Failure();
    std::string last;
    for (const std::string& line : Lines(text))
      if (line.rfind("info multipv ", 0) == 0) last = line;
    EXPECT_EQ(last.find(" score cp 19999 ") != std::string::npos, c.tableScore)
        << c.option << ", " << c.fen << "\n"
        << text;
    EXPECT_EQ(Field(last, "tbhits") > 0, c.probes) << c.option << ", " << c.fen << "\n" << text;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TablesSearch, VeltaIniNamesTheFolders) {
  const std::string folder = DataFolder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy table folder";
  EngineSession s({{"Velta.ini", "SyzygyPath " + folder + ":/nonexistent\n"}});
  const std::string text = s.ReadUntil(PROMPT);
  EXPECT_NE(text.find("syzygy: no folder /nonexistent\nsyzygy: "), std::string::npos) << text;
  EXPECT_NE(text.find(" tables, up to "), std::string::npos) << text;
  s.Command("setboard 8/8/8/4k3/8/8/8/KQ6 w - - 0 1", PROMPT);
  EXPECT_EQ(s.Command("tb", PROMPT), std::string("wdl 2 dtz 17\n") + PROMPT);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TablesSearch, ConsoleAndXboardLoadAndTbProbesTheGamePosition) {
  const std::string folder = DataFolder();
  if (folder.empty()) GTEST_SKIP() << "no Syzygy table folder";
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  EXPECT_EQ(s.Command("tb", PROMPT), std::string("no table\n") + PROMPT);
  std::string text = s.Command("egtpath syzygy " + folder, PROMPT);
  EXPECT_EQ(text.find("syzygy: "), 0u) << text;
  s.Command("setboard 8/8/8/4k3/8/8/8/KQ6 w - - 0 1", PROMPT);
  EXPECT_EQ(s.Command("tb", PROMPT), std::string("wdl 2 dtz 17\n") + PROMPT);
  s.Command("setboard 8/8/8/4k3/8/8/8/KQ6 b - - 0 1", "Black(1): ");
  EXPECT_EQ(s.Command("tb", "Black(1): "), "wdl -2 dtz -18\nBlack(1): ");
  s.Command("setboard 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", PROMPT);
  EXPECT_EQ(s.Command("tb", PROMPT), std::string("no table\n") + PROMPT);
  // egtpath of another kind of table changes nothing.
  EXPECT_EQ(s.Command("egtpath gaviota /tmp", PROMPT), PROMPT);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace

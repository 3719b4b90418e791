// The endgame tables through the program: loading through each interface,
// lists of folders as the program's system writes them, the console's tb,
// searches from positions in the tables (table scores, tbhits, a move that
// keeps the win), and loading when memory has run out. The tables are the
// 3-piece ones kept with the tests.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "transcript/protocol_helpers.h"

using namespace protocol;

namespace {

std::string DataFolder() { return EngineSession::DataFile("syzygy3"); }

// The larger set (../shared/data/syzygy, or $VELTA_SYZYGY_DATA), for the
// positions of five pieces; "" when it is not at hand.
std::string LargeDataFolder() {
  const char* env = getenv("VELTA_SYZYGY_DATA");
  const std::string folder = env ? env : VELTA_SYZYGY_DATA;
  FILE* f = fopen((folder + "/KRPvKR.rtbw").c_str(), "rb");
  if (!f) return "";
  fclose(f);
  return folder;
}

// A folder as the program under test writes it, and the character between
// the folders of a list: the Windows program (under Wine, where drive Z: is
// the root folder) from a drive letter with ';' between folders, any other
// as it is with ':'.
#ifdef VELTA_WINDOWS_ENGINE
std::string EngineFolder(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}
const char LIST_SEPARATOR = ';';
#else
std::string EngineFolder(const std::string& path) { return path; }
const char LIST_SEPARATOR = ':';
#endif

// Searches fen to depth 5 and returns the last "info multipv" line; text
// gets the whole answer.
std::string LastLineAtDepth5(EngineSession& s, const char* fen, std::string& text) {
  s.Send(std::string("position fen ") + fen);
  text = s.Command("go depth 5", "bestmove ");
  text += s.ReadUntil("\n");
  std::string last;
  for (const std::string& line : Lines(text))
    if (line.rfind("info multipv ", 0) == 0) last = line;
  return last;
}

TEST(TablesSearch, UciLoadsSearchesWithTableScoresAndKeepsTheWin) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  // Without tables the info lines have no tbhits.
  s.Send("position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1");
  std::string text = s.Command("go depth 3", "bestmove ");
  EXPECT_EQ(text.find("tbhits"), std::string::npos) << text;
  s.ReadUntil("\n");

  s.Send("setoption name SyzygyPath value " + DataFolder());
  EXPECT_EQ(Sync(s), "info string syzygy: 5 tables, up to 3 pieces\n");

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
  // A bishop alone cannot win: the tables show the draw that the
  // evaluation's material count does not.
  s.Send("position fen 8/8/8/4k3/8/8/8/KB6 w - - 0 1");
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
  // Philidor's position needs KRPvKR, which only the larger set has.
  const std::string large = LargeDataFolder();
  const std::string folder = large.empty() ? DataFolder() : large;
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name SyzygyPath value " + folder);
  s.Send("setoption name UCI_ShowWDL value true");
  Sync(s);
  struct Case {
    const char* fen;
    const char* score;  // with its figures, in the last line
  };
  std::vector<Case> cases = {
      // King and pawn against king, the defender holding the opposition.
      {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", "score cp 0 wdl 0 1000 0 "},
      {"8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "score cp 19999 wdl 1000 0 0 "},
      {"8/8/8/4k3/8/8/8/KQ6 b - - 0 1", "score cp -19999 wdl 0 0 1000 "},
      // Four pieces, no table loaded for them: the queen takes the knight
      // into one.
      {"6k1/8/8/8/3n4/8/8/3QK3 w - - 0 150", "score cp 19999 wdl 1000 0 0 "},
  };
  // Philidor's position, Black to move: a draw.
  if (!large.empty())
    cases.push_back({"4k3/8/r7/4PK2/8/8/8/7R b - - 0 1", "score cp 0 wdl 0 1000 0 "});
  for (const auto& c : cases) {
    std::string text;
    const std::string last = LastLineAtDepth5(s, c.fen, text);
    ASSERT_TRUE(s.Ok()) << s.Failure();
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
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  s.Send("setoption name SyzygyPath value " + folder);
  Sync(s);
  const char* const kqk = "8/8/8/4k3/8/8/8/KQ6 w - - 0 1";
  const char* const spoiled = "8/8/8/4k3/8/8/8/KQ6 w - - 90 100";    // 17 plies to convert
  const char* const capture = "6k1/8/8/8/3n4/8/8/3QK3 w - - 0 150";  // Qxd4 into the tables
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
    std::string text;
    const std::string last = LastLineAtDepth5(s, c.fen, text);
    ASSERT_TRUE(s.Ok()) << s.Failure();
    EXPECT_EQ(last.find(" score cp 19999 ") != std::string::npos, c.tableScore)
        << c.option << ", " << c.fen << "\n"
        << text;
    EXPECT_EQ(Field(last, "tbhits") > 0, c.probes) << c.option << ", " << c.fen << "\n" << text;
  }
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TablesSearch, VeltaIniNamesTheFolders) {
  EngineSession s(SessionFiles(), EngineSession::DONT_START);
  s.WriteFile("Velta.ini", "SyzygyPath " + EngineFolder(DataFolder()) + LIST_SEPARATOR +
                               EngineFolder(s.Dir() + "/missing") + "\n");
  ASSERT_TRUE(s.Start()) << s.Failure();
  const std::string text = s.ReadUntil(PROMPT);
  EXPECT_NE(text.find("syzygy: no folder " + EngineFolder(s.Dir() + "/missing") +
                      "\nsyzygy: 5 tables, up to 3 pieces\n"),
            std::string::npos)
      << text;
  s.Command("setboard 8/8/8/4k3/8/8/8/KQ6 w - - 0 1", PROMPT);
  EXPECT_EQ(s.Command("tb", PROMPT), std::string("wdl 2 dtz 17\n") + PROMPT);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TablesSearch, ConsoleAndXboardLoadAndTbProbesTheGamePosition) {
  EngineSession s;
  ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
  EXPECT_EQ(s.Command("tb", PROMPT), std::string("no table\n") + PROMPT);
  std::string text = s.Command("egtpath syzygy " + DataFolder(), PROMPT);
  EXPECT_EQ(text, std::string("syzygy: 5 tables, up to 3 pieces\n") + PROMPT);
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

// A list of two folders, a missing one and the tables, as the program's
// system writes it: on Windows each from its drive letter ("Z:\...;Z:\..."),
// whose colon is no separator there.
TEST(TablesSearch, FolderListsAreSplitAsTheSystemWritesThem) {
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  const std::string missing = EngineFolder(s.Dir() + "/missing");
  const std::string list = missing + LIST_SEPARATOR + EngineFolder(DataFolder());
  const std::string noFolder = "syzygy: no folder " + missing + "\n";
  const std::string five = "syzygy: 5 tables, up to 3 pieces\n";
  s.Send("setoption name SyzygyPath value " + list);
  EXPECT_EQ(Sync(s), "info string " + noFolder + "info string " + five);
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);

  // The console's egtpath, and one folder alone.
  EngineSession console;
  ASSERT_TRUE(console.Expect(PROMPT)) << console.Failure();
  EXPECT_EQ(console.Command("egtpath syzygy " + list, PROMPT), noFolder + five + PROMPT);
  EXPECT_EQ(console.Command("egtpath syzygy " + EngineFolder(DataFolder()), PROMPT), five + PROMPT);
  console.Command("setboard 8/8/8/4k3/8/8/8/KR6 b - - 0 1", "Black(1): ");
  EXPECT_EQ(console.Command("tb", "Black(1): "), "wdl -2 dtz -30\nBlack(1): ");
  console.Send("quit");
  EXPECT_EQ(console.WaitExit(), 0);
}

// The address space the process has in use, in bytes (0 when unknown).
long long AddressSpaceInUse(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 7, "VmSize:") == 0) return std::atoll(line.c_str() + 7) * 1024;
  return 0;
}

bool LimitAddressSpace(pid_t pid, rlim_t bytes) {
  struct rlimit limit;
  if (prlimit(pid, RLIMIT_AS, nullptr, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0;
}

// With no address space left (as with ulimit -v and many threads), a thread,
// a table's record, a folder's listing, a mapping or a hash table that
// cannot be had gives one line, and the program goes on with what it has: it
// searches, and once memory is back it loads the tables and starts threads
// again.
TEST(TablesSearch, WithoutMemoryThreadsAndTablesThatCannotBeHadGiveALineEach) {
  if (EngineSession::SlowEngine())
    GTEST_SKIP() << "the limit is set on the engine's own process: not under an emulator, a "
                    "wrapper or a sanitizer";
  EngineSession s;
  ASSERT_TRUE(StartUci(s)) << s.Failure();
  // Many files named as tables (more records than spare memory holds), and
  // the real ones.
  ASSERT_EQ(mkdir((s.Dir() + "/many").c_str(), 0700), 0);
  const std::string letters = "PNBRQ";
  int files = 0;
  for (char a : letters)
    for (char b : letters)
      for (char c : letters)
        for (char d : letters) {
          s.WriteFile("many/K" + std::string{a, b, c} + "vK" + d + ".rtbw", std::string(80, '\0'));
          files += 1;
        }
  const std::string paths = s.Dir() + "/many" + LIST_SEPARATOR + DataFolder();
  // A search and a load first, so that the stack has grown as deep as they
  // need: with no address space left it could not grow.
  s.Send("setoption name SyzygyPath value " + paths);
  EXPECT_EQ(Count(Sync(s), "\n"), files + 1);
  s.Send("position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1");
  s.Command("go depth 8", "bestmove ");
  s.ReadUntil("\n");
  s.Send("setoption name SyzygyPath value <empty>");  // nothing to give back under the limit
  EXPECT_EQ(Sync(s), "");
  const long long inUse = AddressSpaceInUse(s.Pid());
  ASSERT_GT(inUse, 0);
  ASSERT_TRUE(LimitAddressSpace(s.Pid(), rlim_t(inUse)));

  s.Send("setoption name Threads value 256");
  EXPECT_EQ(Sync(s), "info string threads: only 1 of 256 could be started\n");
  EXPECT_EQ(s.ThreadCount(), 1);
  s.Send("setoption name SyzygyPath value " + paths);
  const std::vector<std::string> lines = Lines(Sync(s));
  ASSERT_TRUE(s.Ok()) << s.Failure();
  ASSERT_GE(lines.size(), 2u);
  ASSERT_LE(lines.size(), size_t(files + 10 + 1));
  std::set<std::string> named;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t skipped = line.find(" skipped: ");
    ASSERT_EQ(line.find("info string syzygy: "), 0u) << line;
    ASSERT_NE(skipped, std::string::npos) << line;
    const std::string why = line.substr(skipped + 10);
    EXPECT_TRUE(why == "no memory" || why == "cannot be mapped") << line;
    EXPECT_TRUE(named.insert(line.substr(20, skipped - 20)).second) << "named twice: " << line;
  }
  EXPECT_EQ(lines.back(), "info string syzygy: 0 tables, up to 0 pieces");
  s.Send("position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1");
  std::string text = s.Command("go depth 6", "bestmove ");
  EXPECT_EQ(text.find("tbhits"), std::string::npos) << text;
  s.ReadUntil("\n");
  // A larger hash table: the size kept is said (last, as it may give back
  // memory).
  s.Send("setoption name Hash value 64");
  EXPECT_EQ(Sync(s).find("info string hash: no memory for 64 MB, "), 0u);

  ASSERT_TRUE(LimitAddressSpace(s.Pid(), RLIM_INFINITY));
  s.Send("setoption name Hash value 64");
  EXPECT_EQ(Sync(s), "");
  s.Send("setoption name SyzygyPath value " + DataFolder());
  EXPECT_EQ(Sync(s), "info string syzygy: 5 tables, up to 3 pieces\n");
  s.Send("setoption name Threads value 4");
  EXPECT_EQ(Sync(s), "");
  text = s.Command("go depth 6", "bestmove ");
  EXPECT_NE(text.find(" tbhits "), std::string::npos) << text;
  s.ReadUntil("\n");
  s.Send("quit");
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace

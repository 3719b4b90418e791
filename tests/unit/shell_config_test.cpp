// Reading Velta.ini, the options its keys set, and the Elo rule of strength
// limiting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "search/limits.h"
#include "shell/config.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {

// Runs ReadIniFile on the given file contents in a temporary folder.
class IniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velta_ini_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    m_oldDir = cwd;
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
  }
  void TearDown() override {
    if (!m_oldDir.empty()) {
      EXPECT_EQ(chdir(m_oldDir.c_str()), 0);
    }
    unlink((m_dir + "/Velta.ini").c_str());
    rmdir(m_dir.c_str());
  }
  void Read(const std::string& text) {
    std::ofstream(m_dir + "/Velta.ini", std::ios::binary) << text;
    ReadIniFile();
  }
  std::string m_dir, m_oldDir;
};

}  // namespace

TEST_F(IniFile, MissingFileGivesDefaults) {
  g_iniCount = 5;
  ReadIniFile();
  EXPECT_EQ(g_iniCount, 0);
  EXPECT_EQ(IniGetInt("WriteLog", 0), 0);
  EXPECT_EQ(IniGetInt("UCI_Elo", 2500), 2500);
  EXPECT_DOUBLE_EQ(IniGetDouble("HashMB", 32), 32.0);
}

TEST_F(IniFile, FirstPairWinsAndKeysAreCaseSensitive) {
  Read("HashMB 8\nHashMB 64\nhashmb 1\n");
  EXPECT_DOUBLE_EQ(IniGetDouble("HashMB", 32), 8.0);
  EXPECT_DOUBLE_EQ(IniGetDouble("hashmb", 32), 1.0);
  EXPECT_DOUBLE_EQ(IniGetDouble("HASHMB", 32), 32.0);
}

TEST_F(IniFile, KeyWithoutValueIsIgnoredAndOverwritten) {
  Read("WriteLog\nUCI_Elo   2100   extra words\n");
  EXPECT_EQ(g_iniCount, 1);
  EXPECT_EQ(IniGetInt("WriteLog", 7), 7);
  EXPECT_EQ(IniGetInt("UCI_Elo", 0), 2100);
  EXPECT_STREQ(g_ini[0].key, "UCI_Elo");
}

TEST_F(IniFile, ValuesConvertLikeNumbers) {
  Read("WriteLog yes\nHashMB 0.5\nLimitKNPS -3x\n; comment\nUCI_Elo 2100\r\n");
  EXPECT_EQ(IniGetInt("WriteLog", 1), 0);
  EXPECT_DOUBLE_EQ(IniGetDouble("HashMB", 32), 0.5);
  EXPECT_EQ(IniGetInt("LimitKNPS", 9999), -3);
  EXPECT_STREQ(g_ini[3].key, ";");
  EXPECT_STREQ(g_ini[3].value, "comment");
  EXPECT_EQ(IniGetInt("UCI_Elo", 0), 2100);
}

TEST_F(IniFile, CarriageReturnsReadLikeLineFeeds) {
  Read("UCI_LimitStrength 1\r\nUCI_Elo 1800\r\nHashMB 16\r\n");
  EXPECT_EQ(IniGetInt("UCI_LimitStrength", 0), 1);
  EXPECT_EQ(IniGetInt("UCI_Elo", 0), 1800);
  EXPECT_DOUBLE_EQ(IniGetDouble("HashMB", 32), 16.0);
}

TEST_F(IniFile, LongLinesAndWordsAreCut) {
  // A 600-character line is read as 512 characters and then the rest as a
  // line of its own; each word keeps at most 256 characters.
  std::string key(300, 'k');
  std::string value(250, 'v');
  std::string rest = "Tail 5";
  std::string first = key + " " + value;   // 551 characters
  first.resize(512);                       // what the first read takes...
  std::string line = first + rest + "\n";  // ...and the rest of the line
  Read(line + "HashMB 4\n");
  ASSERT_EQ(g_iniCount, 3);
  EXPECT_EQ(std::string(g_ini[0].key), std::string(256, 'k'));
  EXPECT_EQ(std::string(g_ini[0].value), first.substr(301));
  EXPECT_EQ(IniGetInt("Tail", 0), 5);
  EXPECT_DOUBLE_EQ(IniGetDouble("HashMB", 32), 4.0);
}

TEST_F(IniFile, TextIsTheRestOfTheLine) {
  // A value with spaces (a file path): inner runs of spaces stay, trailing
  // spaces and a carriage return go; the word value is its first word.
  Read("BookFile   my  books/a b.bin  \r\nWriteLog 1\nAlone\n");
  ASSERT_NE(IniGetText("BookFile"), nullptr);
  EXPECT_STREQ(IniGetText("BookFile"), "my  books/a b.bin");
  EXPECT_STREQ(g_ini[0].value, "my");
  EXPECT_STREQ(IniGetText("WriteLog"), "1");
  EXPECT_EQ(IniGetText("Alone"), nullptr);
  EXPECT_EQ(IniGetText("Missing"), nullptr);
}

TEST_F(IniFile, TableKeepsTheFirst256Pairs) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
  Read(text);
  EXPECT_EQ(g_iniCount, INI_CAPACITY);
  EXPECT_EQ(IniGetInt("Key0", -1), 0);
  EXPECT_EQ(IniGetInt("Key255", -1), 255);
  EXPECT_EQ(IniGetInt("Key256", -1), -1);
  EXPECT_EQ(IniGetInt("Key299", -1), -1);
}

TEST_F(IniFile, BinaryBytesDoNotBreakTheReader) {
  std::string text = "HashMB 2\n";
  for (int i = 0; i < 2000; ++i) text += char((i * 37 + 11) % 256);
  text += "\nUCI_Elo 1500\n";
  Read(text);
  EXPECT_LE(g_iniCount, INI_CAPACITY);
  EXPECT_DOUBLE_EQ(IniGetDouble("HashMB", 32), 2.0);
  EXPECT_EQ(IniGetInt("UCI_Elo", 0), 1500);
}

TEST(EloToNodeRate, FollowsTheExponentialRule) {
  struct Case {
    int elo;
    int rate;
  };
  const Case cases[] = {{1200, 1124},    {2000, 112468},     {2100, 200000},
                        {2400, 1124682}, {2500, 2000000},    {2800, 11246826},
                        {-100000, 0},    {INT_MAX, INT_MAX}, {INT_MIN, 0}};
  for (const Case& c : cases) EXPECT_EQ(EloToNodeRate(c.elo), c.rate) << "Elo " << c.elo;
}

// From 1200 up a level is its node rate alone; below, the node rate stays at
// that of 1200 and the error model takes the level (600 at the weakest).
// LimitKNPS chooses a rate and no model. Neither touches UCI_LimitStrength.
TEST(StrengthLevels, NodeRateFromTwelveHundredUpErrorModelBelow) {
  struct Case {
    int elo;
    int rate;
    int weakElo;
  };
  const Case cases[] = {{2500, 2000000, 0}, {2400, 1124682, 0}, {2100, 200000, 0},
                        {1200, 1124, 0},    {1199, 1124, 1199}, {800, 1124, 800},
                        {600, 1124, 600},   {599, 1124, 600},   {-5, 1124, 600}};
  for (const Case& c : cases) {
    SearchLimits limits;
    SetStrengthElo(limits, c.elo);
    EXPECT_EQ(limits.nodeRate, c.rate) << "Elo " << c.elo;
    EXPECT_EQ(limits.weakElo, c.weakElo) << "Elo " << c.elo;
    EXPECT_FALSE(limits.limitStrength) << "Elo " << c.elo;
  }
  SearchLimits limits;
  SetStrengthElo(limits, 700);
  SetStrengthKnps(limits, 50);
  EXPECT_TRUE(limits.limitStrength);
  EXPECT_EQ(limits.nodeRate, 50000);
  EXPECT_EQ(limits.weakElo, 0);
}

// The keys read before the banner set the strength and the move overhead,
// each clamped spin within its range (UCI_Elo's reaching up to its default,
// 2500, above the uci range); a missing key gives the default.
TEST_F(IniFile, KeysSetTheStrengthAndTheOverheadWithinTheirRanges) {
  const SearchLimits saved = g_search.m_shared.m_limits;
  struct Case {
    const char* text;
    bool limitStrength;
    int nodeRate;
    int weakElo;
    int moveOverhead;
  };
  const Case cases[] = {
      {"", false, 2000000, 0, 0},  // missing keys: Elo 2500, no limit
      {"UCI_Elo 3000\nMoveOverhead 99999\n", false, 2000000, 0, 5000},
      {"UCI_Elo 2450\n", false, EloToNodeRate(2450), 0, 0},  // above the uci range
      {"UCI_Elo 100\nUCI_LimitStrength 1\n", true, EloToNodeRate(1200), 600, 0},
      {"UCI_Elo 1100\nMoveOverhead -20\n", false, EloToNodeRate(1200), 1100, 0},
      {"UCI_LimitStrength yes\n", false, 2000000, 0, 0},  // read as a number: 0
      {"LimitKNPS 9999\nUCI_LimitStrength 2\n", true, 2000000, 0, 0},
      {"LimitKNPS 20000\nUCI_Elo 800\n", true, 20000000, 0, 0},  // the rate wins
      {"LimitKNPS -3\n", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Read(c.text);
    g_search.m_shared.m_limits = SearchLimits();
    ApplyIniOptions(INI_BEFORE_BANNER);
    const SearchLimits limits = g_search.m_shared.m_limits;
    EXPECT_EQ(limits.limitStrength, c.limitStrength) << c.text;
    EXPECT_EQ(limits.nodeRate, c.nodeRate) << c.text;
    EXPECT_EQ(limits.weakElo, c.weakElo) << c.text;
    EXPECT_EQ(limits.moveOverhead, c.moveOverhead) << c.text;
  }
  g_search.m_shared.m_limits = saved;
}

// The option table seen through setoption and xboard's option command: a
// clamped spin takes a value outside its range as the nearest end, LimitKNPS
// takes its value as given, and a line that names no option, or gives no
// value, changes nothing. (Velta.ini's keys: shell_config_test.cpp.)
#include <gtest/gtest.h>

#include "shell/commands.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell_test_util.h"
#include "tables/syzygy.h"

namespace {

// The shell's state put back after each test, the table settings too; UCI
// mode, where setting an option prints nothing.
class OptionTable : public ShellStateTest {
 protected:
  void SetUp() override {
    ShellStateTest::SetUp();
    m_tables = g_search.m_shared.m_tableSettings;
    g_protocol = UCI;
  }
  void TearDown() override {
    g_search.m_shared.m_tableSettings = m_tables;
    ShellStateTest::TearDown();
  }
  TableSettings m_tables;
};

int MultiPV() { return g_search.m_shared.m_multiPV; }
int MoveOverhead() { return g_search.m_shared.m_limits.moveOverhead; }
int NodeRate() { return g_search.m_shared.m_limits.nodeRate; }
int WeakElo() { return g_search.m_shared.m_limits.weakElo; }
int ProbeDepth() { return g_search.m_shared.m_tableSettings.m_probeDepth; }
int ProbeLimit() { return g_search.m_shared.m_tableSettings.m_probeLimit; }

TEST_F(OptionTable, SetoptionTakesASpinOutsideItsRangeAsTheNearestEnd) {
  struct Case {
    const char* line;
    int (*read)();
    int expected;
  };
  // In order: a case without effect shows the value of the one before.
  const Case cases[] = {
      {"setoption name MultiPV value 0", MultiPV, 1},
      {"setoption name MultiPV value 65", MultiPV, 64},
      {"setoption name MultiPV value -3", MultiPV, 1},
      {"setoption name MultiPV value 99999999999999999999", MultiPV, 64},
      {"setoption name MultiPV value 7", MultiPV, 7},
      {"setoption name MultiPV value", MultiPV, 7},
      {"setoption name multipv value 3", MultiPV, 7},
      {"setoption name MultiPV", MultiPV, 7},
      {"setoption  name  MultiPV  anything  5", MultiPV, 5},
      {"option MultiPV=0", MultiPV, 1},
      {"option MultiPV=9", MultiPV, 9},
      {"setoption name Move Overhead value 5001", MoveOverhead, 5000},
      {"setoption name Move Overhead value -1", MoveOverhead, 0},
      {"setoption name Move Overhead value 250", MoveOverhead, 250},
      {"setoption name Move value 10", MoveOverhead, 250},
      {"setoption name Move Overheads value 10", MoveOverhead, 250},
      {"option Move Overhead=9000", MoveOverhead, 5000},
      {"setoption name SyzygyProbeDepth value 0", ProbeDepth, 1},
      {"setoption name SyzygyProbeDepth value 101", ProbeDepth, 100},
      {"setoption name SyzygyProbeLimit value 8", ProbeLimit, TB_MAX_PIECES},
      {"setoption name SyzygyProbeLimit value -1", ProbeLimit, 0},
      {"setoption name UCI_Elo value 3000", NodeRate, EloToNodeRate(2400)},
      {"setoption name UCI_Elo value 100", WeakElo, 600},
      // LimitKNPS: any rate as given, and 9999 changes nothing.
      {"setoption name LimitKNPS value 20000", NodeRate, 20000000},
      {"setoption name LimitKNPS value 9999", NodeRate, 20000000},
      {"setoption name LimitKNPS value -5", NodeRate, 0},
  };
  for (const Case& c : cases) {
    if (c.line[0] == 'o')
      CmdOption(c.line);
    else
      CmdSetOption(c.line);
    EXPECT_EQ(c.read(), c.expected) << c.line;
  }
}

}  // namespace

// Helpers of the unit tests that go through the shell: the engine set up as
// at start-up, and a fixture that puts the shell's process-wide state back
// after every test, so that a failed assertion never leaks a protocol, force
// mode, game position, limits or log into the next test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "eval_test_util.h"
#include "shell/console.h"
#include "shell/shell.h"

// Tables, keys, the engine's main worker and a 1 MB table, once per process.
inline void InitShellForTests() {
  InitEvalForTests();
  static bool done = false;
  if (done) return;
  done = true;
  InitSearchEngine(g_search);
  SetHashSize(g_search.m_shared.m_table, 1);
  g_position.SetStartPosition();
}

class ShellStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitShellForTests();
    m_protocol = g_protocol;
    m_force = g_force;
    m_position = g_position;
    m_limits = g_search.m_shared.m_limits;
    m_multiPV = g_search.m_shared.m_multiPV;
    m_noHighlight = g_noHighlight;
    m_log = g_log;
    m_queue = g_commandQueue;
  }
  void TearDown() override {
    g_protocol = m_protocol;
    g_force = m_force;
    g_position = m_position;
    g_search.m_shared.m_limits = m_limits;
    g_search.m_shared.m_multiPV = m_multiPV;
    g_noHighlight = m_noHighlight;
    g_log = m_log;
    g_commandQueue = m_queue;
  }

  int m_protocol = CONSOLE;
  bool m_force = false;
  Position m_position;
  SearchLimits m_limits;
  int m_multiPV = 1;
  bool m_noHighlight = false;
  FILE* m_log = nullptr;
  std::deque<std::string> m_queue;
};

// Runs a command line as the command loop does and returns what it printed.
inline std::string RunCommand(const std::string& line) {
  fflush(stdout);
  testing::internal::CaptureStdout();
  ExecuteCommand(line.c_str());
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

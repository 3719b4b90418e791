// quit read while a search runs ends the program the normal way: the search
// unwinds, its helpers stop, the command that ran it returns without another
// word, and the command loop returns to main (which joins the helper threads
// and returns 0), instead of the program ending from inside the search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/console.h"
#include "shell/shell.h"
#include "shell_test_util.h"
#include "temp_files.h"

namespace {

// Exit codes of the child that runs the loop: it returned as it should, or
// it returned with output it should not have printed.
const int LOOP_RETURNED = 42;
const int MOVE_PRINTED = 43;

// In the child: input on descriptor 0 (its writer kept open, so the input
// never ends), output to a file, the command loop run to its end, then the
// helpers joined as main joins them.
void RunLoopOn(const std::string& input, const std::string& outputFile) {
  InitShellForTests();
  int fds[2];
  if (pipe(fds) != 0) _exit(1);
  if (write(fds[1], input.data(), input.size()) != ssize_t(input.size())) _exit(1);
  dup2(fds[0], 0);
  setbuf(stdin, nullptr);
  if (!freopen(outputFile.c_str(), "w", stdout)) _exit(1);
  g_noHighlight = true;
  CommandLoop();
  SetThreads(g_search, 1);
  fflush(stdout);
  FILE* file = fopen(outputFile.c_str(), "r");
  char text[1 << 16];
  const size_t length = file ? fread(text, 1, sizeof text - 1, file) : 0;
  text[length] = 0;
  if (!g_quitRequested || !g_search.m_pool.m_threads.empty()) _exit(1);
  if (strstr(text, "bestmove") || strstr(text, "\nmove ")) _exit(MOVE_PRINTED);
  _exit(LOOP_RETURNED);
}

class QuitDuringASearch : public TempFiles {};

TEST_F(QuitDuringASearch, TheCommandLoopReturnsAndNoMoveIsPrinted) {
  // The child is forked and runs the loop itself: the test process has no
  // threads of its own to fork with, and re-running the program (the
  // threadsafe style) fails under a user-mode emulator, which the program
  // cannot exec by itself.
  ::testing::FLAGS_gtest_death_test_style = "fast";
  const std::string output = Path("output.txt");
  struct Case {
    const char* name;
    const char* input;
  };
  const Case cases[] = {
      {"UCI go infinite, two threads", "uci\nsetoption name Threads value 2\ngo infinite\nquit\n"},
      {"UCI go depth 40", "uci\ngo depth 40\nquit\n"},
      {"console thinking", "sd 40\ngo\nquit\n"},
      {"xboard analysis", "xboard\nanalyze\nquit\n"},
      {"console at rest", "quit\nfen\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(RunLoopOn(c.input, output), ::testing::ExitedWithCode(LOOP_RETURNED), "");
  }
}

}  // namespace

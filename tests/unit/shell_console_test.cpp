// Console primitives on real descriptors: the zero-wait input test, the line
// reader and the log mirror. Standard input and output are swapped for pipes
// for the length of each test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/console.h"

namespace {

// Puts a pipe on descriptor 0, unbuffered (and optionally one on descriptor 1) and a
// temporary file in g_log; restores everything afterwards, the highlighting
// switch included.
class ConsolePipes : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedNoHighlight = g_noHighlight;
    ASSERT_EQ(pipe(m_input), 0);
    // Room for a line longer than the input buffer, written before it is read.
    fcntl(m_input[1], F_SETPIPE_SZ, 1 << 20);
    m_savedIn = dup(0);
    ASSERT_GE(m_savedIn, 0);
    ASSERT_EQ(dup2(m_input[0], 0), 0);
    clearerr(stdin);
    setbuf(stdin, nullptr);  // as the program runs it: no reading ahead
    m_log = tmpfile();
    ASSERT_NE(m_log, nullptr);
    g_log = m_log;
  }
  void TearDown() override {
    g_noHighlight = m_savedNoHighlight;
    g_log = nullptr;
    if (m_log) fclose(m_log);
    RestoreOutput();
    dup2(m_savedIn, 0);
    close(m_savedIn);
    close(m_input[0]);
    if (m_input[1] >= 0) close(m_input[1]);
    clearerr(stdin);
  }
  void Type(const std::string& text) {
    ASSERT_EQ(write(m_input[1], text.data(), text.size()), ssize_t(text.size()));
  }
  std::string Log() {
    fflush(m_log);
    rewind(m_log);
    std::string text;
    for (int c; (c = fgetc(m_log)) != EOF;) text += char(c);
    fseek(m_log, 0, SEEK_END);
    return text;
  }
  void CaptureOutput() {
    fflush(stdout);
    ASSERT_EQ(pipe(m_output), 0);
    m_savedOut = dup(1);
    ASSERT_EQ(dup2(m_output[1], 1), 1);
  }
  std::string Captured() {
    fflush(stdout);
    RestoreOutput();
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(m_output[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, size_t(n));
    close(m_output[0]);
    return text;
  }
  void RestoreOutput() {
    if (m_savedOut < 0) return;
    fflush(stdout);
    dup2(m_savedOut, 1);
    close(m_savedOut);
    close(m_output[1]);
    m_savedOut = -1;
  }

  int m_input[2] = {-1, -1};
  int m_output[2] = {-1, -1};
  int m_savedIn = -1, m_savedOut = -1;
  FILE* m_log = nullptr;
  bool m_savedNoHighlight = false;
};

}  // namespace

TEST_F(ConsolePipes, InputAvailableSeesAWaitingLineWithoutReadingIt) {
  EXPECT_FALSE(InputAvailable());
  Type("go\nstop\n");
  EXPECT_TRUE(InputAvailable());
  EXPECT_TRUE(InputAvailable());  // asking again reads nothing
  char line[LINE_BUFFER];
  EXPECT_STREQ(ReadInput(line), "go");
  EXPECT_TRUE(InputAvailable());  // the second line is still in the pipe
  EXPECT_STREQ(ReadInput(line), "stop");
  EXPECT_FALSE(InputAvailable());
  EXPECT_EQ(Log(), "go\nstop\n");
}

TEST_F(ConsolePipes, ReadInputDropsTheLastCharacterWhateverItIs) {
  const size_t longer = LINE_BUFFER + 4;
  Type("fen\r\n" + std::string(longer, 'a') + "\n");
  char line[LINE_BUFFER];
  EXPECT_STREQ(ReadInput(line), "fen\r");
  EXPECT_EQ(std::string(ReadInput(line)), std::string(LINE_BUFFER - 2, 'a'));
  EXPECT_EQ(std::string(ReadInput(line)), std::string(longer - (LINE_BUFFER - 1), 'a'));
  EXPECT_EQ(Log(), "fen\r\n" + std::string(longer, 'a') + "\n");
}

void IgnoreSignal(int) {}

TEST_F(ConsolePipes, ReadInputReadsOnWhenASignalCutsTheReadShort) {
  // A handler installed without SA_RESTART makes the blocked read fail with
  // EINTR; that is no end of input (which would end the program). The read
  // runs in a child process, so that a wrong exit ends only the child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction action = {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer = {};
    timer.it_value.tv_usec = 20000;
    setitimer(ITIMER_REAL, &timer, nullptr);
    char line[LINE_BUFFER];
    _exit(strcmp(ReadInput(line), "ping 3") == 0 ? 42 : 1);
  }
  usleep(200000);  // the signal comes first, then the line
  Type("ping 3\n");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42) << "0: the interrupted read was taken for the end of input";
}

TEST_F(ConsolePipes, OutMirrorsToTheLogButHighlightDoesNot) {
  CaptureOutput();
  g_noHighlight = false;
  Highlight(true);
  Out("move %s %d %llu\n", "e2e4", -7, 18446744073709551615ULL);
  Highlight(false);
  OutConsoleOnly("console only\n");
  g_noHighlight = true;
  Highlight(true);
  Out("plain\n");
  Highlight(false);
  EXPECT_EQ(Captured(), "\033[1mmove e2e4 -7 18446744073709551615\n\033[mconsole only\nplain\n");
  EXPECT_EQ(Log(), "move e2e4 -7 18446744073709551615\nplain\n");
}

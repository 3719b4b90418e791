// The interface going away: standard input ending while the engine is busy,
// and standard output closed by the reader. The engine must end promptly and
// never hang or spin.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/engine_session.h"

extern char** environ;

namespace {

const char PROMPT[] = "White(1): ";
// Emulated cross builds run many times slower; a hang is still far beyond.
const int END_TIMEOUT_MS = 20000;

struct BusyCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> setup;  // command, answer to wait for
  std::string start;                                       // the long command
  const char* running;  // text that shows it runs ("" when it prints nothing at once)
};

}  // namespace

// Searches end at once at the end of input (console commands that work on,
// such as perft and the EPD test, finish first: shell_long_command_input_test).
TEST(FaultEndOfInput, WhileBusyTheEngineEndsWithStatusZero) {
  const BusyCase cases[] = {
      {"console search", {{"sd 30", PROMPT}}, "go", "KQkq -\n\n"},
      {"uci go infinite", {{"uci", "uciok"}, {"isready", "readyok"}}, "go infinite", "depth 2 "},
      {"xboard search",
       {{"xboard", ""}, {"protover 2", "done=1"}, {"sd 30", ""}},
       "go",
       "KQkq -\n\n"},
      {"console analysis", {}, "analyze", ""},
      {"xboard analysis", {{"xboard", ""}, {"protover 2", "done=1"}}, "analyze", ""},
  };
  for (const BusyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSession s;
    ASSERT_TRUE(s.Expect(PROMPT)) << s.Failure();
    for (const auto& step : c.setup) {
      if (step.second.empty())
        s.Send(step.first);
      else
        s.Command(step.first, step.second);
      ASSERT_TRUE(s.Ok()) << step.first << ": " << s.Failure();
    }
    if (c.running[0]) {
      s.Command(c.start, c.running);
      ASSERT_TRUE(s.Ok()) << s.Failure();
    } else {
      s.Send(c.start);
    }
    // Let it get well into the work: input is polled from inside it.
    s.ReadFor(300);
    ASSERT_TRUE(s.Running()) << "ended before its input did";
    const long long start = EngineSession::NowMs();
    s.CloseInput();
    EXPECT_EQ(s.WaitExit(END_TIMEOUT_MS), 0);
    EXPECT_LT(EngineSession::NowMs() - start, END_TIMEOUT_MS);
  }
}

namespace {

// The engine on pipes of our own, so that the reading end of its standard
// output can be closed while it runs. With ignorePipeSignal the engine starts
// with SIGPIPE ignored (as under an interface that ignores it), otherwise
// with the default action.
struct RawEngine {
  pid_t pid = -1;
  int in = -1, out = -1;

  bool Start(const std::string& dir, bool ignorePipeSignal) {
    std::vector<std::string> args;
    std::string emulator = VELTA_EMULATOR;
    for (size_t at = 0; at < emulator.size();) {
      size_t end = emulator.find(' ', at);
      if (end == std::string::npos) end = emulator.size();
      if (end > at) args.push_back(emulator.substr(at, end - at));
      at = end + 1;
    }
    args.push_back(VELTA_BINARY);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    int inPipe[2], outPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(outPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    if (ignorePipeSignal) {
      // An ignored signal stays ignored across exec.
      signal(SIGPIPE, SIG_IGN);
    } else {
      posix_spawnattr_setsigdefault(&attributes, &signals);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(inPipe[0]);
    close(outPipe[1]);
    in = inPipe[1];
    out = outPipe[0];
    return failed == 0;
  }

  void Send(const std::string& line) {
    std::string text = line + "\n";
    ssize_t written = write(in, text.data(), text.size());
    (void)written;
  }

  // Reads until marker has arrived; false on timeout or end of output.
  bool ReadUntil(const std::string& marker, int timeoutMs) {
    std::string seen;
    const long long end = EngineSession::NowMs() + timeoutMs;
    while (seen.find(marker) == std::string::npos) {
      const long long left = end - EngineSession::NowMs();
      if (left <= 0) return false;
      pollfd p = {out, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(out, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, size_t(n));
    }
    return true;
  }

  // Exit status, 128 + signal, or -1 when it still runs after timeoutMs.
  int WaitExit(int timeoutMs) {
    const long long end = EngineSession::NowMs() + timeoutMs;
    for (;;) {
      int status = 0;
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (EngineSession::NowMs() >= end) return -1;
      usleep(10000);
    }
  }

  ~RawEngine() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
  }
};

// Starts the engine in dir, sets it searching deep and closes the pipe it
// writes to once the search has begun.
bool StartSearchThenCloseOutput(RawEngine& e, const std::string& dir, bool ignorePipeSignal) {
  if (!e.Start(dir, ignorePipeSignal) || !e.ReadUntil(PROMPT, END_TIMEOUT_MS)) return false;
  e.Send("sd 30");
  e.Send("go");
  if (!e.ReadUntil("KQkq -\n\n", END_TIMEOUT_MS)) return false;
  close(e.out);
  e.out = -1;
  return true;
}

}  // namespace

TEST(FaultClosedOutput, SearchPrintingToAClosedPipeEnds) {
  // The default action of SIGPIPE ends the engine at its next write, which
  // comes with the next thinking line.
  EngineSession files(SessionFiles(), EngineSession::DONT_START);
  RawEngine e;
  ASSERT_TRUE(StartSearchThenCloseOutput(e, files.Dir(), false));
  const int status = e.WaitExit(END_TIMEOUT_MS);
  EXPECT_NE(status, -1) << "still running " << END_TIMEOUT_MS << " ms after its output was closed";
}

TEST(FaultClosedOutput, InterfaceGoneWithPipeSignalIgnoredEnds) {
  // With SIGPIPE ignored the writes fail quietly; an interface that goes away
  // closes both pipes, and the end of input ends the engine.
  EngineSession files(SessionFiles(), EngineSession::DONT_START);
  RawEngine e;
  ASSERT_TRUE(StartSearchThenCloseOutput(e, files.Dir(), true));
  usleep(200000);
  close(e.in);
  e.in = -1;
  const int status = e.WaitExit(END_TIMEOUT_MS);
  EXPECT_NE(status, -1) << "still running " << END_TIMEOUT_MS << " ms after both pipes were closed";
}

// Transcript-test harness: the engine as a child process behind three pipes.
#include "support/engine_session.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Launches a program with its standard streams on pipes, feeds it text and waits for what it
// prints, with a temporary directory as its working directory. Start resets the state of a run and
// spawns the child; SendRaw writes to it, and ReadUntil, ReadFor and WaitExit wait for it. They
// all collect output through Pump, which appends to m_output and m_errors, while m_consumed marks
// how much of m_output has been handed to the caller. A descriptor or process id of -1 means
// closed or ended, and Kill brings everything back to that state.
extern char** environ;

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef VELTA_BINARY
#error "VELTA_BINARY must name the engine binary"
#endif
#ifndef VELTA_EMULATOR
#define VELTA_EMULATOR ""
#endif
#ifndef VELTA_TEST_DATA
#define VELTA_TEST_DATA "tests/data"
#endif

namespace {

long long MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns 0 even when remove fails, since any other value would make nftw stop its walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

// Splits at white space without regard to quotes. Empty text gives no words, which is how Start
// and SlowEngine see that no emulator is set.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

EngineSession::EngineSession(const SessionFiles& files, StartMode mode) {
  // A test must see a broken pipe as a failed write, not die of it.
  signal(SIGPIPE, SIG_IGN);
  // mkdtemp replaces the X's in place, so this must be a writable array. If it fails, m_dir stays
  // empty and Start refuses to run.
  char pattern[] = "/tmp/velta_session_XXXXXX";
  if (mkdtemp(pattern)) m_dir = pattern;
  for (const auto& file : files.m_files) WriteFile(file.first, file.second);
  if (mode == START) Start();
}

EngineSession::~EngineSession() {
  Kill();
  // FTW_DEPTH visits a directory after its contents, because remove needs it empty; FTW_PHYS
  // removes symbolic links themselves instead of following them.
  if (!m_dir.empty()) nftw(m_dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool EngineSession::Start() {
  Kill();
  m_output.clear();
  m_errors.clear();
  // Must go back together with m_output: an old offset beyond the end of the cleared text would
  // make substr throw.
  m_consumed = 0;
  m_ok = true;
  m_failure.clear();
  m_exitStatus = -1;
  if (m_dir.empty()) {
    m_ok = false;
    m_failure = "no working directory";
    return false;
  }

  std::vector<std::string> args = SplitWords(VELTA_EMULATOR);
  args.push_back(VELTA_BINARY);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change until the child is
  // spawned.
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  // Close-on-exec, so that no other engine started meanwhile inherits them.
  // The duplicates on 0, 1 and 2 stay open across the exec.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    // A pipe that was not made still holds -1, so just the ones that succeeded are closed.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    m_ok = false;
    m_failure = "can't create pipes";
    return false;
  }
  // posix_spawn rather than fork: the test process may itself run under an
  // emulator, whose fork of a whole guest process is slow and, for some
  // guests, unreliable.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  // An ignored signal stays ignored across an exec. The constructor ignores SIGPIPE in the test
  // process, so the child gets the default action back here.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child has its own copies of these ends. If out[1] stayed open here, reading out[0] would
  // never reach end of file after the engine ends.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // posix_spawnp returns the error number instead of setting errno, hence strerror(failed).
  if (failed) {
    close(in[1]), close(out[0]), close(err[0]);
    m_ok = false;
    m_failure = std::string("can't start ") + argv[0] + ": " + strerror(failed);
    return false;
  }
  m_pid = pid;
  m_stdin = in[1];
  m_stdout = out[0];
  m_stderr = err[0];
  // With a blocking pipe, write could wait for an engine that is itself waiting for its output to
  // be read. Non-blocking, SendRaw gets EAGAIN and can drain the output.
  fcntl(m_stdin, F_SETFL, fcntl(m_stdin, F_GETFL) | O_NONBLOCK);
  return true;
}

// Also reaps an ended child. Its status can be fetched just once, so it is kept in m_exitStatus;
// an end by SIGKILL (9) is stored as 137. Clearing m_pid keeps later signals from reaching a
// reused process id.
bool EngineSession::Running() {
  if (m_pid <= 0) return false;
  int status = 0;
  pid_t done = waitpid(m_pid, &status, WNOHANG);
  if (done == 0) return true;
  if (done == m_pid)
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m_pid = -1;
  return false;
}

bool EngineSession::Signal(int signalNumber) { return m_pid > 0 && kill(m_pid, signalNumber) == 0; }

int EngineSession::ThreadCount() {
  if (!Running()) return -1;
  std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 8, "Threads:") == 0) return std::atoi(line.c_str() + 8);
  return -1;
}

long long EngineSession::NowMs() { return MonotonicMs(); }

bool EngineSession::SlowEngine() {
#ifdef VELTA_SANITIZED_ENGINE
  return true;
#else
  return !SplitWords(VELTA_EMULATOR).empty();
#endif
}

long long EngineSession::AnswerBoundMs() { return SlowEngine() ? 3000 : 500; }

long long EngineSession::ExitBoundMs() { return SlowEngine() ? 5000 : 1000; }

bool EngineSession::Send(const std::string& line) { return SendRaw(line + "\n"); }

bool EngineSession::SendRaw(const std::string& text) {
  size_t written = 0;
  long long deadline = MonotonicMs() + DEFAULT_TIMEOUT_MS;
  while (written < text.size()) {
    if (m_stdin < 0) return false;
    ssize_t n = write(m_stdin, text.data() + written, text.size() - written);
    if (n > 0) {
      written += size_t(n);
      continue;
    }
    // EAGAIN means a full pipe and EINTR an interrupted call, both worth another try. Other
    // errors, such as EPIPE after the engine closed its input, end the sending.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    // The pipe is full: keep reading the engine's output so that it can go
    // on reading its input.
    if (MonotonicMs() > deadline) return false;
    pollfd fds[3] = {{m_stdin, POLLOUT, 0}, {m_stdout, POLLIN, 0}, {m_stderr, POLLIN, 0}};
    if (poll(fds, 3, 100) > 0 && (fds[1].revents || fds[2].revents)) Pump(0);
  }
  return true;
}

void EngineSession::CloseInput() { CloseFd(m_stdin); }

// The result tells whether standard output is still open, not whether anything arrived: a timeout
// also gives true. One call reads at most one buffer from each pipe, so callers loop. poll skips
// descriptors of -1.
bool EngineSession::Pump(int timeoutMs) {
  if (m_stdout < 0 && m_stderr < 0) return false;
  pollfd fds[2] = {{m_stdout, POLLIN, 0}, {m_stderr, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return m_stdout >= 0;
  char buffer[65536];
  if (fds[0].revents) {
    ssize_t n = read(m_stdout, buffer, sizeof buffer);
    if (n > 0)
      m_output.append(buffer, size_t(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
      CloseFd(m_stdout);
  }
  if (fds[1].revents) {
    ssize_t n = read(m_stderr, buffer, sizeof buffer);
    if (n > 0)
      m_errors.append(buffer, size_t(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
      CloseFd(m_stderr);
  }
  return m_stdout >= 0;
}

std::string EngineSession::ReadUntil(const std::string& marker, int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  // Moves forward as output arrives. With a 3-byte marker and 10 bytes received, the next search
  // starts at 10 + 1 - 3 = 8, so a marker split between two reads is still found.
  size_t searchFrom = m_consumed;
  for (;;) {
    size_t found = m_output.find(marker, searchFrom);
    if (found != std::string::npos) {
      size_t end = found + marker.size();
      std::string text = m_output.substr(m_consumed, end - m_consumed);
      m_consumed = end;
      m_ok = true;
      m_failure.clear();
      return text;
    }
    // Only the tail can still complete the marker.
    if (m_output.size() + 1 > searchFrom + marker.size())
      searchFrom = m_output.size() + 1 - marker.size();
    long long left = deadline - MonotonicMs();
    bool open = m_stdout >= 0;
    if (left <= 0 || !open) {
      std::string text = m_output.substr(m_consumed);
      // A failed wait uses up the text too, so the next call won't return it again.
      m_consumed = m_output.size();
      m_ok = false;
      m_failure = std::string(open ? "timed out after " + std::to_string(timeoutMs) + " ms"
                                   : "engine closed its output") +
                  " waiting for \"" + Escape(marker) + "\"; received: \"" + Escape(text) + "\"";
      if (!m_errors.empty()) m_failure += "; standard error: \"" + Escape(m_errors) + "\"";
      return text;
    }
    Pump(int(left < 200 ? left : 200));
  }
}

// Output left unread from earlier commands is searched first, so a marker already in it ends the
// wait before the new answer.
std::string EngineSession::Command(const std::string& line, const std::string& marker,
                                   int timeoutMs) {
  if (!Send(line)) {
    m_ok = false;
    m_failure =
        "could not send \"" + Escape(line) + "\"; received so far: \"" + Escape(m_output) + "\"";
    return "";
  }
  return ReadUntil(marker, timeoutMs);
}

bool EngineSession::Expect(const std::string& marker, int timeoutMs) {
  ReadUntil(marker, timeoutMs);
  return m_ok;
}

// Pump returns as soon as something arrives, so it is called again for the time left. Ok() and
// Failure() are not touched.
std::string EngineSession::ReadFor(int ms) {
  long long deadline = MonotonicMs() + ms;
  for (long long left = ms; left > 0; left = deadline - MonotonicMs())
    if (!Pump(int(left))) break;
  std::string text = m_output.substr(m_consumed);
  m_consumed = m_output.size();
  return text;
}

// Does not ask the engine to end; the caller does that first. After a normal end, another call
// returns the same stored status.
int EngineSession::WaitExit(int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  while (Running()) {
    if (MonotonicMs() > deadline) {
      Kill();
      return -1;
    }
    // Keep draining so that the engine never blocks on a full pipe.
    if (m_stdout >= 0 || m_stderr >= 0)
      Pump(20);
    else
      usleep(10000);
  }
  // The engine's last output may still be in the pipe after it has ended.
  while (Pump(0)) {}
  CloseFd(m_stdin);
  return m_exitStatus;
}

void EngineSession::CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void EngineSession::Kill() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    // SIGKILL can't be caught or ignored, so this wait ends soon; it also keeps the dead child
    // from staying a zombie.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  CloseFd(m_stdin);
  CloseFd(m_stdout);
  CloseFd(m_stderr);
}

std::string EngineSession::ReadFile(const std::string& name) const {
  std::ifstream in(m_dir + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EngineSession::FileExists(const std::string& name) const {
  return access((m_dir + "/" + name).c_str(), F_OK) == 0;
}

void EngineSession::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(m_dir + "/" + name, std::ios::binary) << text;
}

std::string EngineSession::DataFile(const std::string& name) {
  return std::string(VELTA_TEST_DATA) + "/" + name;
}

std::string EngineSession::DataText(const std::string& name) {
  std::ifstream in(DataFile(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Backslashes are doubled so that a printed \n can be told from a real line feed. The unsigned
// type keeps bytes from 128 up positive: 0xE9 becomes \xE9.
std::string EngineSession::Escape(const std::string& text) {
  std::string result;
  for (unsigned char c : text) {
    if (c == '\n')
      result += "\\n";
    else if (c == '\r')
      result += "\\r";
    else if (c == '\t')
      result += "\\t";
    else if (c == 27)
      result += "\\e";
    else if (c == '\\')
      result += "\\\\";
    else if (c < 32 || c >= 127) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      result += hex;
    } else
      result += char(c);
  }
  return result;
}

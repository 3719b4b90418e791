// Transcript-test harness: runs the real velta binary in a fresh temporary
// working directory and talks to it through pipes, like an interface would.
//
//   EngineSession s({{"Velta.ini", "WriteLog 1\n"}});  // files, then start
//   ASSERT_TRUE(s.Expect("White(1): ")) << s.Failure();
//   s.Send("fen");
//   std::string text = s.ReadUntil("White(1): ");
//   ASSERT_TRUE(s.Ok()) << s.Failure();
//   s.Send("quit");
//   EXPECT_EQ(s.WaitExit(), 0);
//
// The engine drops most input while it searches, so send a command only after
// the answer to the previous one has arrived. Every wait has a timeout and
// returns as soon as its text arrives; the defaults are generous because
// emulated cross builds run many times slower. Nothing here ever blocks
// without a timeout.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

// Files to put into the working directory before the engine starts: name ->
// contents, written byte for byte. Written as {{"Velta.ini", "WriteLog 1\n"}}.
struct SessionFiles {
  SessionFiles() {}
  SessionFiles(std::initializer_list<std::pair<const std::string, std::string>> list)
      : m_files(list) {}
  std::map<std::string, std::string> m_files;
};

class EngineSession {
 public:
  static constexpr int DEFAULT_TIMEOUT_MS = 30000;

  enum StartMode { START, DONT_START };

  // Creates the working directory, writes the given files into it and, unless
  // told not to, starts the engine there.
  explicit EngineSession(const SessionFiles& files = SessionFiles(), StartMode mode = START);
  // Kills the engine if it still runs and removes the directory with its files.
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Starts the engine in Dir() (again, after an earlier run has ended: the
  // directory and its files stay, the output buffers are cleared). Under a
  // cross build it runs under the emulator. False when it can't be started.
  bool Start();
  bool Running();
  // Sends a signal to the engine (to its emulator under a cross build, which
  // passes it on).
  bool Signal(int signalNumber);
  // The engine's process id (its emulator's or wrapper's under one), -1 when
  // it is not running: for a test that sets limits on the process.
  pid_t Pid() const { return m_pid; }
  // The number of threads of the engine's process (under an emulator, a
  // wrapper or a sanitizer runtime, which may add threads of their own); -1
  // when it is not running.
  int ThreadCount();
  // Milliseconds of the monotonic clock, for measuring how fast answers come.
  static long long NowMs();
  // Whether the engine runs many times slower than a native Release build:
  // under an emulator or a wrapper, or built with a sanitizer.
  static bool SlowEngine();
  // Bounds for answers that must come at once, measured from the line sent to
  // the answer line, with room for a loaded two-core machine (the engine may
  // wait a few scheduler slices for a processor): AnswerBoundMs for a line of
  // output, ExitBoundMs for the end of the process (its threads joined, its
  // memory given back). A search that does not stop takes seconds or never
  // ends, far beyond either. Many times more for a slow engine.
  static long long AnswerBoundMs();
  static long long ExitBoundMs();

  // Writes line and a line feed to the engine's standard input.
  bool Send(const std::string& line);
  // Writes text as it is (no line feed added).
  bool SendRaw(const std::string& text);
  // Closes the engine's standard input (end of input).
  void CloseInput();

  // Returns the output not returned before, up to and including the first
  // occurrence of marker. On timeout, or when the engine closes its output
  // first, returns what has arrived, marks the failure (Ok() false) and
  // describes it in Failure().
  std::string ReadUntil(const std::string& marker, int timeoutMs = DEFAULT_TIMEOUT_MS);
  // Send(line), then ReadUntil(marker): one command and its answer.
  std::string Command(const std::string& line, const std::string& marker,
                      int timeoutMs = DEFAULT_TIMEOUT_MS);
  // ReadUntil, reporting only whether the marker arrived.
  bool Expect(const std::string& marker, int timeoutMs = DEFAULT_TIMEOUT_MS);
  // Collects output for the given time and returns what has not been returned
  // before (for checking that nothing, or nothing more, is printed).
  std::string ReadFor(int ms);
  // The result of the last ReadUntil / Expect, and a readable description of
  // its failure (the marker and the text received, control bytes escaped).
  bool Ok() const { return m_ok; }
  std::string Failure() const { return m_failure; }

  // Everything the engine has written to standard output / standard error in
  // this run so far (what has been read from the pipes).
  const std::string& Output() const { return m_output; }
  const std::string& ErrorOutput() const { return m_errors; }

  // Waits for the engine to end, reading its output meanwhile. Returns its
  // exit status, 128 + the signal number when a signal ended it, or -1 on
  // timeout, in which case the engine is killed.
  int WaitExit(int timeoutMs = DEFAULT_TIMEOUT_MS);

  // The working directory and files in it.
  const std::string& Dir() const { return m_dir; }
  std::string ReadFile(const std::string& name) const;  // "" when missing
  bool FileExists(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& text) const;

  // Path of a file in tests/data, and its contents ("" when missing).
  static std::string DataFile(const std::string& name);
  static std::string DataText(const std::string& name);
  // text with control bytes shown as \n, \r, \t, \e or \xNN (for messages).
  static std::string Escape(const std::string& text);

 private:
  // Reads whatever the pipes hold, waiting at most timeoutMs for something
  // to arrive; false once standard output has reached its end.
  bool Pump(int timeoutMs);
  void CloseFd(int& fd);
  void Kill();

  std::string m_dir;
  pid_t m_pid = -1;
  int m_exitStatus = -1;
  int m_stdin = -1, m_stdout = -1, m_stderr = -1;
  std::string m_output, m_errors;
  size_t m_consumed = 0;  // m_output up to here has been returned
  bool m_ok = true;
  std::string m_failure;
};

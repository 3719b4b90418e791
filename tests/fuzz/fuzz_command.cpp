// Whole command lines into ExecuteCommand, outside a search, starting each
// input from the start position in console mode. The input is split into
// lines; before each line the search limits are set back to a small depth,
// node count and time, so that a search started by the line ends quickly.
//
// A line may ask for much work (a deep perft), but the engine must keep
// answering its input: a line still running after SLOW_LINE_MS is sent quit,
// or its input is closed (not for perft, which finishes its count at the end
// of input), and must end the program within ANSWER_MS; if it
// does not, the input is a finding (the watcher aborts). Ending the program
// is caught here: exit is wrapped at link time (-Wl,--wrap=exit), and an exit
// the watcher asked for jumps back to the input, whose remaining lines are
// passed over; a quit read during a search ends the line by returning, with
// g_quitRequested set.
//
// Lines that would end the process themselves (quit), read and write files
// (load, mt, epdtest, annotate, the book's load, save and import: a file left open by
// an interrupted line would stay open) or search thirty positions with limits
// of their own (bench) are left out; so are analyze and go infinite, which
// run until input stops them (each such input would last SLOW_LINE_MS, and
// with them the fuzzer runs about a third as fast), the table size
// (setoption Hash, memory), whose sizes the fuzzer's memory limit would take
// for leaks, and the thread count (setoption Threads, cores), whose helper
// threads would outlive the input and change how every later input searches.
// Numbers of go are capped so that searches stay short; those of perft are
// not: a deep perft is only slow, and the watcher sees that it still answers.
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "book/book.h"
#include "fuzz_support.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

void SmallLimits() {
  SearchLimits& limits = g_search.m_shared.m_limits;
  limits = SearchLimits();
  limits.depthLimit = 2;
  limits.nodeLimit = 3000;
  limits.hardLimit = 50;
  limits.softLimit = 50;
}

// Numbers above cap become cap. With limit set, numbers below 20 (and words
// that read as 0) become 20: a node count or time of 0 means no limit, and so
// does a clock below 20 ms, whose twentieth is 0.
std::string CapNumber(const std::string& word, double cap, bool limit) {
  double value = strtod(word.c_str(), nullptr);
  long long whole = ParseInt(word.c_str());
  if (limit && (whole < 20 || !(value >= 20))) return "20";
  if (whole > (long long)cap || !(value <= cap)) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%d", int(cap));
    return buffer;
  }
  return word;
}

bool TakesValue(const std::string& word) {
  for (const char* key : {"nodes", "movetime", "wtime", "btime", "winc", "binc"})
    if (word == key) return true;
  return false;
}

// The words of a go line separated by single spaces (runs of spaces count as
// one anyway), with the numbers capped at 30 and the values of its limits at
// least 20; "infinite" becomes "nodes".
std::string TameGo(const std::string& line) {
  std::string out, word, previous;
  bool first = true;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ' ') {
      word += line[i];
      continue;
    }
    if (word.empty()) continue;
    if (!first) {
      if (word == "infinite") word = "nodes";
      word = CapNumber(word, 30, TakesValue(previous));
    }
    if (!out.empty()) out += ' ';
    out += word;
    previous = word;
    word.clear();
    first = false;
  }
  // A limit word at the end of the line would take no value.
  if (TakesValue(previous)) out += " 20";
  return out;
}

// A search cannot be stopped before its first iteration is complete, and on
// a made-up position with many queens the quiescence search of that first
// iteration alone can take minutes, and so it can without a king on each
// side. The fuzzer searches only positions with the material of a game: one
// king, at most 16 pieces and 2 queens per side.
bool Searchable(const Position& pos) {
  if (pos.m_pieceCount[WKING] != 1 || pos.m_pieceCount[BKING] != 1) return false;
  for (int side = 0; side < 2; ++side) {
    int pieces = 0;
    for (int p = WPAWN + side; p <= BKING; p += 2) pieces += pos.m_pieceCount[p];
    if (pieces > 16 || pos.m_pieceCount[WQUEEN + side] > 2) return false;
  }
  return true;
}

bool Skipped(const std::string& line, const char* command) {
  if (line.find("Hash") != std::string::npos || line.find("Threads") != std::string::npos)
    return true;
  if (!command) return false;
  static const char* const SKIP[] = {"analyze", "quit",   "load",  "mt",      "epdtest",
                                     "bench",   "memory", "cores", "annotate"};
  for (const char* word : SKIP)
    if (strcmp(command, word) == 0) return true;
  if (strcmp(command, "book") == 0) {
    char word[LINE_BUFFER];
    for (int i = 1; GetWord(line.c_str(), i, word, sizeof word); ++i)
      if (word[0] == 'l' || word[0] == 's' || word[0] == 'i') return true;
  }
  return false;
}

// --- The watcher: a slow line must still answer quit and the end of input ----

const long long SLOW_LINE_MS = 20;  // a line running longer is asked to end
const long long ANSWER_MS = 2000;   // generous: the machine may be loaded

struct Watch {
  std::mutex m_mutex;
  int m_inputEnd = -1;        // write end of the pipe on descriptor 0
  bool m_running = false;     // a line is being run
  long long m_startMs = 0;    // when it started
  bool m_closeInput = false;  // it is to be ended by the end of input, not by quit
  bool m_asked = false;       // quit has been sent or the input closed
  long long m_askedMs = 0;
  std::string m_line;
  // For the report at the end of the run.
  long long m_answered = 0;   // slow lines that ended the program as asked
  long long m_longestMs = 0;  // the longest of those answers
};
Watch g_watch;
jmp_buf g_programEnded;

// A fresh pipe on descriptor 0, its write end kept (so that its end of input
// comes only when the watcher closes it).
void NewInput() {
  int fds[2];
  if (pipe(fds) != 0) abort();
  dup2(fds[0], 0);
  close(fds[0]);
  if (g_watch.m_inputEnd >= 0) close(g_watch.m_inputEnd);
  g_watch.m_inputEnd = fds[1];
  clearerr(stdin);
}

void WatchLines() {
  for (;;) {
    usleep(5000);
    std::lock_guard<std::mutex> lock(g_watch.m_mutex);
    if (!g_watch.m_running) continue;
    const long long now = NowMs();
    if (!g_watch.m_asked && now - g_watch.m_startMs >= SLOW_LINE_MS) {
      if (g_watch.m_closeInput) {
        close(g_watch.m_inputEnd);
        g_watch.m_inputEnd = -1;
      } else if (write(g_watch.m_inputEnd, "quit\n", 5) != 5) {
        abort();
      }
      g_watch.m_asked = true;
      g_watch.m_askedMs = now;
    } else if (g_watch.m_asked && now - g_watch.m_askedMs > ANSWER_MS) {
      fprintf(stderr, "velta stopped answering its input: \"%s\" ran %lld ms, %s %lld ms ago\n",
              g_watch.m_line.c_str(), now - g_watch.m_startMs,
              g_watch.m_closeInput ? "input closed" : "quit sent", now - g_watch.m_askedMs);
      abort();
    }
  }
}

// Printed at the end of the run, next to libFuzzer's own statistics.
void ReportWatch() {
  std::lock_guard<std::mutex> lock(g_watch.m_mutex);
  fprintf(stderr, "watch::slow_lines_answered: %lld\nwatch::longest_answer_ms: %lld\n",
          g_watch.m_answered, g_watch.m_longestMs);
}

void StartWatcher() {
  static bool started = false;
  if (started) return;
  started = true;
  atexit(ReportWatch);
  NewInput();
  setbuf(stdin, nullptr);  // as the program runs it: no reading ahead
  std::thread(WatchLines).detach();
}

// A slow line ended the program as asked: counted for the report (the
// watch's mutex held).
void CountAnswer() {
  const long long answerMs = NowMs() - g_watch.m_askedMs;
  g_watch.m_answered += 1;
  if (answerMs > g_watch.m_longestMs) g_watch.m_longestMs = answerMs;
}

// Runs one line; true when it ended the program as the watcher asked.
bool RunWatched(const std::string& line) {
  {
    std::lock_guard<std::mutex> lock(g_watch.m_mutex);
    g_watch.m_running = true;
    g_watch.m_startMs = NowMs();
    g_watch.m_asked = false;
    // Either way of ending, chosen by the line so that a stored input
    // always takes the same one. A console command such as perft finishes
    // its work at the end of input, so it is asked by quit.
    const char* command = FindCommandWord(line.c_str());
    g_watch.m_closeInput = line.size() % 2 == 1 && !(command && strcmp(command, "perft") == 0);
    g_watch.m_line = line;
  }
  bool ended = true;
  if (setjmp(g_programEnded) == 0) {
    ExecuteCommand(line.c_str());
    ended = false;
  }
  std::lock_guard<std::mutex> lock(g_watch.m_mutex);
  g_watch.m_running = false;
  // A quit read during a search ends the program by returning: the search
  // unwinds, the command returns and the command loop would end.
  if (g_quitRequested) {
    g_quitRequested = false;
    if (!g_watch.m_asked) abort();  // no line of the input itself is quit
    CountAnswer();
    ended = true;
  }
  // The quit may still be unread, or the input is closed.
  if (g_watch.m_asked) NewInput();
  return ended;
}

}  // namespace

// Every exit of the fuzz target: the one the watcher asked for returns to
// RunWatched; any other is the program's (or libFuzzer's) own.
extern "C" void __real_exit(int status);
extern "C" void __wrap_exit(int status) {
  bool asked;
  {
    std::lock_guard<std::mutex> lock(g_watch.m_mutex);
    asked = g_watch.m_running && g_watch.m_asked;
    if (asked) CountAnswer();
  }
  if (asked) {
    if (status != 0) {
      fprintf(stderr, "velta ended with status %d after \"%s\"\n", status, g_watch.m_line.c_str());
      abort();
    }
    longjmp(g_programEnded, 1);
  }
  __real_exit(status);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  FuzzQuietConsole();
  FuzzWorkDir();
  StartWatcher();
  g_protocol = CONSOLE;
  g_force = false;
  g_search.m_shared.m_multiPV = 1;
  g_commandQueue.clear();
  g_position.SetStartPosition();
  BookClear();

  bool kingsOk = true;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int lines = 0; start < text.size() && lines < 16; ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() > LINE_BUFFER - 1) line.resize(LINE_BUFFER - 1);
    size_t zero = line.find('\0');
    if (zero != std::string::npos) line.resize(zero);

    const char* command = FindCommandWord(line.c_str());
    if (Skipped(line, command)) continue;
    if (command && strcmp(command, "go") == 0) line = TameGo(line);
    SmallLimits();
    if (RunWatched(line)) break;  // the program has ended
    // PositionOk checks the king squares, which lose their meaning once a
    // position with other than one king per side has been set up (a king
    // captured there leaves the square of another): from then on it is not
    // asked.
    if (g_position.m_pieceCount[WKING] != 1 || g_position.m_pieceCount[BKING] != 1) kingsOk = false;
    if (kingsOk && !g_position.PositionOk()) abort();
    if (!Searchable(g_position)) g_position.SetStartPosition();
  }
  g_commandQueue.clear();
  return 0;
}

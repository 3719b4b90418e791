// Whole command lines into ExecuteCommand, outside a search, starting each
// input from the start position in console mode. The input is split into
// lines; before each line the search limits are set back to a small depth,
// node count and time, so that a search started by the line ends quickly.
//
// Lines that would end the process (quit), wait for input without end
// (analyze, go infinite), read and write files (load, mt, epdtest, the book's
// load, save and import) or search thirty positions with limits of their own
// (bench) are left out; so are the table size (setoption Hash, memory), whose
// sizes the fuzzer's memory limit would take for leaks, and the thread count
// (setoption Threads, cores), whose helper threads would outlive the input
// and change how every later input searches.
// Numbers of go and perft are capped, as the fuzzer would take a deep perft
// or a long search for a hang: it is correct behaviour, only slow.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The words of line separated by single spaces (runs of spaces count as one
// anyway), with the numbers capped: those of perft at 3, those of go at 30
// and the values of its limits at least 20; "infinite" becomes "nodes".
std::string Tame(const std::string& line, const char* command) {
  const bool go = strcmp(command, "go") == 0;
  std::string out, word, previous;
  bool first = true;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ' ') {
      word += line[i];
      continue;
    }
    if (word.empty()) continue;
    if (!first) {
      if (go && word == "infinite") word = "nodes";
      word = CapNumber(word, go ? 30 : 3, go && TakesValue(previous));
    }
    if (!out.empty()) out += ' ';
    out += word;
    previous = word;
    word.clear();
    first = false;
  }
  // A limit word at the end of the line would take no value.
  if (go && TakesValue(previous)) out += " 20";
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
  static const char* const SKIP[] = {"analyze", "quit",  "load",   "mt",
                                     "epdtest", "bench", "memory", "cores"};
  for (const char* word : SKIP)
    if (strcmp(command, word) == 0) return true;
  if (strcmp(command, "book") == 0) {
    char word[LINE_BUFFER];
    for (int i = 1; GetWord(line.c_str(), i, word, sizeof word); ++i)
      if (word[0] == 'l' || word[0] == 's' || word[0] == 'i') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  FuzzQuietConsole();
  FuzzWorkDir();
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
    if (command && (strcmp(command, "go") == 0 || strcmp(command, "perft") == 0))
      line = Tame(line, command);
    SmallLimits();
    ExecuteCommand(line.c_str());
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

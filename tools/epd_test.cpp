// The EPD test-suite runner: every position of a file is searched by
// iterative deepening with a fixed time, each completed iteration is judged
// right or wrong against the line's bm / am text, and a running score with
// the mean squared solution time is printed after each position.
#include "tools/epd_test.h"

#include <cstdlib>
#include <cstring>

#include "search/limits.h"
#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

// EPD lines are read in pieces of at most this many characters.
const int EPD_LINE = 256;

void SkipRestOfLine(FILE* file) {
  for (int c = fgetc(file); c != EOF && c != '\n'; c = fgetc(file)) {}
}

// Whether the move chosen by the search is the answer the line asks for: its
// algebraic or coordinate text appears anywhere in the line, inverted for a
// line that names a move to avoid and no best move.
bool IsRight(const char* line) {
  SearchEngine& se = g_search;
  if (se.m_bestPV.Empty()) return false;
  const Move move = se.m_bestPV.First();
  char text[16];
  bool right = strstr(line, MoveToSAN(move, se.m_pos, text)) != nullptr;
  if (!right) right = strstr(line, MoveToCoord(move, text)) != nullptr;
  if (strstr(line, "am") && !strstr(line, "bm")) right = !right;
  return right;
}

// Searches one position (already in the game position); returns whether it
// counts as solved and leaves its solution time in seconds in t.
bool TestPosition(const char* line, int n, int limitMs, double& t) {
  SearchEngine& se = g_search;
  se.m_mode = EPDTEST;
  se.m_stop = false;
  se.m_nodes = 0;
  NewSearchAge();
  se.m_startTime = NowMs();
  se.m_pos = g_position;
  ClearHash();
  ClearHistory();
  ClearKillers();
  // m_bestPV keeps the previous line, so limits and input apply at once.

  const double limitSeconds = limitMs / 1000.0;
  const int halfWindow = se.m_aspiration / 2;
  se.m_iterDepth = 1;
  int j = 0;
  int lastDepth = 0;
  t = limitSeconds;
  int alpha = -INFINITY_SCORE;
  int beta = INFINITY_SCORE;

  while (se.m_iterDepth <= MAX_PLY - 1) {
    const int depth = se.m_iterDepth;
    const int score = SearchRoot(alpha, beta, depth);
    // An iteration cut short is not judged.
    if (se.m_stop) break;
    if (score > alpha) se.m_bestPV = se.m_PV[0];

    const bool right = IsRight(line);

    // Next window: around an exact score, or full after a fail, which
    // repeats the depth.
    const char* mark = "";
    if (score > alpha && score < beta) {
      alpha = score - halfWindow;
      beta = score + halfWindow;
    } else {
      mark = score > alpha ? "!" : "?";
      se.m_iterDepth -= 1;
      alpha = -INFINITY_SCORE;
      beta = INFINITY_SCORE;
    }

    if (right) {
      // A repeated depth does not count twice.
      if (se.m_iterDepth > lastDepth) {
        j += 1;
        lastDepth = se.m_iterDepth;
      }
      Highlight(true);
      Out(" yes ");
      Highlight(false);
      if (j == 1) t = ElapsedMs() / 1000.0;
    } else {
      Out("  no ");
      j = 0;
      t = limitSeconds;
    }

    const bool done = score < beta && score > alpha && j >= n;
    if (done) Highlight(true);
    PrintPV(depth, score, mark);
    if (done) {
      Highlight(false);
      break;
    }
    se.m_iterDepth += 1;
  }
  return j > 0;
}

}  // namespace

void RunEpdTest(FILE* file, int n, double seconds) {
  SearchLimits& limits = g_search.m_limits;
  const int limitMs = SecondsToMs(seconds);
  limits.increment = 0;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
  limits.hardLimit = limitMs;
  limits.softLimit = limitMs;

  static Position saved;
  saved = g_position;
  int positions = 0;
  int solved = 0;
  double sumSq = 0;

  char line[EPD_LINE];
  while (fgets(line, sizeof line, file)) {
    const size_t length = strlen(line);
    const bool whole = length > 0 && line[length - 1] == '\n';
    // A line too long for the buffer is tested on the part that fits; the
    // rest of it is no record of its own and is passed over.
    if (!whole) SkipRestOfLine(file);
    const bool isPosition = g_position.ReadFEN(line);
    Out("%s", line);
    Out(whole ? "\n" : "\n\n");
    if (!isPosition) break;

    double t = 0;
    if (TestPosition(line, n, limitMs, t)) solved += 1;
    positions += 1;
    sumSq += t * t;

    Out("\nScore: %d / ", solved);
    Out("%d\n", positions);
    Out("<Sq. time> = %lf\n\n", sumSq / positions);
  }
  g_position = saved;
}

// epdtest FILE [SECONDS [N]]
void CmdEpdTest(const char* line) {
  char name[LINE_BUFFER];
  if (!GetWord(line, 1, name, sizeof name)) {
    Out("usage: epdtest <file.epd> <seconds>\n");
    return;
  }
  FILE* file = fopen(name, "r");
  if (!file) {
    Out("Unable to open file: %s\n", name);
    return;
  }
  char word[LINE_BUFFER];
  const double seconds = GetWord(line, 2, word, sizeof word) ? strtod(word, nullptr) : 1.0;
  const int n = GetWord(line, 3, word, sizeof word) ? ClampToInt(ParseInt(word)) : 3;
  RunEpdTest(file, n, seconds);
  fclose(file);
}

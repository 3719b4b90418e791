// The EPD runner: reads the file a line at a time, searches each position,
// judges each iteration by the line's bm / am text and reports the score.
#include "tools/epd_runner.h"

#include <cstring>

namespace {

// EPD lines are read in pieces of at most this many characters.
const int EPD_LINE = 256;

void SkipRestOfLine(FILE* file) {
  for (int c = fgetc(file); c != EOF && c != '\n'; c = fgetc(file)) {}
}

// The judging of one position's iterations.
struct EpdJudge {
  const EpdConsole* console;
  const char* line;     // the EPD line with its bm / am moves
  int n;                // right answers in a row that solve the position
  double limitSeconds;  // the solution time of an unsolved position
  int j = 0;            // right answers in a row so far
  int lastDepth = 0;    // depth of the last right answer counted
  double t = 0;         // solution time so far, in seconds
};

// Whether the move chosen by the search is the answer the line asks for: its
// algebraic or coordinate text appears anywhere in the line, inverted for a
// line that names a move to avoid and no best move.
bool IsRight(SearchWorker& main, const char* line) {
  if (main.m_bestPV.Empty()) return false;
  const Move move = main.m_bestPV.First();
  char text[16];
  bool right = strstr(line, MoveToSAN(move, main.m_pos, text)) != nullptr;
  if (!right) right = strstr(line, MoveToCoord(move, text)) != nullptr;
  if (strstr(line, "am") && !strstr(line, "bm")) right = !right;
  return right;
}

// The iteration hook: each iteration is judged, printed with its verdict,
// and ends the position once it has been right n times in a row.
bool JudgeIteration(SearchWorker& main, const IterationReport& report) {
  EpdJudge& judge = *static_cast<EpdJudge*>(main.m_shared->m_hooks.m_context);
  const EpdConsole& console = *judge.console;
  if (IsRight(main, judge.line)) {
    // A repeated depth does not count twice.
    if (main.m_iterDepth > judge.lastDepth) {
      judge.j += 1;
      judge.lastDepth = main.m_iterDepth;
    }
    console.m_highlight(true);
    console.m_out(" yes ");
    console.m_highlight(false);
    if (judge.j == 1) judge.t = ElapsedMs(*main.m_shared) / 1000.0;
  } else {
    console.m_out("  no ");
    judge.j = 0;
    judge.t = judge.limitSeconds;
  }

  const bool done = judge.j >= judge.n;
  if (done) console.m_highlight(true);
  console.m_thinkingLine(main, report);
  if (done) console.m_highlight(false);
  return done;
}

// Searches one position; returns whether it counts as solved and leaves its
// solution time in seconds in t.
bool TestPosition(SearchEngine& engine, const Position& pos, const char* line, int n, int limitMs,
                  const EpdConsole& console, double& t) {
  EpdJudge judge;
  judge.console = &console;
  judge.line = line;
  judge.n = n;
  judge.limitSeconds = limitMs / 1000.0;
  judge.t = judge.limitSeconds;

  SearchHooks hooks = console.m_hooks;
  hooks.m_context = &judge;
  hooks.m_iteration = JudgeIteration;
  // The last line is kept from the previous position, so that limits and
  // input apply at once.
  StartSearch(engine, pos, EPD_POLICY, hooks);
  if (console.m_searchStarts) console.m_searchStarts(engine.m_shared);
  RunSearch(engine, EPD_POLICY);
  t = judge.t;
  return judge.j > 0;
}

}  // namespace

void RunEpdTest(SearchEngine& engine, Position& game, bool chess960, FILE* file, int n,
                double seconds, const EpdConsole& console) {
  SearchLimits& limits = engine.m_shared.m_limits;
  const int limitMs = SecondsToMs(seconds);
  limits.increment = 0;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
  limits.hardLimit = limitMs;
  limits.softLimit = limitMs;

  static Position saved;  // large (move record): kept off the stack
  saved = game;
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
    const bool isPosition = game.ReadFEN(line, chess960);
    console.m_out("%s", line);
    console.m_out(whole ? "\n" : "\n\n");
    if (!isPosition) break;
    // A position no game reaches would have the search take a king: not
    // tested and not counted.
    if (const char* why = game.Impossibility()) {
      console.m_out("Impossible position: %s; line skipped\n\n", why);
      continue;
    }

    double t = 0;
    const bool right = TestPosition(engine, game, line, n, limitMs, console, t);
    if (console.m_runEnds && console.m_runEnds()) break;
    if (right) solved += 1;
    positions += 1;
    sumSq += t * t;

    console.m_out("\nScore: %d / ", solved);
    console.m_out("%d\n", positions);
    console.m_out("<Sq. time> = %lf\n\n", sumSq / positions);
  }
  game = saved;
}

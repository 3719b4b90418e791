// The test tools: perft, the EPD test-suite runner, the evaluation commands
// (eval, mirror) and the evaluation symmetry test over a file of positions.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/perft.h"
#include "eval/evaluate.h"
#include "platform/system.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/search_input.h"
#include "shell/search_report.h"
#include "shell/shell.h"
#include "shell/variant.h"
#include "shell/work_input.h"

namespace {

// The static score of pos, with the main worker's pawn cache.
int EvaluateFully(const Position& pos) {
  return Evaluate(pos, MainWorker(g_search).m_pawnCache, -INFINITY_SCORE, INFINITY_SCORE);
}

// --- EPD test -----------------------------------------------------------------

// EPD lines are read in pieces of at most this many characters.
const int EPD_LINE = 256;

void SkipRestOfLine(FILE* file) {
  for (int c = fgetc(file); c != EOF && c != '\n'; c = fgetc(file)) {}
}

// The judging of one position's iterations.
struct EpdJudge {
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

// The iteration hook of the EPD test: each iteration is judged, printed with
// its verdict, and ends the position once it has been right n times in a row.
bool JudgeIteration(SearchWorker& main, const IterationReport& report) {
  EpdJudge& judge = *static_cast<EpdJudge*>(main.m_shared->m_hooks.m_context);
  if (IsRight(main, judge.line)) {
    // A repeated depth does not count twice.
    if (main.m_iterDepth > judge.lastDepth) {
      judge.j += 1;
      judge.lastDepth = main.m_iterDepth;
    }
    Highlight(true);
    Out(" yes ");
    Highlight(false);
    if (judge.j == 1) judge.t = ElapsedMs(*main.m_shared) / 1000.0;
  } else {
    Out("  no ");
    judge.j = 0;
    judge.t = judge.limitSeconds;
  }

  const bool done = judge.j >= judge.n;
  if (done) Highlight(true);
  PrintPV(main, report.depth, report.score, report.mark);
  if (done) Highlight(false);
  return done;
}

// Searches one position (already in the game position); returns whether it
// counts as solved and leaves its solution time in seconds in t.
bool TestPosition(const char* line, int n, int limitMs, double& t) {
  EpdJudge judge;
  judge.line = line;
  judge.n = n;
  judge.limitSeconds = limitMs / 1000.0;
  judge.t = judge.limitSeconds;

  SearchHooks hooks;
  hooks.m_context = &judge;
  hooks.m_poll = PollInput;
  hooks.m_rootMove = ReportRootMove;
  hooks.m_iteration = JudgeIteration;
  // The last line is kept from the previous position, so that limits and
  // input apply at once.
  StartSearch(g_search, g_position, EPD_POLICY, hooks);
  BeginSearchInput();
  // A search too short to reach its own poll would leave input waiting for a
  // whole file of positions: the hook looks once before each search, as at
  // its first node (a stop then ends this position before its first depth).
  PollInput(g_search.m_shared);
  RunSearch(g_search, EPD_POLICY);
  t = judge.t;
  return judge.j > 0;
}

void RunEpdTest(FILE* file, int n, double seconds) {
  SearchLimits& limits = g_search.m_shared.m_limits;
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
    const bool isPosition = g_position.ReadFEN(line, g_chess960);
    Out("%s", line);
    Out(whole ? "\n" : "\n\n");
    if (!isPosition) break;

    double t = 0;
    const bool right = TestPosition(line, n, limitMs, t);
    // exit ends the run; the position it cut short is not counted.
    if (CommandEnded()) break;
    if (right) solved += 1;
    positions += 1;
    sumSq += t * t;

    Out("\nScore: %d / ", solved);
    Out("%d\n", positions);
    Out("<Sq. time> = %lf\n\n", sumSq / positions);
  }
  g_position = saved;
}

// --- Symmetry test --------------------------------------------------------------

// Positions of the symmetry test between two looks at the input (a position
// takes a few microseconds).
const int MT_POLL_POSITIONS = 256;

// --- Perft ----------------------------------------------------------------------

// The position and move lists perft works on, so that the game position is
// never touched.
struct PerftRun {
  Position pos;
  MoveList lists[MAX_PLY];
};

}  // namespace

void CmdPerft(const char* line) {
  char word[LINE_BUFFER];
  long long requested = GetWord(line, 1, word, sizeof(word)) ? ParseInt(word) : 1;
  if (requested < 1) requested = 1;
  if (requested > MAX_PERFT_DEPTH) {
    Out("perft: depth %lld is too deep, at most %d\n", requested, MAX_PERFT_DEPTH);
    return;
  }
  const int depth = int(requested);

  static PerftRun run;
  Position& pos = run.pos;
  pos = g_position;
  const int64_t start = NowUs();
  MoveList& list = run.lists[depth];
  pos.GenerateAll(list);
  Out("\n");

  // Input is looked at within the count of each root move and after it:
  // exit stops perft without a summary (a root move stopped within prints no
  // line either), quit ends the program, other lines are dropped.
  WorkInput input = {DROP_OTHER_LINES, 1};
  PerftPoll poll;
  poll.m_stop = [](void* context) { return InputStopsWork(*static_cast<WorkInput*>(context)); };
  poll.m_context = &input;

  U64 total = 0;
  char text[16];
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    if (!pos.MakeMove(mv)) continue;
    U64 count = PerftPolled(pos, run.lists, depth - 1, poll);
    pos.UndoMove();
    if (poll.m_stopped) return;
    Out(" %s - %" PRIu64 "\n", MoveToCoord(mv, text), count);
    total += count;
    if (InputStopsWork(input)) return;
  }

  const int64_t elapsedUs = NowUs() - start;
  Out("\n Nodes: %" PRIu64 "\n", total);
  Out(" Time:  %lf\n", double(elapsedUs / 1000) * 0.001);
  Out(" Knps:  %lf\n\n", double(total) * 1000.0 / double(elapsedUs));
}

// epdtest FILE [SECONDS [N]]
void CmdEpdTest(const char* line) {
  char name[LINE_BUFFER];
  if (!GetWord(line, 1, name, sizeof name)) {
    Out("usage: epdtest <file.epd> <seconds>\n");
    return;
  }
  FILE* file = OpenTextFile(name, "r");
  if (!file) {
    Out("Unable to open file: %s\n", name);
    return;
  }
  char word[LINE_BUFFER];
  const double seconds = GetWord(line, 2, word, sizeof word) ? strtod(word, nullptr) : 1.0;
  const int n = GetWord(line, 3, word, sizeof word) ? ParseIntClamped(word) : 3;
  RunEpdTest(file, n, seconds);
  fclose(file);
}

void CmdEval(const char*) { Out("eval = %d\n", EvaluateFully(g_position)); }

void CmdMirror(const char*) { g_position.FlipColors(); }

// Every position of the file must score the same for the side to move as its
// colour-flipped copy. Stops at the first that does not. The game position is
// the same afterwards as before, whatever the file held.
void CmdMirrorTest(const char* line) {
  static Position saved;  // large (move record): kept off the stack
  saved = g_position;

  char name[LINE_BUFFER];
  if (!GetWord(line, 1, name, sizeof(name))) return;

  FILE* file = OpenTextFile(name, "r");
  if (!file) {
    Out("Can't open file: %s\n", name);
    return;
  }

  // Input is looked at every MT_POLL_POSITIONS positions: exit stops the
  // test, quit ends the program.
  WorkInput input = {KEEP_OTHER_LINES, MT_POLL_POSITIONS};
  char text[LINE_BUFFER];
  while (std::fgets(text, sizeof(text), file)) {
    // Only the last character: a CR before the LF stays.
    size_t length = std::strlen(text);
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
      text[length - 1] = '\0';
    Out("%s\n", text);

    g_position.ReadFEN(text, g_chess960);
    int e1 = EvaluateFully(g_position);
    g_position.FlipColors();
    int e2 = EvaluateFully(g_position);
    if (e1 != e2) {
      Out("Incorrect evaluation:\n");
      Out("e1 = %d\n", e1);
      Out("e2 = %d\n", e2);
      break;
    }
    if (WorkUnitDone(input)) break;
  }
  std::fclose(file);

  g_position = saved;
  Out("\n");
}

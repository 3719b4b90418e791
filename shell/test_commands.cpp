// The test commands: perft, the EPD test-suite runner (its work is done in
// tools/), the evaluation commands (eval, mirror) and the evaluation symmetry
// test over a file of positions.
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
#include "tools/epd_runner.h"

namespace {

// The static score of pos, with the main worker's pawn cache.
int EvaluateFully(const Position& pos) {
  return Evaluate(pos, MainWorker(g_search).m_pawnCache, -INFINITY_SCORE, INFINITY_SCORE);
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
  EpdConsole console;
  console.m_out = Out;
  console.m_highlight = Highlight;
  console.m_thinkingLine = [](SearchWorker& main, const IterationReport& report) {
    PrintPV(main, report.depth, report.score, report.mark);
  };
  console.m_hooks.m_poll = PollInput;
  console.m_hooks.m_rootMove = ReportRootMove;
  // A search too short to reach its own poll would leave input waiting for a
  // whole file of positions: the input is looked at once before each search,
  // as at its first node (a stop then ends this position before its first
  // depth).
  console.m_searchStarts = [](SharedSearch& shared) {
    BeginSearchInput();
    PollInput(shared);
  };
  console.m_runEnds = [] { return g_quitRequested; };
  RunEpdTest(g_search, g_position, g_chess960, file, n, seconds, console);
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
  // test, quit ends it without another word and the program after it.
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
  if (!g_quitRequested) Out("\n");
}

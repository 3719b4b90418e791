// Lines that arrive while a search runs. The search polls through this hook;
// the command table says what each word does in each kind of search. During
// an analysis a move of the game position, and a take-back, stop it and queue
// the lines that restart it on the new position. While the engine ponders on
// the opponent's time under xboard, the clock is taken, the expected move
// turns the search into thinking, and any other command ends the pondering
// and is carried out after it. Everything else is read and dropped.
#include "shell/search_input.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/limit_commands.h"
#include "shell/options.h"
#include "shell/search_report.h"
#include "shell/shell.h"

namespace {

struct SearchInput {
  bool stopCommanded = false;
  bool ponderHit = false;
  Move ponderMove = 0;      // xboard pondering: the expected reply; 0 otherwise
  bool inputEnded = false;  // the EPD test met the end of input
};
SearchInput s_input;

// "stat01: time nodes depth movesleft totalmoves" for xboard's "." during
// an analysis (time in centiseconds).
void ShowProgress(SharedSearch& shared) {
  SearchWorker& main = MainWorker(g_search);
  const int total = g_position.LegalMoveCount();
  int left = total - RootMoveNumber();
  if (left < 0) left = 0;
  Out("stat01: %d %" PRIu64 " %d %d %d\n", ElapsedMs(shared) / 10, TotalNodes(main),
      main.m_iterDepth, left, total);
}

void StopByCommand(SharedSearch& shared) {
  s_input.stopCommanded = true;
  shared.Stop();
}

// The search unwinds and its helpers stop; the command that runs it then
// ends without a word and the program with it.
void Quit(SharedSearch& shared) {
  g_quitRequested = true;
  StopByCommand(shared);
}

// xboard pondering: the expected move makes it thinking, on the game
// position after that move; the clock and a few words that change nothing
// are taken; any other line ends the pondering and waits for the command
// loop (another move is then played and thought on as usual).
void DuringXboardPonder(SharedSearch& shared, const char* line) {
  const Move move = ParseMove(line, g_position);
  if (move != 0 && move == s_input.ponderMove) {
    g_position.PlayGameMove(move);
    PrepareClockForMove();
    s_input.ponderMove = 0;
    s_input.ponderHit = true;
    shared.m_limits.ponder = false;
    return;
  }
  if (move == 0) {
    if (IsCommand(line, "quit", 1)) {
      Quit(shared);
      return;
    }
    // The clock, and words that leave the game as it is, are taken at once.
    static const char* const TAKEN[] = {"time",   "otim",     "post",     "nopost",
                                        "hard",   "computer", "name",     "rating",
                                        "random", "accepted", "rejected", "?"};
    for (const char* word : TAKEN) {
      if (IsCommand(line, word, int(strlen(word)))) {
        ExecuteCommand(line);
        return;
      }
    }
  }
  StopByCommand(shared);
  if (IsCommand(line, "easy", 4))
    ExecuteCommand(line);  // pondering off; nothing to do afterwards
  else
    g_commandQueue.push_back(line);
}

// setoption name MultiPV value N: the only option taken during a search,
// as setoption takes it (into its range).
void TakeMultiPV(const char* line) {
  char word[LINE_BUFFER];
  if (GetWord(line, 2, word, sizeof word) && strcmp(word, "MultiPV") == 0) SetOptionFromLine(line);
}

void HandleLine(SharedSearch& shared, const char* line) {
  if (s_input.ponderMove != 0) {
    DuringXboardPonder(shared, line);
    return;
  }
  if (shared.m_mode == ANALYZE && ParseMove(line, g_position) != 0) {
    // Played and analysed again once the analysis has returned.
    StopByCommand(shared);
    g_commandQueue.push_back("force");
    g_commandQueue.push_back(line);
    g_commandQueue.push_back("analyze");
    return;
  }
  switch (SearchActionOf(line, shared.m_mode)) {
    case STOP_SEARCH: StopByCommand(shared); break;
    case STOP_AND_UNDO:
      // remove takes back one move here too, like undo.
      StopByCommand(shared);
      g_commandQueue.push_back("undo");
      g_commandQueue.push_back("analyze");
      break;
    case SHOW_BOARD: PrintBoard(g_position); break;
    case ANSWER_READY: Out("readyok\n"); break;
    case QUIT_PROGRAM: Quit(shared); break;
    case TAKE_MULTIPV: TakeMultiPV(line); break;
    case PONDER_HIT:
      if (shared.m_limits.ponder) {
        shared.m_limits.ponder = false;
        s_input.ponderHit = true;
      }
      break;
    case SHOW_PROGRESS: ShowProgress(shared); break;
    case DROP_LINE: break;
  }
}

}  // namespace

void BeginSearchInput(Move ponderMove) {
  s_input = SearchInput();
  s_input.ponderMove = ponderMove;
}

void PollInput(SharedSearch& shared) {
  static char line[LINE_BUFFER];
  if (shared.m_mode == EPDTEST) {
    // The EPD test is a console command: at the end of input it finishes
    // the suite, and the program ends afterwards.
    if (s_input.inputEnded || !InputAvailable()) return;
    if (!ReadInputLine(line)) {
      s_input.inputEnded = true;
      return;
    }
    HandleLine(shared, line);
    return;
  }
  if (!InputAvailable()) return;
  ReadInput(line);
  HandleLine(shared, line);
}

bool StopCommanded() { return s_input.stopCommanded; }
bool PonderHit() { return s_input.ponderHit; }

void WaitForStop(SharedSearch& shared) {
  static char line[LINE_BUFFER];
  while (!s_input.stopCommanded && (shared.m_limits.ponder || shared.m_limits.infinite)) {
    ReadInput(line);
    HandleLine(shared, line);
  }
}

// Lines that arrive while a search runs. The search polls through this hook;
// the command table says what each word does in each kind of search. During
// an analysis a move of the game position, and a take-back, stop it and queue
// the lines that restart it on the new position. Everything else is read and
// dropped.
#include "shell/search_input.h"

#include <cstdlib>
#include <cstring>

#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/shell.h"

namespace {

// setoption name MultiPV value N: the only option taken during a search.
void TakeMultiPV(SharedSearch& shared, const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 2, word, sizeof word) || strcmp(word, "MultiPV") != 0) return;
  if (!GetWord(line, 4, word, sizeof word)) return;
  shared.m_multiPV = ParseIntClamped(word);
}

void HandleLine(SharedSearch& shared, const char* line) {
  if (shared.m_mode == ANALYZE && ParseMove(line, g_position) != 0) {
    // Played and analysed again once the analysis has returned.
    shared.Stop();
    g_commandQueue.push_back("force");
    g_commandQueue.push_back(line);
    g_commandQueue.push_back("analyze");
    return;
  }
  switch (SearchActionOf(line, shared.m_mode)) {
    case STOP_SEARCH:
      shared.Stop();
      break;
    case STOP_AND_UNDO:
      // remove takes back one move here too, like undo.
      shared.Stop();
      g_commandQueue.push_back("undo");
      g_commandQueue.push_back("analyze");
      break;
    case SHOW_BOARD:
      PrintBoard(g_position);
      break;
    case ANSWER_READY:
      Out("readyok\n");
      break;
    case QUIT_PROGRAM:
      exit(0);
    case TAKE_MULTIPV:
      TakeMultiPV(shared, line);
      break;
    case DROP_LINE:
      break;
  }
}

}  // namespace

void PollInput(SharedSearch& shared) {
  if (!InputAvailable()) return;
  static char line[LINE_BUFFER];
  ReadInput(line);
  HandleLine(shared, line);
}

// Lines that arrive while a search runs. A few act at once (quit, isready,
// the stop words, MultiPV); during an analysis, moves and take-backs stop it
// and queue the lines that restart it on the new position. Everything else
// is read and dropped.
#include <cstdlib>
#include <cstring>

#include "search/limits.h"
#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

void StopSearch() { g_search.m_stop = true; }

// setoption name MultiPV value N: the only option taken during a search.
void TakeMultiPV(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 2, word, sizeof word) || strcmp(word, "MultiPV") != 0) return;
  if (!GetWord(line, 4, word, sizeof word)) return;
  g_search.multiPV = ClampToInt(ParseInt(word));
}

void DuringAnalysis(const char* line) {
  if (ParseMove(line, g_position) != 0) {
    // Played and analysed again once the analysis has returned.
    StopSearch();
    g_commandQueue.push_back("force");
    g_commandQueue.push_back(line);
    g_commandQueue.push_back("analyze");
  } else if (IsCommand(line, "board", 1)) {
    PrintBoard(g_position);
  } else if (IsCommand(line, "quit", 1)) {
    exit(0);
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "stop", 2) ||
             IsCommand(line, "new", 3)) {
    StopSearch();
  } else if (IsCommand(line, "setoption", 8)) {
    TakeMultiPV(line);
  } else if (IsCommand(line, "undo", 4) || IsCommand(line, "remove", 6)) {
    // remove takes back one move here too, like undo.
    StopSearch();
    g_commandQueue.push_back("undo");
    g_commandQueue.push_back("analyze");
  }
}

void DuringThinking(const char* line) {
  // "?" must be the whole first word (the text before the first space).
  const bool question = line[0] == '?' && (line[1] == 0 || line[1] == ' ');
  if (IsCommand(line, "quit", 1)) {
    exit(0);
  } else if (IsCommand(line, "isready", 7)) {
    Out("readyok\n");
  } else if (question || IsCommand(line, "stop", 4) || IsCommand(line, "new", 3) ||
             IsCommand(line, "result", 6)) {
    // Think then plays the best move found so far.
    StopSearch();
  } else if (IsCommand(line, "setoption", 8)) {
    TakeMultiPV(line);
  }
}

void DuringEpdTest(const char* line) {
  if (IsCommand(line, "board", 1)) {
    PrintBoard(g_position);
  } else if (IsCommand(line, "quit", 1)) {
    exit(0);
  } else if (IsCommand(line, "exit", 2) || IsCommand(line, "new", 3)) {
    StopSearch();
  }
}

}  // namespace

void ProcessInput() {
  static char line[LINE_BUFFER];
  ReadInput(line);
  switch (g_search.m_mode) {
    case ANALYZE:
      DuringAnalysis(line);
      break;
    case THINK:
      DuringThinking(line);
      break;
    case EPDTEST:
      DuringEpdTest(line);
      break;
    default:
      break;
  }
}

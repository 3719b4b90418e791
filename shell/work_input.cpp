// Input while a long command works: one rule for which words stop what, and
// the look at standard input that perft, mt, book import and load make.
#include "shell/work_input.h"

#include "shell/console.h"
#include "shell/shell.h"

WorkRequest WorkRequestOf(const char* line, bool searchStopWords) {
  // The EPD test's column of the command table: quit ends the program, exit
  // stops the command (in the EPD test it ends the current position; new,
  // which stops that too, is no stop word for other commands).
  const SearchAction action = SearchActionOf(line, EPDTEST);
  if (action == QUIT_PROGRAM) return END_PROGRAM;
  if (action == STOP_SEARCH && IsCommand(line, "exit", 2)) return STOP_WORK;
  // Work made of searches also stops on the words that make thinking move
  // now, in their shortest forms there.
  if (searchStopWords && SearchActionOf(line, THINK) == STOP_SEARCH &&
      (IsCommand(line, "stop", 4) || IsCommand(line, "?", 1)))
    return STOP_WORK;
  return NO_REQUEST;
}

bool InputStopsWork(WorkInput& input) {
  // After quit the command unwinds: every later look says stop.
  if (g_quitRequested) return true;
  if (input.m_kept || input.m_ended || !InputAvailable()) return false;
  static char line[LINE_BUFFER];
  // At the end of input the command finishes its work; the command loop
  // then meets the end of input and the program ends.
  if (!ReadInputLine(line)) {
    input.m_ended = true;
    return false;
  }
  switch (WorkRequestOf(line, input.m_searchStopWords)) {
    case END_PROGRAM:
      // The command returns without another word, the command loop ends and
      // the program with it, its helper threads joined, as after a quit read
      // during a search.
      g_quitRequested = true;
      return true;
    case STOP_WORK: return true;
    case NO_REQUEST: break;
  }
  if (input.m_other == KEEP_OTHER_LINES) {
    g_commandQueue.push_back(line);
    input.m_kept = true;
  }
  return false;
}

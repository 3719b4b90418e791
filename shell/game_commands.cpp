// Playing and taking back moves of the game, listing them, the board
// display, and loading a position from a line of a file.
#include "shell/game_commands.h"

#include <cstring>

#include "platform/system.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/think.h"
#include "shell/variant.h"
#include "shell/work_input.h"

bool HandleMoveLine(const char* line) {
  Move move = ParseMove(line, g_position);
  if (!move) return false;
  if (g_position.m_undoCount >= GAME_RECORD_LIMIT) {
    // The record is full: the move is refused with a word, so that an
    // interface does not take it for played.
    char text[16];
    MoveToCoord(move, text);
    if (g_protocol == XBOARD)
      Out("Illegal move (the game has %d half-moves, all the record holds): %s\n",
          GAME_RECORD_LIMIT, text);
    else
      Out("%sThe game has %d half-moves, all the record holds: %s is not played\n", InfoPrefix(),
          GAME_RECORD_LIMIT, text);
    return true;
  }
  // An illegal move changes nothing; an xboard interface is told, so that it
  // stays in step with the game.
  if (!g_position.PlayGameMove(move)) {
    if (g_protocol == XBOARD) Out("Illegal move: %s\n", line);
    return true;
  }
  if (!g_force) Think();
  return true;
}

bool LooksLikeMove(const char* line) {
  const auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  const auto rank = [](char c) { return c >= '1' && c <= '8'; };
  if (!file(line[0]) || !rank(line[1]) || !file(line[2]) || !rank(line[3])) return false;
  const char* rest = line + 4;
  if (*rest && strchr("qrbnk", *rest)) ++rest;  // a promotion (k: king in some variants)
  return *rest == 0 || *rest == ' ' || *rest == '\r';
}

bool g_positionRefused = false;

bool SetGamePosition(const char* fen) {
  static Position read;  // large (move record): kept off the stack
  read = g_position;
  read.ReadFEN(fen, g_chess960);
  if (const char* why = read.Impossibility()) {
    const char* prefix = g_protocol == XBOARD ? "tellusererror " : InfoPrefix();
    Out("%sImpossible position: %s\n", prefix, why);
    return false;
  }
  g_position = read;
  g_positionRefused = false;
  return true;
}

void CmdList(const char*) {
  MoveList list;
  g_position.GenerateAll(list);
  char text[8];
  for (int i = 0; i < list.count; ++i) Out("%s ", MoveToCoord(list.entries[i].move, text));
  Out(" -- total %d moves\n", list.count);
}

namespace {

// Lines of a file that load reads past between two looks at the input.
const int LOAD_POLL_LINES = 4096;

}  // namespace

void CmdLoad(const char* line) {
  char name[LINE_BUFFER], number[LINE_BUFFER];
  GetWord(line, 1, name, sizeof name);
  long long wanted = GetWord(line, 2, number, sizeof number) ? ParseInt(number) : 1;
  FILE* file = name[0] ? OpenTextFile(name, "r") : nullptr;
  if (!file) {
    Out("Can't open file: %s\n", name);
    return;
  }
  // Input is looked at every LOAD_POLL_LINES lines: exit stops the command
  // (the position stays as it was), quit ends the program.
  WorkInput input = {KEEP_OTHER_LINES, LOAD_POLL_LINES};
  char text[LINE_BUFFER];
  long long read = 0;
  if (wanted >= 1) {
    while (read < wanted && fgets(text, sizeof text, file)) {
      ++read;
      if (WorkUnitDone(input)) {
        fclose(file);
        return;
      }
    }
  }
  fclose(file);
  if (wanted < 1 || read < wanted) {
    Out("Incorrect line number\n");
    return;
  }
  // Only the last character goes: a CR before the LF of a DOS line stays.
  size_t length = strlen(text);
  if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[length - 1] = 0;
  Out("%s\n\n", text);
  SetGamePosition(text);
}

void CmdUndo(const char*) {
  if (g_position.m_undoCount > 0) g_position.UndoMove();
}

void CmdRemove(const char* line) {
  CmdUndo(line);
  CmdUndo(line);
}

void PrintBoard(Position& pos) {
  Out("\n");
  for (int f = 0; f < 64; ++f) {
    PIECE p = pos.m_board[f];
    if (p != NOPIECE && ColorOf(p) == WHITE) Highlight(true);
    Out(" %c", p == NOPIECE ? '-' : PIECE_LETTERS[p - 2]);
    Highlight(false);
    if (f % 8 == 7) Out("\n");
  }
  if (pos.m_undoCount > 0) {
    char buffer[16];
    Out("\n ");
    for (int i = 0; i < pos.m_undoCount; ++i)
      Out("%s ", MoveToCoord(pos.m_undoStack[i].move, buffer));
    Out("\n ");
  }
  Out("\n");
}

void CmdBoard(const char*) { PrintBoard(g_position); }

// The game variant (see variant.h) and xboard's variant command.
#include "shell/variant.h"

#include <cstring>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"

bool g_chess960 = false;

void SetChess960Mode(bool on) {
  if (on == g_chess960) return;
  g_chess960 = on;
  SetGameStart(g_position);
}

void SetGameStart(Position& pos) { pos.ReadFEN(START_FEN, g_chess960); }

char* InterfaceMoveText(Move mv, char* buffer) {
  if (g_protocol == XBOARD && IsChess960Castle(mv))
    return strcpy(buffer, To(mv) > From(mv) ? "O-O" : "O-O-O");
  return MoveToCoord(mv, buffer);
}

// variant normal | variant fischerandom. xboard sends it after new, before
// the position and the moves of a game that is not standard chess.
void CmdVariant(const char* line) {
  char name[LINE_BUFFER];
  GetWord(line, 1, name, sizeof name);
  if (strcmp(name, "fischerandom") == 0)
    SetChess960Mode(true);
  else if (strcmp(name, "normal") == 0)
    SetChess960Mode(false);
  else
    Out("Error (unsupported variant): %s\n", name);
}

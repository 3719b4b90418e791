// Thinking on a move: the game-over test, the book, the search, and the move
// announced and played on the game position.
#include "shell/think.h"

#include <cstring>

#include "book/book.h"
#include "shell/console.h"
#include "shell/search_input.h"
#include "shell/search_report.h"
#include "shell/shell.h"

bool GameResult(Position& pos, char* buffer) {
  MoveList list;
  pos.GenerateAll(list);
  bool anyLegal = false;
  for (int i = 0; i < list.count && !anyLegal; ++i) {
    if (pos.MakeMove(list.entries[i].move)) {
      pos.UndoMove();
      anyLegal = true;
    }
  }

  const char* text = nullptr;
  if (!anyLegal) {
    if (pos.KingInCheck())
      text = pos.m_side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
    else
      text = "1/2-1/2 {Draw: stalemate}\n";
  } else if (pos.InsufficientMaterial()) {
    text = "1/2-1/2 {Draw: material}\n";
  }
  if (!text) return false;
  strcpy(buffer, text);
  return true;
}

SearchHooks ReportingHooks() {
  SearchHooks hooks;
  hooks.m_poll = PollInput;
  hooks.m_rootMove = ReportRootMove;
  hooks.m_iteration = ReportIteration;
  return hooks;
}

void Think() {
  SearchEngine& engine = g_search;
  SearchWorker& main = MainWorker(engine);

  // 1. The start-up sequence: new table age, no line yet
  StartSearch(engine, g_position, THINK_POLICY, ReportingHooks());

  // 2. Nothing to do in a finished game
  char result[64];
  if (GameResult(g_position, result)) {
    Out("%s", result);
    return;
  }

  // 3. The position, for a person or an xboard log
  if (g_protocol != UCI) {
    char fen[128];
    Out("\n%s\n\n", main.m_pos.WriteFEN(fen));
  }

  // 4. A book move is played without a search
  char listing[256];
  Move move = BookProbe(g_position, listing);
  if (move != 0) {
    if (g_protocol != UCI) Out(" 0 0 0 0      (%s)\n", listing);
  } else {
    // 5. Think
    if (!RunSearch(engine, THINK_POLICY)) return;
    move = main.m_bestPV.First();
    if (move == 0) return;
  }

  // 6. Announce
  char text[16];
  MoveToCoord(move, text);
  if (g_protocol == UCI) {
    Out("\nbestmove %s\n", text);
  } else {
    Highlight(true);
    Out("\nmove %s\n\n", text);
    Highlight(false);
  }

  // 7. Play it on the game position
  g_position.PlayGameMove(move);
}

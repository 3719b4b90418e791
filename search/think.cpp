// The thinking driver: the game-over test, the book, the iterative deepening
// with aspiration windows and time extension, and the announced move.
#include <cstring>

#include "book/book.h"
#include "search/limits.h"
#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

const int LAST_DEPTH = MAX_PLY - 1;

// Iterative deepening on g_search.m_pos until a limit, a mate or the stop
// flag ends it. Leaves m_stop set when the first move of m_bestPV is to be
// played.
void ThinkingLoop() {
  SearchEngine& se = g_search;
  const SearchLimits& limits = se.m_limits;
  const int halfWindow = se.m_aspiration / 2;

  se.m_iterDepth = 1;
  int alpha = -INFINITY_SCORE;
  int beta = INFINITY_SCORE;
  int shownDepth = 0;
  Move bestMove = 0;

  for (;;) {
    // 1. Search the iteration; a stopped one is thrown away
    const int score = SearchRoot(alpha, beta, se.m_iterDepth);
    if (se.m_stop) break;

    // 2. Keep the line unless the score failed low
    const char* mark = "";
    const bool failLow = score <= alpha;
    const bool failHigh = !failLow && score >= beta;
    if (failLow) {
      mark = "?";
    } else {
      se.m_bestPV = se.m_PV[0];
      if (failHigh) mark = "!";
    }

    if (failLow || failHigh) {
      // 3. Open the failed side of the window and repeat the depth
      ExtendTimeAfterFail(se.m_limits);
      if (failHigh)
        beta = INFINITY_SCORE;
      else
        alpha = -INFINITY_SCORE;
      se.m_iterDepth -= 1;
    } else {
      // 4. A result inside the window: next window around it, soft limits
      shownDepth = se.m_iterDepth;
      alpha = score - halfWindow;
      beta = score + halfWindow;
      if (limits.softLimit != 0 && ElapsedMs() >= limits.softLimit) se.m_stop = true;
      if (limits.depthLimit != 0 && limits.depthLimit <= se.m_iterDepth) se.m_stop = true;
    }

    // 5. Report
    PrintPV(shownDepth, score, mark);

    // 6. A mate within the searched depth ends the thinking
    bestMove = se.m_bestPV.First();
    if (bestMove != 0 && score + se.m_iterDepth > CHECKMATE - 1) se.m_stop = true;

    // 7. Next depth
    se.m_iterDepth += 1;
    if (se.m_iterDepth > LAST_DEPTH) break;
  }

  if (se.m_iterDepth == LAST_DEPTH + 1 && bestMove != 0) se.m_stop = true;
}

}  // namespace

bool GameResult(char* buffer) {
  Position& pos = g_position;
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

void Think() {
  SearchEngine& se = g_search;

  // 1-3. New table age, no line yet, and nothing to do in a finished game
  NewSearchAge();
  se.m_bestPV.Clear();
  char result[64];
  if (GameResult(result)) {
    Out("%s", result);
    return;
  }

  // 4. Prepare the search
  se.m_mode = THINK;
  se.m_stop = false;
  se.m_nodes = 0;
  se.m_startTime = NowMs();
  se.m_pos = g_position;
  ClearHistory();
  ClearKillers();

  // 5. The position, for a person or an xboard log
  if (g_protocol != UCI) {
    char fen[128];
    Out("\n%s\n\n", se.m_pos.WriteFEN(fen));
  }

  // 6. A book move is played without a search
  char listing[256];
  Move move = BookProbe(g_position, listing);
  if (move != 0) {
    if (g_protocol != UCI) Out(" 0 0 0 0      (%s)\n", listing);
    se.m_stop = true;
  } else {
    // 7. Think
    ThinkingLoop();
    if (!se.m_stop) return;
    move = se.m_bestPV.First();
    if (move == 0) return;
  }

  // 8. Announce
  char text[16];
  MoveToCoord(move, text);
  if (g_protocol == UCI) {
    Out("\nbestmove %s\n", text);
  } else {
    Highlight(true);
    Out("\nmove %s\n\n", text);
    Highlight(false);
  }

  // 9. Play it on the game position
  g_position.PlayGameMove(move);
}

// The analysis loop of the analyze command: deepens without end on a copy of
// the game position until input stops it or depth 63 is done. It never plays
// a move; input during the analysis is handled by ProcessInput.
#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

void CmdAnalyze(const char*) {
  SearchLimits& limits = g_search.m_limits;
  limits.timeLeft = 0;
  limits.hardLimit = 0;
  limits.softLimit = 0;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;

  g_search.m_mode = ANALYZE;
  g_search.m_stop = false;
  NewSearchAge();
  g_search.m_nodes = 0;
  g_search.m_startTime = NowMs();
  // m_bestPV is kept: a line from an earlier search stays until replaced.

  g_search.m_pos = g_position;
  ClearHash();
  ClearHistory();
  ClearKillers();

  if (g_protocol != UCI) {
    char fen[128];
    Out("\n%s\n\n", g_search.m_pos.WriteFEN(fen));
  }

  int depth = 1;
  int alpha = -INFINITY_SCORE;
  int beta = INFINITY_SCORE;
  g_search.m_iterDepth = depth;
  while (depth <= 63) {
    int score = SearchRoot(alpha, beta, depth);
    if (g_search.m_stop) return;

    if (score <= alpha) {
      // Fail low: the same depth again with the full window.
      PrintPV(depth, score, "?");
      alpha = -INFINITY_SCORE;
      beta = INFINITY_SCORE;
    } else {
      g_search.m_bestPV = g_search.m_PV[0];
      if (score >= beta) {
        PrintPV(depth, score, "!");
        alpha = -INFINITY_SCORE;
        beta = INFINITY_SCORE;
      } else {
        PrintPV(depth, score, "");
        const int half = g_search.m_aspiration / 2;
        alpha = score - half;
        beta = score + half;
        ++depth;
      }
    }
    g_search.m_iterDepth = depth;
  }
}

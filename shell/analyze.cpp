// The analyze command: deepens without end on a copy of the game position
// until input stops it or the last depth is done. It never plays a move;
// input during the analysis is handled by the search's poll hook.
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/search_input.h"
#include "shell/shell.h"
#include "shell/think.h"

void CmdAnalyze(const char*) {
  SearchLimits& limits = g_search.m_shared.m_limits;
  // The analysis has no limits; those set before it hold again afterwards,
  // so that the next go moves on its own.
  const SearchLimits before = limits;
  limits.timeLeft = 0;
  limits.hardLimit = 0;
  limits.softLimit = 0;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;

  // The table starts empty; the last line stays until replaced.
  StartSearch(g_search, g_position, ANALYZE_POLICY, ReportingHooks());
  BeginSearchInput();
  if (g_protocol != UCI) {
    char fen[128];
    Out("\n%s\n\n", MainWorker(g_search).m_pos.WriteFEN(fen));
  }
  RunSearch(g_search, ANALYZE_POLICY);
  limits.timeLeft = before.timeLeft;
  limits.hardLimit = before.hardLimit;
  limits.softLimit = before.softLimit;
  limits.depthLimit = before.depthLimit;
  limits.nodeLimit = before.nodeLimit;
}

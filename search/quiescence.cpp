// Quiescence search: captures, promotions and, in its first two plies, quiet
// checks below the horizon; all evasions when in check. No transposition
// table and no draw tests here.
#include "search/search_core.h"

namespace {

// Quiet checks are added while the quiescence ply is at most this.
const int QUIET_CHECK_PLIES = 1;

}  // namespace

int Quiescence(SearchWorker& w, int alpha, int beta, int ply, int qply) {
  Position& pos = w.m_pos;

  // 1. Enter the node; the evaluation's slot of the score cache starts
  // loading meanwhile
  w.m_scoreCache.Prefetch(pos.m_hashKey);
  w.m_PV[ply].Clear();
  w.m_nodes += 1;
  NoteSelDepth(w, ply);

  // 2. Limits and input
  NodeLimits(w);

  // 3. Ply limit
  if (ply > MAX_PLY - 1) return 0;

  // 4. Static evaluation, in check as well
  const bool inCheck = pos.InCheck();
  const int e = Evaluate(pos, w.m_pawnCache, w.m_scoreCache, alpha, beta);

  // 5. Stand pat (not when in check: every evasion must be tried)
  int best = alpha;
  if (!inCheck && e > best) best = e;
  if (best >= beta) return beta;

  // 6. Generate and order
  MoveList& list = w.m_lists[ply];
  if (inCheck) {
    pos.GenerateEvasions(list);
  } else {
    pos.GenerateCaptures(list);
    if (qply <= QUIET_CHECK_PLIES) pos.AddQuietChecks(list);
  }
  ScoreMoves(w, list, 0, ply);

  // 7. Move loop
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move m = SelectMove(list, i);
    // Exchange filter: moves that lose material are not worth resolving.
    if (!inCheck && ExchangeValueOf(pos, list.entries[i]) < 0) continue;
    if (!pos.MakeMove(m)) continue;
    const int s = -Quiescence(w, -beta, -best, ply + 1, qply + 1);
    pos.UndoMove();
    if (w.Stopped()) return best;
    legal += 1;
    if (s > best) {
      if (s >= beta) return s;
      w.m_PV[ply].Set(m, w.m_PV[ply + 1]);
      best = s;
    }
  }

  // 8. Checkmate; without captures a side simply stands pat
  if (inCheck && legal == 0) return ply - CHECKMATE;
  return best;
}

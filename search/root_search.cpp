// Root search: every legal move of the search position to a given depth,
// one result line per root move for MultiPV, and the best line in m_PV[0].
#include <algorithm>
#include <functional>

#include "search/search_core.h"

namespace {

// With several lines wanted, every root move is searched in a window this
// much wider on both sides, so that each gets a usable score.
const int MULTI_PV_MARGIN = 1200;

// The lower end of the window of a root move searched once the best score is
// a proven win (a mate or a table win). A window measured from that score
// would leave every other move failing low against it, its bound shown as a
// score; measured from the multiPV-th best score of the moves searched so far
// (records[0 .. searched - 1]), every move that can still be shown gets a
// score of its own. While fewer moves have been searched: the whole range.
int LineWindowLow(const MultiPVRecord* records, int searched, int multiPV) {
  if (searched > MULTI_PV_RECORDS) searched = MULTI_PV_RECORDS;
  if (searched < multiPV) return -INFINITY_SCORE;
  int scores[MULTI_PV_RECORDS];
  for (int i = 0; i < searched; ++i) scores[i] = records[i].score;
  std::nth_element(scores, scores + multiPV - 1, scores + searched, std::greater<int>());
  return scores[multiPV - 1] - MULTI_PV_MARGIN;
}

}  // namespace

int SearchRoot(SearchWorker& w, int alpha, int beta, int depth) {
  Position& pos = w.m_pos;
  SharedSearch& shared = *w.m_shared;
  const bool isMain = w.IsMain();
  // Helpers search a single line and leave the records to the main worker.
  const int multiPV = isMain ? shared.m_multiPV : 1;

  // 1. Enter the root
  const bool inCheck = pos.KingInCheck();
  w.m_nodes += 1;
  w.m_PV[0].Clear();

  // 2. Fresh MultiPV records (the printed flags belong to the output)
  if (isMain) {
    for (MultiPVRecord& r : shared.m_multiPVLines) {
      r.score = -INFINITY_SCORE;
      r.bound = BOUND_EXACT;
      r.line.Clear();
    }
  }

  // 3. Hash move only: the root takes no cut-off from the table
  HashHit entry;
  const Move hashMove = ProbeHash(shared.m_table, pos.PositionKey(), entry) ? entry.move : 0;

  // 4. Generate and order
  MoveList& list = w.m_lists[0];
  if (inCheck)
    pos.GenerateEvasions(list);
  else
    pos.GenerateAll(list);
  ScoreMoves(w, list, hashMove, 0);

  // 5. Move loop
  int best = alpha;
  Move bestMove = 0;
  int type = HASH_ALPHA;
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    // 5.1-5.4 Throttle, select, make, count
    if (isMain && shared.m_limits.limitStrength) Throttle(w);
    const Move m = SelectMove(list, i);
    if (!IsRootMove(shared.m_limits, m) || !IsTableRootMove(shared, m) || !pos.MakeMove(m))
      continue;
    legal += 1;
    AddToCounter(w.m_histTry[Piece(m)][To(m)], depth);

    // 5.5 Progress for the owner (UCI interfaces)
    if (isMain && shared.m_hooks.m_rootMove) shared.m_hooks.m_rootMove(w, m, legal);

    // 5.6 Check and seventh-rank extensions; no reductions at the root
    const int newDepth = (pos.KingInCheck() || IsSeventhRankPush(m)) ? depth : depth - 1;

    // 5.7 Search
    int s;
    ScoreBound bound = BOUND_EXACT;
    if (multiPV > 1) {
      const int low = best >= PROVEN_WIN_SCORE
                          ? LineWindowLow(shared.m_multiPVLines, legal - 1, multiPV)
                          : best - MULTI_PV_MARGIN;
      const int high = beta + MULTI_PV_MARGIN;
      s = -AlphaBeta(w, -high, -low, newDepth, 1, false);
      bound = s <= low ? BOUND_UPPER : s >= high ? BOUND_LOWER : BOUND_EXACT;
    } else if (legal == 1) {
      s = -AlphaBeta(w, -beta, -best, newDepth, 1, false);
    } else {
      s = -AlphaBeta(w, -best - 1, -best, newDepth, 1, false);
      if (s > best && s < beta) s = -AlphaBeta(w, -beta, -best, newDepth, 1, false);
    }

    // 5.8-5.9 Undo; a stopped root search keeps nothing
    pos.UndoMove();
    if (w.Stopped()) return best;

    // 5.10 The first legal move is the line until a better one appears
    if (legal == 1) {
      w.m_PV[0].Set(m, w.m_PV[1]);
      bestMove = m;
    }

    // 5.11 MultiPV record of this move
    if (isMain && legal <= MULTI_PV_RECORDS) {
      MultiPVRecord& r = shared.m_multiPVLines[legal - 1];
      r.score = s;
      r.bound = bound;
      r.line.Set(m, w.m_PV[1]);
    }

    // 5.12 New best move
    if (s > best) {
      bestMove = m;
      if (!IsCapture(m)) AddToCounter(w.m_histSuccess[Piece(m)][To(m)], depth);
      w.m_PV[0].Set(m, w.m_PV[1]);
      if (s >= beta) {
        if (!IsCapture(m)) {
          if (s >= MATE_KILLER_SCORE)
            w.m_mateKillers[0] = m;
          else
            w.m_killers[0] = m;
        }
        RecordHash(shared.m_table, pos.PositionKey(), bestMove, depth, s, HASH_BETA, 0);
        return s;
      }
      best = s;
      type = HASH_EXACT;
    }
  }

  // 6. Mate or stalemate at the root, store
  int score = best;
  if (legal == 0) score = inCheck ? -CHECKMATE : 0;
  RecordHash(shared.m_table, pos.PositionKey(), bestMove, depth, score, type, 0);
  return score;
}

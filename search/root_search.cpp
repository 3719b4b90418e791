// Root search: every legal move of the search position to a given depth,
// one result line per root move for MultiPV, and the best line in m_PV[0].
#include "search/search_core.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

// With several lines wanted, every root move is searched in a window this
// much wider on both sides, so that each gets a usable score.
const int MULTI_PV_MARGIN = 1200;

// "info currmove" lines start after this much time in a UCI search.
const int CURRMOVE_DELAY_MS = 1000;

// Root moves beyond this many keep no MultiPV record.
const int MULTI_PV_RECORDS = 127;

}  // namespace

int SearchRoot(int alpha, int beta, int depth) {
  SearchEngine& se = g_search;
  Position& pos = se.m_pos;

  // 1. Enter the root
  const bool inCheck = pos.KingInCheck();
  se.m_nodes += 1;
  se.m_PV[0].Clear();

  // 2. Fresh MultiPV records (the printed flags belong to the output)
  for (MultiPVRecord& r : se.m_multiPVLines) {
    r.score = -INFINITY_SCORE;
    r.line.Clear();
  }

  // 3. Hash move only: the root takes no cut-off from the table
  bool found;
  const HashEntry* entry = ProbeHash(found);
  const Move hashMove = found ? entry->move : 0;

  // 4. Generate and order
  MoveList& list = se.m_lists[0];
  if (inCheck)
    pos.GenerateEvasions(list);
  else
    pos.GenerateAll(list);
  ScoreMoves(list, hashMove, 0);

  // 5. Move loop
  int best = alpha;
  Move bestMove = 0;
  int type = HASH_ALPHA;
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    // 5.1-5.4 Throttle, select, make, count
    if (se.m_limits.limitStrength) Throttle();
    const Move m = SelectMove(list, i);
    if (!pos.MakeMove(m)) continue;
    legal += 1;
    AddToCounter(se.m_histTry[Piece(m)][To(m)], depth);

    // 5.5 Progress for UCI interfaces
    if (g_protocol == UCI && ElapsedMs() > CURRMOVE_DELAY_MS) {
      char text[16];
      Out("info currmove %s", MoveToCoord(m, text));
      Out(" currmovenumber %d\n", legal);
    }

    // 5.6 Check and seventh-rank extensions; no reductions at the root
    const int newDepth = (pos.KingInCheck() || IsSeventhRankPush(m)) ? depth : depth - 1;

    // 5.7 Search
    int s;
    if (se.multiPV > 1) {
      s = -AlphaBeta(-beta - MULTI_PV_MARGIN, -best + MULTI_PV_MARGIN, newDepth, 1, false);
    } else if (legal == 1) {
      s = -AlphaBeta(-beta, -best, newDepth, 1, false);
    } else {
      s = -AlphaBeta(-best - 1, -best, newDepth, 1, false);
      if (s > best && s < beta) s = -AlphaBeta(-beta, -best, newDepth, 1, false);
    }

    // 5.8-5.9 Undo; a stopped root search keeps nothing
    pos.UndoMove();
    if (se.m_stop) return best;

    // 5.10 The first legal move is the line until a better one appears
    if (legal == 1) {
      se.m_PV[0].Set(m, se.m_PV[1]);
      bestMove = m;
    }

    // 5.11 MultiPV record of this move
    if (legal <= MULTI_PV_RECORDS) {
      MultiPVRecord& r = se.m_multiPVLines[legal - 1];
      r.score = s;
      r.line.Set(m, se.m_PV[1]);
    }

    // 5.12 New best move
    if (s > best) {
      bestMove = m;
      if (!IsCapture(m)) AddToCounter(se.m_histSuccess[Piece(m)][To(m)], depth);
      se.m_PV[0].Set(m, se.m_PV[1]);
      if (s >= beta) {
        if (!IsCapture(m)) {
          if (s >= MATE_KILLER_SCORE)
            se.m_mateKillers[0] = m;
          else
            se.m_killers[0] = m;
        }
        RecordHash(bestMove, depth, s, HASH_BETA, 0);
        return s;
      }
      best = s;
      type = HASH_EXACT;
    }
  }

  // 6. Mate or stalemate at the root, store
  int score = best;
  if (legal == 0) score = inCheck ? -CHECKMATE : 0;
  RecordHash(bestMove, depth, score, type, 0);
  return score;
}

// Alpha-beta search below the root: a principal-variation search with the
// transposition table, razoring, a static cut, the null move, check and
// seventh-rank extensions and late-move reductions.
#include "search/search_core.h"

namespace {

// Razoring and static cut work at depths 1 to RAZOR_MAX_DEPTH, with a margin
// that grows with the depth.
const int RAZOR_MAX_DEPTH = 3;
const int RAZOR_MARGIN[RAZOR_MAX_DEPTH + 1] = {0, 100, 400, 600};

// The null move needs more than this many piece units (a rook or two minor
// pieces besides pawns) and searches NULL_MOVE_DEPTH plies less than the node.
const int NULL_MOVE_MIN_UNITS = 4;
const int NULL_MOVE_MIN_DEPTH = 2;
const int NULL_MOVE_DEPTH = 4;

// Late-move reductions: quiet moves after the first LMR_MIN_LEGAL legal ones,
// at depths above LMR_MIN_DEPTH, whose history shows few successes.
const int LMR_MIN_LEGAL = 4;
const int LMR_MIN_DEPTH = 4;
const double LMR_HISTORY_RATIO = 0.75;

// Moves whose table slots are loaded ahead of their search.
const int PREFETCH_MOVES = 3;

// A fifty-move counter at this value or above makes the node a draw.
const int FIFTY_MOVE_PLIES = 100;

}  // namespace

int AlphaBeta(SearchWorker& w, int alpha, int beta, int depth, int ply, bool isNull) {
  Position& pos = w.m_pos;
  SharedSearch& shared = *w.m_shared;

  // 1. Enter the node
  w.m_PV[ply].Clear();
  w.m_nodes += 1;
  NoteSelDepth(w, ply);
  const bool inCheck = pos.InCheck();

  // 2. Limits and input
  NodeLimits(w);

  // 3. Ply limit
  if (ply > MAX_PLY - 1) return 0;

  // 4. Draw by material
  if (pos.InsufficientMaterial()) return 0;

  // 5. Repetition (not through a null move)
  if (!isNull && pos.RepetitionCount() > 1) return 0;

  // 6. Transposition table. The move is only used to order the generated
  // moves, so a slot written meanwhile by another worker cannot bring an
  // illegal move into play.
  HashHit entry;
  const bool found = ProbeHash(shared.m_table, pos.PositionKey(), entry);
  Move hashMove = 0;
  if (found) {
    hashMove = entry.move;
    if (entry.depth >= depth) {
      const int score = ScoreFromHash(entry.score, ply);
      const int type = entry.flags & 0xF0;
      if (type == HASH_EXACT) {
        w.m_PV[ply].cutByTable = true;
        return score;
      }
      if (type == HASH_ALPHA && score <= alpha) return alpha;
      if (type == HASH_BETA && score >= beta) return beta;
    }
  }

  // 6a. Endgame tables, after a capture or pawn move: the result stands
  const TableSettings& tables = shared.m_tableSettings;
  if (shared.m_tablePieces && pos.m_fifty == 0 && depth >= tables.m_probeDepth &&
      CountBits(pos.Occupied()) <= tables.m_probeLimit) {
    int wdl;
    if (ProbeWDL(pos, wdl)) {
      shared.m_tbHits.fetch_add(1, std::memory_order_relaxed);
      const int drawn = tables.m_useFiftyMoveRule ? TB_CURSED_WIN : TB_DRAW;
      const int score = wdl > drawn    ? TABLE_WIN_SCORE - ply
                        : wdl < -drawn ? ply - TABLE_WIN_SCORE
                                       : wdl;
      RecordHash(shared.m_table, pos.PositionKey(), 0, depth, score, HASH_EXACT, ply);
      return score;
    }
  }

  // 7. Window type
  const bool isPV = beta - alpha > 1;

  // 8. Horizon: quiescence unless in check (the quiescence node counts itself)
  if (depth <= 0 && !inCheck) {
    w.m_nodes -= 1;
    return Quiescence(w, alpha, beta, ply, 0);
  }

  // The slots of the nodes that come next start loading while this node
  // evaluates, generates and orders: the null move's child and the hash
  // move's, the move that is searched first.
  const bool tryNull = !inCheck && !isPV && !isNull &&
                       pos.m_pieceUnits[pos.m_side] > NULL_MOVE_MIN_UNITS &&
                       depth >= NULL_MOVE_MIN_DEPTH;
  if (tryNull) PrefetchHash(shared.m_table, KeyAfterNull(pos));
  if (hashMove) PrefetchHash(shared.m_table, KeyAfterMove(pos, hashMove));

  // 9. Razoring and static cut
  if (depth >= 1 && depth <= RAZOR_MAX_DEPTH && !inCheck && !isPV) {
    const int margin = RAZOR_MARGIN[depth];
    const int e = Evaluate(pos, w.m_pawnCache, w.m_scoreCache, alpha - margin, beta + margin);
    if (e <= alpha - margin) return Quiescence(w, alpha, beta, ply, 0);
    if (e >= beta + margin) return beta;
  }

  // 10. Null move
  if (tryNull) {
    pos.MakeNull();
    const int s = -AlphaBeta(w, -beta, -beta + 1, depth - NULL_MOVE_DEPTH, ply + 1, true);
    pos.UndoNull();
    if (s >= beta) return beta;
  }

  // 11. Generate and order
  MoveList& list = w.m_lists[ply];
  if (inCheck)
    pos.GenerateEvasions(list);
  else
    pos.GenerateAll(list);
  ScoreMoves(w, list, hashMove, ply);

  // 12. Move loop
  int best = alpha;
  Move bestMove = 0;
  int type = HASH_ALPHA;
  int legal = 0;
  int selected = -1;  // entries up to this one are in their final place
  // With several threads, a move after the first whose position another
  // worker is searching waits for the end of the list (then it is searched
  // whatever the others do, often with their result in the table).
  const bool shares = shared.m_searchingThreads > 1 && depth >= DEFER_MIN_DEPTH;
  Move* const deferred = w.m_deferred[ply];
  int deferredCount = 0;
  for (int i = 0; i < list.count + deferredCount; ++i) {
    // 12.1-12.3 Select, make, count. Once the first move has not cut off,
    // the next few moves are chosen ahead and their slots of the table start
    // loading while this one is searched (selecting gives the same order
    // whenever it is done: the values do not change in the loop).
    Move m;
    const bool listed = i < list.count;
    if (!listed) {
      m = deferred[i - list.count];
    } else if (i <= selected) {
      m = list.entries[i].move;
    } else {
      m = SelectMove(list, i);
      selected = i;
    }
    if (i >= 1 && listed) {
      const int ahead = i + PREFETCH_MOVES < list.count ? i + PREFETCH_MOVES : list.count - 1;
      while (selected < ahead) {
        ++selected;
        PrefetchHash(shared.m_table, KeyAfterMove(pos, SelectMove(list, selected)));
      }
    }
    if (!pos.MakeMove(m)) continue;
    const U64 childKey = pos.PositionKey();
    if (shares) {
      if (listed && legal > 0 && InProgress(shared, childKey)) {
        pos.UndoMove();
        deferred[deferredCount++] = m;
        continue;
      }
      MarkInProgress(shared, childKey);
    }
    PrefetchHash(shared.m_table, childKey);
    legal += 1;
    const PIECE piece = Piece(m);
    const FLD to = To(m);
    AddToCounter(w.m_histTry[piece][to], depth);

    // 12.4 Check and seventh-rank extensions
    const int newDepth = (pos.InCheck() || IsSeventhRankPush(m)) ? depth : depth - 1;

    int s;
    if (!isPV && !inCheck && !IsCaptureOrPromotion(m) && legal > LMR_MIN_LEGAL &&
        depth > LMR_MIN_DEPTH) {
      // 12.5 Late-move reduction
      const bool reduce =
          LMR_HISTORY_RATIO * double(w.m_histTry[piece][to]) >= double(w.m_histSuccess[piece][to]);
      s = -AlphaBeta(w, -best - 1, -best, reduce ? newDepth - 1 : newDepth, ply + 1, false);
      if (reduce && s > best) s = -AlphaBeta(w, -best - 1, -best, newDepth, ply + 1, false);
      if (s > best && s < beta) s = -AlphaBeta(w, -beta, -best, newDepth, ply + 1, false);
    } else if (legal == 1) {
      // 12.6 Principal variation search
      s = -AlphaBeta(w, -beta, -best, newDepth, ply + 1, false);
    } else {
      s = -AlphaBeta(w, -best - 1, -best, newDepth, ply + 1, false);
      if (s > best && s < beta) s = -AlphaBeta(w, -beta, -best, newDepth, ply + 1, false);
    }

    // 12.7-12.8 Undo; a stopped search stores nothing
    if (shares) UnmarkInProgress(shared, childKey);
    pos.UndoMove();
    if (w.Stopped()) return best;

    // 12.9 New best move
    if (s > best) {
      bestMove = m;
      if (!IsCapture(m)) AddToCounter(w.m_histSuccess[piece][to], depth);
      if (s >= beta) {
        if (!IsCapture(m)) {
          if (s >= MATE_KILLER_SCORE)
            w.m_mateKillers[ply] = m;
          else
            w.m_killers[ply] = m;
        }
        if (pos.m_fifty >= FIFTY_MOVE_PLIES) {
          RecordHash(shared.m_table, pos.PositionKey(), bestMove, depth, 0, HASH_BETA, ply);
          return 0;
        }
        RecordHash(shared.m_table, pos.PositionKey(), bestMove, depth, s, HASH_BETA, ply);
        return s;
      }
      w.m_PV[ply].Set(m, w.m_PV[ply + 1]);
      best = s;
      type = HASH_EXACT;
    }
  }

  // 13. Checkmate, stalemate, fifty-move rule, store
  if (legal == 0) {
    const int score = inCheck ? ply - CHECKMATE : 0;
    RecordHash(shared.m_table, pos.PositionKey(), 0, depth, score, HASH_ALPHA, ply);
    return score;
  }
  const int score = pos.m_fifty < FIFTY_MOVE_PLIES ? best : 0;
  RecordHash(shared.m_table, pos.PositionKey(), bestMove, depth, score, type, ply);
  return score;
}

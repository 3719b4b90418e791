// The iterative-deepening driver: depth after depth with aspiration windows,
// for the main worker under a policy and for the helpers; the start-up
// sequence; helpers started and stopped around the main worker's search.
#include "search/search.h"
#include "search/search_core.h"

const SearchPolicy THINK_POLICY = {THINK, false, true, true, true, true, true};
const SearchPolicy ANALYZE_POLICY = {ANALYZE, true, false, false, false, false, false};
const SearchPolicy EPD_POLICY = {EPDTEST, true, false, false, false, false, false};

namespace {

// Width of the window around the score of the last iteration.
const int ASPIRATION_WINDOW = 100;

// Helpers see nothing but the stop flag.
const SearchPolicy HELPER_POLICY = {THINK, false, false, false, false, false, false};

// The first legal move of the main worker's root that the search may play
// (0 when there is none).
Move FirstRootMove(SearchWorker& w) {
  Position& pos = w.m_pos;
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    if (!IsRootMove(w.m_shared->m_limits, m) || !IsTableRootMove(*w.m_shared, m) ||
        !pos.MakeMove(m))
      continue;
    pos.UndoMove();
    return m;
  }
  return 0;
}

// With the root in the endgame tables (and within the probe limit), the
// moves of their best rank are the root moves, and the result is the score
// they show.
void RankRootByTables(SharedSearch& shared, Position& pos) {
  shared.m_tableRoot = false;
  const TableSettings& tables = shared.m_tableSettings;
  if (!shared.m_tablePieces || !TablesCover(pos) || CountBits(pos.Occupied()) > tables.m_probeLimit)
    return;
  MoveList list;
  pos.GenerateAll(list);
  Move moves[MAX_MOVES];
  int rank[MAX_MOVES];
  int count = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    if (!IsRootMove(shared.m_limits, m) || !pos.MakeMove(m)) continue;
    pos.UndoMove();
    moves[count++] = m;
  }
  if (count == 0 || !RankRootMoves(pos, moves, count, tables.m_useFiftyMoveRule, rank)) return;
  int best = rank[0];
  for (int i = 1; i < count; ++i)
    if (rank[i] > best) best = rank[i];
  shared.m_tableRootMoveCount = 0;
  for (int i = 0; i < count; ++i)
    if (rank[i] == best) shared.m_tableRootMoves[shared.m_tableRootMoveCount++] = moves[i];
  shared.m_tableRoot = true;
  shared.m_tableRootScore = best >= TB_RANK_WIN    ? TABLE_WIN_SCORE - 1
                            : best <= -TB_RANK_WIN ? 1 - TABLE_WIN_SCORE
                            : best == 0            ? 0
                                                   : INFINITY_SCORE;
  shared.m_tbHits.fetch_add(U64(count), std::memory_order_relaxed);
}

// Depth after depth until the last one, a stop or the report hook ends it.
// Returns whether the search ended with a line to play.
bool Deepen(SearchWorker& w, const SearchPolicy& policy) {
  SharedSearch& shared = *w.m_shared;
  const SearchHooks& hooks = shared.m_hooks;
  const bool reports = w.IsMain() && hooks.m_iteration;
  const int halfWindow = ASPIRATION_WINDOW / 2;

  w.m_iterDepth = 1;
  int alpha = -INFINITY_SCORE;
  int beta = INFINITY_SCORE;
  int shownDepth = 0;
  Move bestMove = 0;

  for (;;) {
    // 1. Search the iteration; a stopped one is thrown away
    const int depth = w.m_iterDepth;
    w.m_selDepth = 0;
    const int score = SearchRoot(w, alpha, beta, depth);
    if (shared.Stopped()) break;

    // 2. Keep the line unless the score failed low
    const bool failLow = score <= alpha;
    const bool failHigh = !failLow && score >= beta;
    if (!failLow) w.m_bestPV = w.m_PV[0];
    // With helpers filling the table, the main worker's line often ends at
    // an entry another thread wrote: the shown lines go on from the table.
    if (reports && shared.m_searchingThreads > 1) CompleteShownLines(w);

    if (failLow || failHigh) {
      // 3. Open the window and repeat the depth
      if (policy.extendTimeOnFail) ExtendTimeAfterFail(shared.m_limits);
      if (failLow || !policy.openFailedSideOnly) alpha = -INFINITY_SCORE;
      if (failHigh || !policy.openFailedSideOnly) beta = INFINITY_SCORE;
      w.m_iterDepth -= 1;
    } else {
      // 4. A result inside the window: the next window around it, soft limits
      shownDepth = depth;
      alpha = score - halfWindow;
      beta = score + halfWindow;
      if (policy.stopAtLimits) {
        const SearchLimits& limits = shared.m_limits;
        if (limits.softLimit != 0 && !limits.ponder && ElapsedMs(shared) >= limits.softLimit)
          shared.Stop();
        if (limits.depthLimit != 0 && limits.depthLimit <= depth) shared.Stop();
      }
    }

    // 5. Report; the owner may end the search here
    if (reports) {
      const IterationReport report = {policy.showLastCompleted ? shownDepth : depth,
                                      ShownRootScore(shared, score),
                                      failLow    ? "?"
                                      : failHigh ? "!"
                                                 : ""};
      if (hooks.m_iteration(w, report)) break;
    }

    // 6. A mate within the searched depth ends the thinking, unless several
    // lines are shown: then the others go on deepening until a limit ends
    // the search. A proven mate within the moves asked for ends it always.
    bestMove = w.m_bestPV.First();
    const bool otherLinesShown = shared.m_multiPV > 1 && hooks.m_showsEveryLine;
    if (policy.stopAtLimits && bestMove != 0 && score + w.m_iterDepth > CHECKMATE - 1 &&
        !otherLinesShown)
      shared.Stop();
    const int mateLimit = shared.m_limits.mateLimit;
    if (policy.stopAtLimits && mateLimit > 0 && !failLow &&
        score >= CHECKMATE - (2 * mateLimit - 1))
      shared.Stop();

    // 7. Next depth. A stop set above still lets the next iteration start:
    // it returns on its first visit of a stop test.
    w.m_iterDepth += 1;
    if (w.m_iterDepth > LAST_DEPTH) break;
  }

  if (policy.stopAtLimits && w.m_iterDepth == LAST_DEPTH + 1 && bestMove != 0) shared.Stop();
  // Stopped before the first iteration was done: the best root move searched
  // so far, or the first legal one, is the line to play.
  if (w.IsMain() && w.m_bestPV.Empty()) {
    if (!w.m_PV[0].Empty())
      w.m_bestPV = w.m_PV[0];
    else
      w.m_bestPV.Set(FirstRootMove(w), PVLine());
    if (w.m_bestPV.First() == 0) w.m_bestPV.Clear();
  }
  return shared.Stopped();
}

}  // namespace

void HelperSearch(SearchWorker& helper) { Deepen(helper, HELPER_POLICY); }

void ClearInProgress(SharedSearch& shared) {
  for (auto& set : shared.m_inProgress.m_keys)
    for (std::atomic<U64>& way : set) way.store(0, std::memory_order_relaxed);
}

void InitSearchEngine(SearchEngine& engine) { SetWorkerCount(engine.m_pool, engine.m_shared, 1); }

int SetThreads(SearchEngine& engine, int count) {
  return SetWorkerCount(engine.m_pool, engine.m_shared, count);
}

void StartSearch(SearchEngine& engine, const Position& root, const SearchPolicy& policy,
                 const SearchHooks& hooks) {
  SharedSearch& shared = engine.m_shared;
  SearchWorker& main = MainWorker(engine);
  NewSearchAge(shared.m_table);
  // Analysis and the EPD test keep the last line, so that limits and input
  // apply from their first node.
  if (policy.clearBestLine) main.m_bestPV.Clear();
  shared.m_mode = policy.mode;
  shared.m_hooks = hooks;
  shared.m_stop.store(false, std::memory_order_relaxed);
  shared.m_helperNodes.store(0, std::memory_order_relaxed);
  main.m_nodes = 0;
  shared.m_startTime = NowMs();
  main.m_pos = root;
  shared.m_tbHits.store(0, std::memory_order_relaxed);
  shared.m_tablePieces = g_tbLargest;
  RankRootByTables(shared, main.m_pos);
  if (policy.clearTable) ClearHash(shared.m_table);
  ClearHistory(main);
  ClearKillers(main);
}

bool RunSearch(SearchEngine& engine, const SearchPolicy& policy) {
  SharedSearch& shared = engine.m_shared;
  SearchWorker& main = MainWorker(engine);
  const bool helpers = !shared.m_limits.limitStrength;
  shared.m_searchingThreads = helpers ? int(engine.m_pool.m_workers.size()) : 1;
  if (shared.m_searchingThreads > 1) ClearInProgress(shared);
  if (helpers) StartHelpers(engine.m_pool, main.m_pos);
  const bool play = Deepen(main, policy);
  if (helpers) StopHelpers(engine.m_pool, shared);
  return play;
}

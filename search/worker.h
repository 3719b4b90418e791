// The state of a search: what each worker owns, what all workers share, and
// the hooks through which the search reaches its owner (input, output).
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "eval/pawn_hash.h"
#include "eval/score_cache.h"
#include "search/hash_table.h"
#include "search/limits.h"
#include "tables/syzygy.h"

// A principal variation: a line of moves with a fixed capacity, so that
// copying lines on the node path never allocates.
struct PVLine {
  Move moves[MAX_PLY + 1];
  int length = 0;
  // The line ends where a table entry gave the score: the moves below it
  // are in the table, not here.
  bool cutByTable = false;

  void Clear() {
    length = 0;
    cutByTable = false;
  }
  bool Empty() const { return length == 0; }
  Move First() const { return length ? moves[0] : 0; }
  // This line = move followed by the whole of rest.
  void Set(Move first, const PVLine& rest) {
    moves[0] = first;
    int n = rest.length < MAX_PLY ? rest.length : MAX_PLY;
    for (int i = 0; i < n; ++i) moves[i + 1] = rest.moves[i];
    length = n + 1;
    cutByTable = rest.cutByTable;
  }
};

// Root moves beyond this many keep no MultiPV record.
const int MULTI_PV_RECORDS = 127;

// What a score says of a move's value: the value itself, or only a bound on
// it (the search of the move failed outside its window).
enum ScoreBound : uint8_t { BOUND_EXACT = 0, BOUND_UPPER = 1, BOUND_LOWER = 2 };

struct MultiPVRecord {
  PVLine line;
  int score = -INFINITY_SCORE;
  ScoreBound bound = BOUND_EXACT;
  bool printed = false;  // belongs to the output
};

// A table win at ply p scores TABLE_WIN_SCORE - p: above every evaluation,
// below every mate score.
const int TABLE_WIN_SCORE = 20000;
// Root scores from here up are proven wins (a mate or a table win), or an
// aspiration bound next to one: no evaluation comes near.
const int PROVEN_WIN_SCORE = TABLE_WIN_SCORE - 1000;

// The unit in which processors share memory between them.
const int CACHE_LINE_BYTES = 64;

enum SearchMode { IDLE = 0, ANALYZE = 1, THINK = 2, EPDTEST = 3 };

struct SearchWorker;
struct SharedSearch;

// One finished iteration as the main worker reports it.
struct IterationReport {
  int depth;         // the depth shown
  int score;         // for the side to move at the root
  const char* mark;  // "?" after a fail low, "!" after a fail high, else ""
};

// How a search reaches its owner. Every hook runs on the main worker's thread,
// inside the search; a hook left empty is not called.
struct SearchHooks {
  void* m_context = nullptr;  // for the owner's use
  // Every INPUT_POLL_INTERVAL nodes once the search has a line to play: may
  // read a waiting line and act on it (stop the search, change MultiPV).
  void (*m_poll)(SharedSearch& shared) = nullptr;
  // Before the search of each root move, with its number among the legal ones.
  void (*m_rootMove)(SearchWorker& main, Move move, int number) = nullptr;
  // After each iteration; true ends the search at once.
  bool (*m_iteration)(SearchWorker& main, const IterationReport& report) = nullptr;
  // The owner shows every MultiPV line, not the best line alone.
  bool m_showsEveryLine = false;
};

// Positions that some worker is searching at a depth of DEFER_MIN_DEPTH or
// more, by table key (0: a free way). With several threads a worker leaves a
// move whose position another worker is already searching for last at its
// node, so that the workers spread over the moves of a node instead of all
// searching the same one. The key's low bits choose a set of ways; a full set
// gives up its first way.
const int IN_PROGRESS_SETS = 2048;
const int IN_PROGRESS_WAYS = 4;
const int DEFER_MIN_DEPTH = 3;

struct PositionsInProgress {
  std::atomic<U64> m_keys[IN_PROGRESS_SETS][IN_PROGRESS_WAYS];
};

// How the search uses the endgame tables (set by the interfaces between
// searches).
struct TableSettings {
  int m_probeDepth = 1;              // no probes in nodes of lower remaining depth
  int m_probeLimit = TB_MAX_PIECES;  // no probes of positions with more pieces
  bool m_useFiftyMoveRule = true;    // cursed wins and blessed losses are draws
};

// What all workers of a search share. Only the main worker writes it while a
// search runs, except for the stop flag, the helpers' node total and the
// positions in progress.
struct SharedSearch {
  // --- Lives for the run (changed only between searches) -------------------
  TranspositionTable m_table;
  SearchLimits m_limits;
  int m_multiPV = 1;  // may also change during a search, read by the main worker only
  TableSettings m_tableSettings;
  // Threads that search beside each other in the running search (helpers
  // stay parked while strength limiting is on).
  int m_searchingThreads = 1;

  // --- Set when a search starts ---------------------------------------------
  SearchMode m_mode = IDLE;
  // The largest piece count of the endgame tables loaded (0: none): the
  // tables as this search finds them.
  int m_tablePieces = 0;
  // A root that the endgame tables cover: the root searches only the moves
  // of the tables' best rank, and a score that is no mate shows the tables'
  // result (m_tableRootScore: a table win or loss, a draw, or INFINITY_SCORE
  // for a result that the fifty-move rule spoils: the search's score shows).
  bool m_tableRoot = false;
  int m_tableRootScore = 0;
  Move m_tableRootMoves[MAX_MOVES];
  int m_tableRootMoveCount = 0;
  int64_t m_startTime = 0;  // monotonic clock, ms
  SearchHooks m_hooks;

  // --- Changed while a search runs ------------------------------------------
  // The stop flag, read at every node by every worker, the helpers' node
  // total, added to by each helper, and the main worker's records each have
  // a cache line of their own: a write to one does not take the line of
  // another away from the processors that read it.
  alignas(CACHE_LINE_BYTES) std::atomic<bool> m_stop{false};
  alignas(CACHE_LINE_BYTES) std::atomic<U64> m_helperNodes{0};  // published in batches
  std::atomic<U64> m_tbHits{0};  // endgame-table probes of all workers
  // The main worker's root moves of the current iteration; the last record
  // stays empty and ends every scan.
  alignas(CACHE_LINE_BYTES) MultiPVRecord m_multiPVLines[MULTI_PV_RECORDS + 1];
  // Used only while more than one thread searches.
  alignas(CACHE_LINE_BYTES) PositionsInProgress m_inProgress;

  bool Stopped() const { return m_stop.load(std::memory_order_relaxed); }
  void Stop() { m_stop.store(true, std::memory_order_relaxed); }
};

// One search thread's own state. Worker 0 is the main worker: it alone
// checks the limits, polls input and reports; the helpers only search and
// fill the shared table.
struct SearchWorker {
  // --- Identity, fixed when the worker is made -------------------------------
  SharedSearch* m_shared = nullptr;
  int m_id = 0;

  // --- Working state of the running search ---------------------------------
  Position m_pos;                       // copy of the root position
  PVLine m_PV[MAX_PLY + 1];             // line below the node at each ply
  MoveList m_lists[MAX_PLY];            // moves of the node at each ply
  Move m_deferred[MAX_PLY][MAX_MOVES];  // moves left for last at each ply (several threads)
  U64 m_nodes = 0;
  U64 m_publishedNodes = 0;  // of m_nodes, added to the shared total so far (helpers)
  int m_iterDepth = 0;
  int m_selDepth = 0;  // deepest ply entered in the current iteration

  // --- Move ordering (cleared when a search starts) ------------------------
  int m_histTry[14][64] = {};
  int m_histSuccess[14][64] = {};
  Move m_killers[MAX_PLY] = {};
  Move m_mateKillers[MAX_PLY] = {};

  // --- Kept from search to search ------------------------------------------
  PVLine m_bestPV;  // the line to play: the last iteration that did not fail low
  PawnCache m_pawnCache;
  ScoreCache m_scoreCache;

  bool IsMain() const { return m_id == 0; }
  // The running search has been told to stop.
  bool Stopped() const { return m_shared->Stopped(); }
};

// The score a root move shows: under a root in the tables, their result
// unless the search has found a mate (for the output only: the records and
// the search keep the searched scores).
inline int ShownRootScore(const SharedSearch& shared, int score) {
  if (!shared.m_tableRoot || score >= MATE_SCORE || score <= -MATE_SCORE) return score;
  return shared.m_tableRootScore == INFINITY_SCORE ? score : shared.m_tableRootScore;
}

// Whether the endgame tables prove the result behind score, a score shown for
// a root move (bound: what that score says of the move's value), and which:
// result 1 a win, 0 a draw, -1 a loss for the side to move. At a root in the
// tables their result proves it; elsewhere a table win or loss that the
// search reached (a bound on the far side of one proves nothing). A mate is
// the search's own proof, not the tables'.
inline bool TableResult(const SharedSearch& shared, int score, ScoreBound bound, int& result) {
  if (score >= MATE_SCORE || score <= -MATE_SCORE) return false;
  if (shared.m_tableRoot && shared.m_tableRootScore != INFINITY_SCORE &&
      score == shared.m_tableRootScore) {
    result = score > 0 ? 1 : score < 0 ? -1 : 0;
    return true;
  }
  const int tableWinLow = TABLE_WIN_SCORE - MAX_PLY;
  if (score >= tableWinLow && score <= TABLE_WIN_SCORE && bound != BOUND_UPPER) {
    result = 1;
    return true;
  }
  if (score <= -tableWinLow && score >= -TABLE_WIN_SCORE && bound != BOUND_LOWER) {
    result = -1;
    return true;
  }
  return false;
}

// Elapsed milliseconds of the running search, saturated to int.
int ElapsedMs(const SharedSearch& shared);

// Nodes of the running search over all workers, main worker given.
inline U64 TotalNodes(const SearchWorker& main) {
  return main.m_nodes + main.m_shared->m_helperNodes.load(std::memory_order_relaxed);
}

// The search as its owner sees it: the engine (shared state and workers), the
// policies of the kinds of search, and the one iterative-deepening driver.
#pragma once

#include "search/thread_pool.h"
#include "search/worker.h"

// Everything the searches need for the whole run.
struct SearchEngine {
  SharedSearch m_shared;
  WorkerPool m_pool;
};

// The deepest iteration.
const int LAST_DEPTH = MAX_PLY - 1;

// What differs between the kinds of search, one field per difference.
struct SearchPolicy {
  SearchMode mode;
  bool clearTable;          // start on an empty table (analysis, EPD test)
  bool clearBestLine;       // forget the last search's line (thinking)
  bool openFailedSideOnly;  // after a fail only its side of the window opens (thinking); else both
  bool extendTimeOnFail;    // ExtendTimeAfterFail after every fail (thinking)
  bool showLastCompleted;   // a failed iteration reports the depth last completed (thinking)
  bool stopAtLimits;        // the soft time limit, the depth limit, a mate found within the
                            // depth and the last depth end the search with a move (thinking)
};

extern const SearchPolicy THINK_POLICY;
extern const SearchPolicy ANALYZE_POLICY;
extern const SearchPolicy EPD_POLICY;

// Makes the engine's first worker; the table stays unsized until SetHashSize.
void InitSearchEngine(SearchEngine& engine);
inline SearchWorker& MainWorker(SearchEngine& engine) { return *engine.m_pool.m_workers[0]; }

// Number of workers (1 ... MAX_THREADS); between searches only. Returns the
// count in effect.
int SetThreads(SearchEngine& engine, int count);

// The start-up sequence of every search: a new table age, a fresh count and
// clock, the root copied into the main worker, history and killers cleared,
// and what the policy asks for besides.
void StartSearch(SearchEngine& engine, const Position& root, const SearchPolicy& policy,
                 const SearchHooks& hooks);

// Iterative deepening on the main worker, with the helpers searching beside it
// (not while strength limiting is on). Returns when the search has ended and
// every helper has stopped: true when the main worker's best line is to be
// played (thinking).
bool RunSearch(SearchEngine& engine, const SearchPolicy& policy);

// The pause before an iteration report while strength limiting is on.
void ThrottleReport(SearchWorker& main);

// The table's move for the position after move from root, when it is legal
// there; else 0 (table_line.cpp).
Move TableReply(const TranspositionTable& table, const Position& root, Move move);

void ClearHistory(SearchWorker& w);
void ClearKillers(SearchWorker& w);

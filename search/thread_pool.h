// The search threads: one worker per thread, made when the count changes and
// parked between searches. Worker 0 is searched by the thread that starts the
// search; each helper has a thread of its own.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/system.h"
#include "search/worker.h"

// Most workers a search runs with.
const int MAX_THREADS = 256;

struct WorkerPool {
  std::vector<std::unique_ptr<SearchWorker>> m_workers;  // [0] is the main worker
  std::vector<SystemThread*> m_threads;                  // [i] searches m_workers[i + 1]

  std::mutex m_mutex;              // guards the three fields below
  std::condition_variable m_wake;  // helpers wait here for a search
  std::condition_variable m_idle;  // the main worker waits here for the helpers
  unsigned m_generation = 0;       // searches started so far
  int m_busy = 0;                  // helpers still searching
  bool m_quit = false;             // the helpers end their threads
};

// Makes the pool hold count workers (limited to 1 ... MAX_THREADS), keeping
// the main worker. Only between searches; a pool is set back to one worker
// before it is destroyed. Returns the count it has: fewer when memory or
// threads ran out.
int SetWorkerCount(WorkerPool& pool, SharedSearch& shared, int count);

// Copies root into every helper and sets them searching.
void StartHelpers(WorkerPool& pool, const Position& root);

// Stops the helpers' search and waits until every helper is parked again.
void StopHelpers(WorkerPool& pool, SharedSearch& shared);

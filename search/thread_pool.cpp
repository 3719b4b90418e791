// The search threads: creation, the wait between searches, start and stop.
#include "search/thread_pool.h"

#include <cstdlib>
#include <new>

#include "search/search_core.h"

namespace {

// The search recursion is at most MAX_PLY plies deep with small frames.
const size_t HELPER_STACK_BYTES = 4 * 1024 * 1024;

// The pools that own threads, so that the threads end before the program
// does (a search may still run when quit or the end of input exits).
std::vector<std::pair<WorkerPool*, SharedSearch*>> s_pools;

struct HelperStart {
  WorkerPool* pool;
  SearchWorker* worker;
  // Handed over by the creating thread. If the helper read the pool's value itself, a search
  // started before it first ran would go unnoticed: made at 5, with StartHelpers moving to 6, it
  // sees 6 != 5 and searches at once.
  unsigned generation;  // of the pool when the thread was made, between searches
};

// Owns and frees its argument, then alternates between parking and one search per generation.
void HelperThread(void* argument) {
  const HelperStart start = *static_cast<HelperStart*>(argument);
  delete static_cast<HelperStart*>(argument);
  WorkerPool& pool = *start.pool;
  unsigned seen = start.generation;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(pool.m_mutex);
      pool.m_wake.wait(lock, [&] { return pool.m_quit || pool.m_generation != seen; });
      // Tested before the generation, so quitting wins over a search that has just been started.
      if (pool.m_quit) return;
      seen = pool.m_generation;
    }
    HelperSearch(*start.worker);
    // Comes before the countdown, so the node total is complete once StopHelpers returns.
    PublishNodes(*start.worker);
    {
      std::lock_guard<std::mutex> lock(pool.m_mutex);
      if (--pool.m_busy == 0) pool.m_idle.notify_all();
    }
  }
}

// Ends and joins every helper thread of pool.
void EndThreads(WorkerPool& pool, SharedSearch& shared) {
  if (pool.m_threads.empty()) return;
  {
    std::lock_guard<std::mutex> lock(pool.m_mutex);
    pool.m_quit = true;
    // A helper deep in a search sees m_quit only after HelperSearch returns, so the join below
    // needs the stop flag too.
    shared.Stop();
  }
  pool.m_wake.notify_all();
  for (SystemThread* thread : pool.m_threads) JoinThread(thread);
  pool.m_threads.clear();
  std::lock_guard<std::mutex> lock(pool.m_mutex);
  pool.m_quit = false;
  // Helpers that quit before taking up a started search never count themselves down.
  pool.m_busy = 0;
}

void EndAllThreads() {
  for (auto& entry : s_pools) EndThreads(*entry.first, *entry.second);
}

void RegisterPool(WorkerPool& pool, SharedSearch& shared) {
  static bool atExit = false;
  // Stays false if the registration fails, so the next call tries again.
  if (!atExit) atExit = std::atexit(EndAllThreads) == 0;
  for (auto& entry : s_pools)
    if (entry.first == &pool) return;
  s_pools.emplace_back(&pool, &shared);
}

// Keeps EndAllThreads from reaching a pool that may be destroyed by then.
void UnregisterPool(WorkerPool& pool) {
  for (size_t i = 0; i < s_pools.size(); ++i) {
    if (s_pools[i].first == &pool) {
      s_pools.erase(s_pools.begin() + long(i));
      return;
    }
  }
}

SearchWorker* NewWorker(SharedSearch& shared, int id) {
  SearchWorker* w = new (std::nothrow) SearchWorker();
  if (w) {
    w->m_shared = &shared;
    w->m_id = id;
  }
  return w;
}

}  // namespace

int SetWorkerCount(WorkerPool& pool, SharedSearch& shared, int count) {
  count = count < 1 ? 1 : count > MAX_THREADS ? MAX_THREADS : count;
  if (pool.m_workers.empty()) {
    // The lists take their whole size now, at start-up: adding a thread
    // later, when memory may have run out, then never allocates for them
    // (a failed allocation there would end the program).
    pool.m_workers.reserve(MAX_THREADS);
    pool.m_threads.reserve(MAX_THREADS);
    static size_t s_poolsMade = 0;
    s_pools.reserve(++s_poolsMade);
    SearchWorker* main = NewWorker(shared, 0);
    if (!main) std::abort();  // nothing can search without it
    pool.m_workers.emplace_back(main);
  }
  if (int(pool.m_workers.size()) == count) return count;

  EndThreads(pool, shared);
  pool.m_workers.resize(1);
  if (count == 1) {
    UnregisterPool(pool);
    return 1;
  }
  RegisterPool(pool, shared);

  for (int id = 1; id < count; ++id) {
    SearchWorker* w = NewWorker(shared, id);
    if (!w) break;
    HelperStart* start = new (std::nothrow) HelperStart{&pool, w, pool.m_generation};
    SystemThread* thread = start ? StartThread(HelperThread, start, HELPER_STACK_BYTES) : nullptr;
    if (!thread) {
      delete start;
      delete w;
      break;
    }
    pool.m_workers.emplace_back(w);
    pool.m_threads.push_back(thread);
  }
  return int(pool.m_workers.size());
}

void StartHelpers(WorkerPool& pool, const Position& root) {
  if (pool.m_threads.empty()) return;
  for (size_t i = 1; i < pool.m_workers.size(); ++i) {
    SearchWorker& w = *pool.m_workers[i];
    w.m_pos = root;
    w.m_nodes = 0;
    w.m_publishedNodes = 0;
    w.m_bestPV.Clear();
    ClearHistory(w);
    ClearKillers(w);
  }
  {
    // The helpers are parked while their workers are reset above; this lock makes those writes
    // visible to them. m_busy is set together with the generation, before any helper can count
    // down.
    std::lock_guard<std::mutex> lock(pool.m_mutex);
    pool.m_busy = int(pool.m_threads.size());
    pool.m_generation += 1;
  }
  pool.m_wake.notify_all();
}

void StopHelpers(WorkerPool& pool, SharedSearch& shared) {
  if (pool.m_threads.empty()) return;
  shared.Stop();
  std::unique_lock<std::mutex> lock(pool.m_mutex);
  // The predicate also covers helpers that finished before this wait began.
  pool.m_idle.wait(lock, [&] { return pool.m_busy == 0; });
}

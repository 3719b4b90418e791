// Search limits: the monotonic clock, the hard time and node limits tested at
// every node, the input poll, strength limiting by pausing, and the rule that
// turns the time left on the clock into limits.
#include "search/limits.h"

#include <algorithm>

#include "platform/system.h"
#include "search/search_core.h"

namespace {

const int64_t INT64_LIMIT = 9223372036854775807LL;

// An interface counts a move's time from sending go to reading the move, so
// a search stops this much before its hard limit: a sixteenth of it, at most
// 25 ms. On a loaded machine the process may wait 10 ms and more for a
// processor between its last clock check and the move reaching the pipe.
const int HARD_LIMIT_MARGIN_MS = 25;
int HardLimitMargin(int hardLimit) {
  if (hardLimit <= 0) return 0;
  const int share = hardLimit / 16;
  return share < HARD_LIMIT_MARGIN_MS ? share : HARD_LIMIT_MARGIN_MS;
}

// Only thinking and the EPD test obey the hard limits; an analysis runs on.
bool ObeysLimits(const SharedSearch& shared) {
  return shared.m_mode == THINK || shared.m_mode == EPDTEST;
}

}  // namespace

// --- Clock ------------------------------------------------------------------

int64_t NowMs() { return MonotonicMs(); }
int64_t NowUs() { return MonotonicUs(); }

int ElapsedMs(const SharedSearch& shared) { return ClampToInt(NowMs() - shared.m_startTime); }

// --- Checks made by the main worker's nodes -----------------------------------

void CheckLimits(SearchWorker& main) {
  SharedSearch& shared = *main.m_shared;
  // Until the first iteration has left a line there is no move to play.
  if (main.m_bestPV.Empty() || !ObeysLimits(shared)) return;
  const SearchLimits& limits = shared.m_limits;
  if (limits.hardLimit != 0 && !limits.ponder && ClockDue(main) &&
      ElapsedMs(shared) >= limits.hardLimit - HardLimitMargin(limits.hardLimit))
    shared.Stop();
  if (limits.nodeLimit != 0 && TotalNodes(main) >= limits.nodeLimit) shared.Stop();
}

// Input is looked at from the first iteration on, so that stop and quit are
// obeyed at once even when that iteration takes long. Once the search has
// been told to stop, the lines that follow are left for the command loop:
// read here they would be dropped while the search unwinds.
void CheckInput(SearchWorker& main) {
  SharedSearch& shared = *main.m_shared;
  if (shared.Stopped() || !shared.m_hooks.m_poll) return;
  shared.m_hooks.m_poll(shared);
}

// --- Strength limiting --------------------------------------------------------

int64_t ExpectedMs(U64 nodes, int nodeRate) {
  if (nodeRate <= 0) return 0;
  const U64 rate = U64(nodeRate);
  const U64 whole = nodes / rate;
  const U64 part = (nodes % rate) * 1000 / rate;  // below 1000
  if (whole > U64(INT64_LIMIT - 1000) / 1000) return INT64_LIMIT;
  return int64_t(whole * 1000 + part);
}

int64_t NodePauseMs(U64 nodes, int nodeRate, int64_t elapsedMs, int timeLeft, int hardLimit) {
  if (nodeRate <= 0) return 0;
  const int64_t expected = ExpectedMs(nodes, nodeRate);
  int64_t pause = expected - elapsedMs;
  if (timeLeft != 0 && expected > hardLimit) pause = hardLimit - elapsedMs;
  return pause > 0 ? pause : 0;
}

int64_t ReportPauseMs(U64 nodes, int nodeRate, int64_t elapsedMs, int timeLeft, int hardLimit) {
  if (nodeRate <= 0) return 0;
  const int64_t expected = ExpectedMs(nodes, nodeRate);
  int64_t pause = expected - elapsedMs;
  if (pause <= 0) return 0;
  if (timeLeft == 0) return pause;
  if (expected < timeLeft / 2) return 0;
  if (expected > hardLimit) pause = hardLimit - elapsedMs;
  return pause > 0 ? pause : 0;
}

namespace {

// A pause of strength limiting is slept in slices of at most this long, with
// a look at the input after each: whatever the node rate, stop, quit and the
// end of input are answered within a slice.
const int64_t PAUSE_SLICE_MS = 10;

void PauseWatchingInput(SearchWorker& main, int64_t ms) {
  while (ms > 0 && !main.m_shared->Stopped()) {
    const int64_t slice = std::min(ms, PAUSE_SLICE_MS);
    SleepMs(slice);
    ms -= slice;
    CheckInput(main);
  }
}

}  // namespace

// Strength limiting runs the main worker alone, so its count is the total.
// At low node rates nearly every node pauses, so input is looked at during
// every pause as well: a slowed search still obeys stop and quit at once.
void Throttle(SearchWorker& main) {
  const SharedSearch& shared = *main.m_shared;
  const SearchLimits& limits = shared.m_limits;
  PauseWatchingInput(main, NodePauseMs(main.m_nodes, limits.nodeRate, ElapsedMs(shared),
                                       limits.timeLeft, limits.hardLimit));
}

void ThrottleReport(SearchWorker& main) {
  const SharedSearch& shared = *main.m_shared;
  const SearchLimits& limits = shared.m_limits;
  PauseWatchingInput(main, ReportPauseMs(main.m_nodes, limits.nodeRate, ElapsedMs(shared),
                                         limits.timeLeft, limits.hardLimit));
}

// --- Clock time to limits -----------------------------------------------------

namespace {

// With moves to go, a tenth of the clock (at most a second) is kept back for
// the interface's and the system's delays.
const long long RESERVE_MAX_MS = 1000;

TimeBudget MovesToGoBudget(int t, int increment, int movesToGo) {
  const long long clock = t;
  const long long reserve = std::min(clock / 10, RESERVE_MAX_MS);
  const long long usable = clock - reserve;
  long long hard = usable * 2 / (movesToGo + 1);
  // The increment comes back after the move: it may be spent while the
  // clock holds more than a second beyond the hard limit.
  if (clock - 999 > hard + increment) hard += increment;
  hard = std::min(hard, usable);
  TimeBudget result;
  result.hardLimit = ClampToInt(std::max(hard, 1LL));
  result.softLimit = result.hardLimit / 2;
  return result;
}

}  // namespace

void ClearSearchLimits(SearchLimits& limits) {
  limits.timeLeft = 0;
  limits.hardLimit = 0;
  limits.softLimit = 0;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
  limits.mateLimit = 0;
  limits.movesToGo = 0;
  limits.infinite = false;
  limits.ponder = false;
  limits.searchMoveCount = 0;
}

TimeBudget TimeBudgetFor(int t, int increment, int movesToGo) {
  if (movesToGo > 0) return MovesToGoBudget(t, increment, movesToGo);
  const long long share = t / 20;
  const long long withIncrement = share + increment;
  long long budget = (long long)t - 999 > withIncrement ? withIncrement : share;
  // An almost empty clock (under 20 ms, or none) would give a budget of 0,
  // which means no limit at all; the engine then plays after depth 1 instead.
  if (budget < 1) budget = 1;
  TimeBudget result;
  result.hardLimit = ClampToInt(budget);
  result.softLimit = result.hardLimit / 2;
  return result;
}

void SetTimeLeft(SearchLimits& limits, int t) {
  const TimeBudget budget = TimeBudgetFor(t, limits.increment, limits.movesToGo);
  limits.timeLeft = t;
  limits.hardLimit = budget.hardLimit;
  limits.softLimit = budget.softLimit;
  if (limits.moveOverhead > 0) {
    limits.hardLimit = LessOverhead(budget.hardLimit, limits.moveOverhead);
    limits.softLimit = limits.hardLimit / 2;
  }
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
}

void ExtendTimeAfterFail(SearchLimits& limits) {
  if (limits.timeLeft == 0 || (long long)limits.timeLeft <= 10LL * limits.hardLimit) return;
  const int half = limits.hardLimit / 2;
  limits.softLimit = ClampToInt((long long)limits.softLimit + half);
  limits.hardLimit = ClampToInt((long long)limits.hardLimit + half);
}

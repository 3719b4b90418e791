// Time budgets from the clock, the strength-limiting pauses, the time
// extension after an aspiration failure and the per-node limit checks.
#include <gtest/gtest.h>

#include <climits>

#include "platform/system.h"
#include "search/limits.h"
#include "search_core_fixture.h"

namespace {

struct BudgetCase {
  int t, increment, hard, soft;
};

TEST(SearchDriverLimits, TimeBudgetFromClock) {
  const BudgetCase cases[] = {
      {60000, 0, 3000, 1500},
      {60000, 2000, 5000, 2500},
      {1500, 2000, 75, 37},  // too little clock to add the increment
      {100000, 1000, 6000, 3000},
      {19, 0, 1, 0},  // under 20 ms: 1 ms, so depth 1 is played at once
      {0, 0, 1, 0},
      {-4000, 0, 1, 0},
      // Extremes saturate instead of overflowing.
      {INT_MAX, INT_MAX, INT_MAX / 20, INT_MAX / 40},
      {INT_MIN, INT_MIN, 1, 0},
  };
  for (const BudgetCase& c : cases) {
    const TimeBudget b = TimeBudgetFor(c.t, c.increment);
    EXPECT_EQ(b.hardLimit, c.hard) << c.t << " + " << c.increment;
    EXPECT_EQ(b.softLimit, c.soft) << c.t << " + " << c.increment;
  }
}

TEST(SearchDriverLimits, SetTimeLeftReplacesDepthAndNodeLimits) {
  SearchLimits limits;
  limits.increment = 2000;
  limits.depthLimit = 7;
  limits.nodeLimit = 1000;
  SetTimeLeft(limits, 60000);
  EXPECT_EQ(limits.timeLeft, 60000);
  EXPECT_EQ(limits.hardLimit, 5000);
  EXPECT_EQ(limits.softLimit, 2500);
  EXPECT_EQ(limits.depthLimit, 0);
  EXPECT_EQ(limits.nodeLimit, 0u);
  EXPECT_EQ(limits.increment, 2000);
}

// The move overhead comes off the hard limit (the soft limit stays half of
// it); a budget smaller than the overhead leaves 1 ms, and no limit stays none.
TEST(SearchDriverLimits, MoveOverheadComesOffTheBudget) {
  SearchLimits limits;
  limits.increment = 0;
  limits.moveOverhead = 30;
  SetTimeLeft(limits, 60000);  // 3000 ms without the overhead
  EXPECT_EQ(limits.hardLimit, 2970);
  EXPECT_EQ(limits.softLimit, 1485);
  EXPECT_EQ(limits.timeLeft, 60000);
  SetTimeLeft(limits, 400);  // 20 ms: less than the overhead
  EXPECT_EQ(limits.hardLimit, 1);
  limits.moveOverhead = 0;
  SetTimeLeft(limits, 60000);
  EXPECT_EQ(limits.hardLimit, 3000);
  EXPECT_EQ(limits.softLimit, 1500);
  EXPECT_EQ(LessOverhead(0, 30), 0);
  EXPECT_EQ(LessOverhead(1000, 30), 970);
  EXPECT_EQ(LessOverhead(1000, 0), 1000);
}

TEST(SearchDriverLimits, ExpectedTimeIsExactAndNeverOverflows) {
  EXPECT_EQ(ExpectedMs(1000000, 200000), 5000);
  EXPECT_EQ(ExpectedMs(1999, 1000), 1999);
  EXPECT_EQ(ExpectedMs(1123, 1124), 999);  // truncated
  // 2^64 - 1 nodes at 2^31 - 1 per second: nodes * 1000 would wrap.
  const U64 most = ~U64(0);
  const U64 rate = 2147483647;
  EXPECT_EQ(ExpectedMs(most, int(rate)), int64_t(most / rate * 1000 + (most % rate) * 1000 / rate));
  EXPECT_EQ(ExpectedMs(most, 1), INT64_MAX);  // saturates
  // No rate, no limiting.
  EXPECT_EQ(ExpectedMs(1000000, 0), 0);
  EXPECT_EQ(ExpectedMs(1000000, -5), 0);
}

TEST(SearchDriverLimits, NodePauseKeepsToTheRateAndTheHardLimit) {
  // 1000000 nodes at 200000 per second should have taken 5000 ms.
  EXPECT_EQ(NodePauseMs(1000000, 200000, 3000, 0, 3000), 2000);
  // A clock of 60 s with a 3000 ms hard limit: no pause past the hard limit.
  EXPECT_EQ(NodePauseMs(1000000, 200000, 3000, 60000, 3000), 0);
  EXPECT_EQ(NodePauseMs(1000000, 200000, 3000, 60000, 4000), 1000);
  // Ahead of time: no pause.
  EXPECT_EQ(NodePauseMs(1000000, 200000, 6000, 0, 0), 0);
  EXPECT_EQ(NodePauseMs(1000000, 0, 0, 0, 0), 0);
  EXPECT_EQ(NodePauseMs(1000000, -1, 0, 60000, 3000), 0);
}

TEST(SearchDriverLimits, ReportPauseOnlyWithoutClockOrPastHalfOfItAndNotPastTheHardLimit) {
  struct Case {
    int64_t elapsed;
    int timeLeft, hardLimit;
    int64_t pause;
  };
  // 1000000 nodes at 200000 per second should have taken 5000 ms.
  const Case CASES[] = {
      {3000, 0, 0, 2000},         // no clock: the whole pause
      {3000, 60000, 30000, 0},    // it would end before half of a 60 s clock: none
      {3000, 10000, 9000, 2000},  // it ends at or after half of a 10 s clock: taken
      {3000, 10001, 9000, 2000},  //
      {3000, 10002, 9000, 0},     //
      {3000, 10000, 4000, 1000},  // but never past the hard limit
      {3000, 10000, 3000, 0},     //
      {3500, 6000, 3000, 0},      // already past it
  };
  for (const Case& c : CASES)
    EXPECT_EQ(ReportPauseMs(1000000, 200000, c.elapsed, c.timeLeft, c.hardLimit), c.pause)
        << c.elapsed << " " << c.timeLeft << " " << c.hardLimit;
  EXPECT_EQ(ReportPauseMs(1000000, 0, 0, 0, 0), 0);
}

// However long a pause of strength limiting would be (here ten seconds at
// one node a second), the input is looked at within it, and a line that
// stops the search ends the pause: both the pause of a node and the one
// before an iteration report.
TEST(SearchDriverLimits, PausesEndSoonAfterInputStopsTheSearch) {
  for (bool report : {false, true}) {
    SCOPED_TRACE(report ? "report pause" : "node pause");
    PrepareSearch("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    SearchLimits& limits = Shared().m_limits;
    limits.limitStrength = true;
    limits.nodeRate = 1;
    Worker().m_nodes = 10;
    static int polls;
    polls = 0;
    Shared().m_hooks.m_poll = [](SharedSearch& shared) {
      if (++polls == 3) shared.Stop();
    };
    const int64_t start = NowMs();
    if (report)
      ThrottleReport(Worker());
    else
      Throttle(Worker());
    EXPECT_LT(NowMs() - start, 1000);
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(Shared().Stopped());
  }
}

TEST(SearchDriverLimits, TimeExtensionAfterAspirationFailure) {
  SearchLimits limits;
  // 60 s on the clock, no increment: extended, twice in a row.
  limits.timeLeft = 60000;
  limits.hardLimit = 3000;
  limits.softLimit = 1500;
  ExtendTimeAfterFail(limits);
  EXPECT_EQ(limits.softLimit, 3000);
  EXPECT_EQ(limits.hardLimit, 4500);
  ExtendTimeAfterFail(limits);
  EXPECT_EQ(limits.softLimit, 5250);
  EXPECT_EQ(limits.hardLimit, 6750);

  // 20 s and a 2 s increment (hard 3000): 20000 is not above 30000.
  limits.timeLeft = 20000;
  limits.hardLimit = 3000;
  limits.softLimit = 1500;
  ExtendTimeAfterFail(limits);
  EXPECT_EQ(limits.hardLimit, 3000);
  EXPECT_EQ(limits.softLimit, 1500);

  // A fixed time per move and no clock at all: never.
  limits.timeLeft = limits.hardLimit = limits.softLimit = 5000;
  ExtendTimeAfterFail(limits);
  EXPECT_EQ(limits.hardLimit, 5000);
  limits.timeLeft = 0;
  limits.hardLimit = limits.softLimit = 2000;
  ExtendTimeAfterFail(limits);
  EXPECT_EQ(limits.hardLimit, 2000);
}

// The test engine set up for a limit check, with or without a line found.
void PrepareCheck(SearchMode mode, bool withLine) {
  PrepareSearch(START_FEN);
  SharedSearch& shared = Shared();
  shared.m_limits = SearchLimits();
  shared.m_mode = mode;
  if (withLine) Worker().m_bestPV.Set(MakeMoveValue(52, 36, 2), PVLine());
}

TEST(SearchDriverLimits, NodeAndTimeLimitsStopThinkingOnlyAfterTheFirstLine) {
  SearchWorker& main = Worker();
  SharedSearch& shared = Shared();
  for (SearchMode mode : {THINK, EPDTEST, ANALYZE}) {
    const bool obeys = mode != ANALYZE;
    // Node limit 1000.
    PrepareCheck(mode, true);
    shared.m_limits.hardLimit = 0;
    shared.m_limits.nodeLimit = 1000;
    main.m_nodes = 999;
    CheckLimits(main);
    EXPECT_FALSE(shared.Stopped()) << mode;
    main.m_nodes = 1000;
    CheckLimits(main);
    EXPECT_EQ(shared.Stopped(), obeys) << mode;

    // The helpers' nodes count toward the limit.
    PrepareCheck(mode, true);
    shared.m_limits.hardLimit = 0;
    shared.m_limits.nodeLimit = 1000;
    main.m_nodes = 600;
    shared.m_helperNodes = 399;
    CheckLimits(main);
    EXPECT_FALSE(shared.Stopped()) << mode;
    shared.m_helperNodes = 400;
    CheckLimits(main);
    EXPECT_EQ(shared.Stopped(), obeys) << mode;

    // Hard limit of 5 ms, 10 ms gone.
    PrepareCheck(mode, true);
    shared.m_limits.hardLimit = 5;
    shared.m_startTime = NowMs() - 10;
    CheckLimits(main);
    EXPECT_EQ(shared.Stopped(), obeys) << mode;

    // Without a line nothing stops, whatever the limits say.
    PrepareCheck(mode, false);
    shared.m_limits.hardLimit = 1;
    shared.m_limits.nodeLimit = 1;
    main.m_nodes = 5;
    shared.m_startTime = NowMs() - 10;
    CheckLimits(main);
    EXPECT_FALSE(shared.Stopped()) << mode;
  }
}

// The search's clock measures a pause as it passes, in milliseconds and in
// microseconds alike, and never runs backwards.
TEST(SearchDriverLimits, ElapsedTimeMeasuresPausesAndNeverRunsBackwards) {
  const int64_t startMs = NowMs(), startUs = NowUs();
  SleepMs(30);
  const int64_t pausedMs = NowMs() - startMs, pausedUs = NowUs() - startUs;
  EXPECT_GE(pausedMs, 30);
  EXPECT_GE(pausedUs, 30000);
  EXPECT_LT(pausedMs, 30 + 5000);  // a loaded machine may be slow to wake the test
  // Both units read one clock: read one after the other, they agree (two
  // clocks would be hours or years apart).
  const int64_t us = NowUs(), ms = NowMs();
  EXPECT_LE(us / 1000, ms);
  EXPECT_LE(ms - us / 1000, 1000);
  int backwards = 0;
  for (int64_t i = 0, last = NowUs(); i < 100000; ++i) {
    const int64_t now = NowUs();
    if (now < last) backwards += 1;
    last = now;
  }
  EXPECT_EQ(backwards, 0);

  // The elapsed time is the clock since the start of the search, saturated
  // to the range of int.
  SharedSearch& shared = Shared();
  shared.m_startTime = NowMs() - 1234;
  const int elapsed = ElapsedMs(shared);
  EXPECT_GE(elapsed, 1234);
  EXPECT_LT(elapsed, 1234 + 1000);
  shared.m_startTime = NowMs() + 500000;
  EXPECT_LE(ElapsedMs(shared), -499000);
  shared.m_startTime = NowMs() - 3000000000000LL;
  EXPECT_EQ(ElapsedMs(shared), INT_MAX);
  shared.m_startTime = NowMs() + 3000000000000LL;
  EXPECT_EQ(ElapsedMs(shared), INT_MIN);
}

}  // namespace

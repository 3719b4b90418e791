// Pure arithmetic of the time checks and the strength limiting, kept apart
// from the clock so that it can be tested with any figures.
#pragma once

#include <cmath>
#include <cstdint>

#include "board/types.h"

// Milliseconds that nodes should have taken at nodeRate nodes per second:
// nodes * 1000 / nodeRate in integers, exact for every node count and
// saturating at INT64_MAX. A rate of 0 or below means no limiting: 0.
int64_t ExpectedMs(U64 nodes, int nodeRate);

// The pause a node makes while strength limiting is on (0 = none). With a
// clock (timeLeft != 0) the pause never reaches past hardLimit.
int64_t NodePauseMs(U64 nodes, int nodeRate, int64_t elapsedMs, int timeLeft, int hardLimit);

// The pause before an iteration report: taken only without a clock, or when
// it would end at or after half of the clock.
int64_t ReportPauseMs(U64 nodes, int nodeRate, int64_t elapsedMs, int timeLeft);

// The hard and soft limits for t milliseconds on the clock with the given
// increment: a twentieth of the clock, plus the increment while the clock
// holds about a second more than that.
struct TimeBudget {
  int hardLimit;
  int softLimit;
};
TimeBudget TimeBudgetFor(int t, int increment);

struct SearchLimits;
// After an aspiration failure with more than ten hard limits on the clock,
// half of the hard limit is added to both limits, so that the new score can
// settle. Nothing changes without a clock.
void ExtendTimeAfterFail(SearchLimits& limits);

// Saturating conversion of a 64-bit value into int.
inline int ClampToInt(long long v) {
  return v > 2147483647LL ? 2147483647 : v < -2147483647LL - 1 ? -2147483647 - 1 : int(v);
}

// Seconds to whole milliseconds, truncated toward zero and saturated to the
// range of int (NaN gives 0).
inline int SecondsToMs(double seconds) {
  const double ms = seconds * 1000.0;
  if (std::isnan(ms)) return 0;
  if (ms >= 2147483647.0) return 2147483647;
  if (ms <= -2147483648.0) return -2147483647 - 1;
  return int(ms);
}

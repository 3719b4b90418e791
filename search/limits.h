// Search limits and the pure arithmetic of the time checks and the strength
// limiting, kept apart from the clock so that it can be tested with any
// figures.
#pragma once

#include <cmath>
#include <cstdint>

#include "board/numbers.h"
#include "board/types.h"

// Written by the protocol commands, read by the search. 0 means no limit.
struct SearchLimits {
  int timeLeft = 0;      // ms on the engine's clock (or fixed time per move)
  int hardLimit = 2000;  // ms: a running search stops here
  int softLimit = 2000;  // ms: no new iteration after this
  int depthLimit = 0;    // last iteration depth
  U64 nodeLimit = 0;     // node count at which a running search stops
  int mateLimit = 0;     // moves: a mate in at most this many, once proven, ends the search
  int increment = 0;     // ms per move, used by SetTimeLeft only
  int movesToGo = 0;     // moves to the next time control, used by SetTimeLeft only
  bool limitStrength = false;
  int nodeRate = 2000000;  // nodes per second while limitStrength is on
  // A level below the node-rate scale (UCI_Elo under 1200), whose error model
  // weakens the choice of the move while limitStrength is on; 0 = none.
  int weakElo = 0;
  // ms taken off every time budget (clock or fixed time per move) for the
  // delays between the engine and the clock that counts: a network, a GUI.
  int moveOverhead = 0;

  // A search that never ends by itself (UCI infinite and ponder): once it has
  // nothing more to do it waits to be stopped.
  bool infinite = false;
  // Pondering: no time limit applies until the opponent plays the expected
  // move; then the search goes on under the limits above, its time counted
  // from its start.
  bool ponder = false;

  // The root searches only these moves (none: every move). Each must be a
  // legal move of the root.
  Move searchMoves[MAX_MOVES];
  int searchMoveCount = 0;
};

// The limits of a single command line start from none: no time, depth, node
// or mate limit, no moves to go, no root moves singled out; the increment and
// strength limiting stay.
void ClearSearchLimits(SearchLimits& limits);

// Milliseconds that nodes should have taken at nodeRate nodes per second:
// nodes * 1000 / nodeRate in integers, exact for every node count and
// saturating at INT64_MAX. A rate of 0 or below means no limiting: 0.
int64_t ExpectedMs(U64 nodes, int nodeRate);

// The pause a node makes while strength limiting is on (0 = none). With a
// clock (timeLeft != 0) the pause never reaches past hardLimit.
int64_t NodePauseMs(U64 nodes, int nodeRate, int64_t elapsedMs, int timeLeft, int hardLimit);

// The pause before an iteration report: taken only without a clock, or when
// it would end at or after half of the clock; like a node's pause it never
// reaches past hardLimit then, or a slowed search on a short clock (whose
// first iteration always completes) would overstep its time.
int64_t ReportPauseMs(U64 nodes, int nodeRate, int64_t elapsedMs, int timeLeft, int hardLimit);

// The hard and soft limits for t milliseconds on the clock with the given
// increment: a twentieth of the clock, plus the increment while the clock
// holds about a second more than that. With movesToGo moves to the next time
// control (above 0), the clock less a reserve is shared out over them
// instead: a hard limit of two shares, never more than the clock less its
// reserve.
struct TimeBudget {
  int hardLimit;
  int softLimit;
};
TimeBudget TimeBudgetFor(int t, int increment, int movesToGo = 0);

// A time limit of ms less the move overhead, never below 1 ms; 0 (no limit)
// stays 0.
inline int LessOverhead(int ms, int overhead) {
  if (ms <= 0 || overhead <= 0) return ms;
  return ms > overhead ? ms - overhead : 1;
}

// t milliseconds on the clock: the budget of TimeBudgetFor (with the
// increment and moves to go of limits), less the move overhead, becomes the
// hard and soft limits; depth and node limits go.
void SetTimeLeft(SearchLimits& limits, int t);

// After an aspiration failure with more than ten hard limits on the clock,
// half of the hard limit is added to both limits, so that the new score can
// settle. Nothing changes without a clock.
void ExtendTimeAfterFail(SearchLimits& limits);

// Seconds to whole milliseconds, truncated toward zero and saturated to the
// range of int (NaN gives 0).
inline int SecondsToMs(double seconds) {
  const double ms = seconds * 1000.0;
  if (std::isnan(ms)) return 0;
  if (ms >= 2147483647.0) return 2147483647;
  if (ms <= -2147483648.0) return -2147483647 - 1;
  return int(ms);
}

// The monotonic clock.
int64_t NowMs();
int64_t NowUs();

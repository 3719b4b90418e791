// Engine settings shared by the interfaces.
#include "shell/options.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>

#include "search/error_model.h"
#include "shell/console.h"
#include "shell/shell.h"

void ResizeHash(double megabytes) {
  TranspositionTable& table = g_search.m_shared.m_table;
  const bool met = SetHashSize(table, megabytes);
  if (g_protocol != UCI) {
    Out("main hash: %8" PRIu64 " nodes = ", table.m_size);
    Out("%lf MB\n", HashMegabytes(table));
  } else if (!met) {
    // The console's line above shows the size kept; UCI has no line of its own.
    Out("info string hash: no memory for %g MB, %g MB kept\n", megabytes, HashMegabytes(table));
  }
}

// Fewer threads than asked for (no memory or no threads left for more): the
// search goes on with those it has, and one line says so.
void SetThreadsOption(long long count) {
  const int wanted = int(Clamp(count, 1, MAX_THREADS));
  const int made = SetThreads(g_search, wanted);
  if (made < wanted) Out("%sthreads: only %d of %d could be started\n", InfoPrefix(), made, wanted);
}

int KnpsToNodeRate(long long knps) { return int(Clamp(knps * 1000, 0, INT_MAX)); }

int ClampElo(long long elo, int highest) { return int(Clamp(elo, UCI_ELO_MIN, highest)); }

int EloToNodeRate(int elo) {
  double rate = 200000.0 * pow(10.0, (double(elo) - 2100) * 0.0025);
  // Absurd Elo values saturate instead of overflowing the conversion.
  if (!(rate < double(INT_MAX))) return INT_MAX;
  return int(rate);
}

void SetStrengthElo(SearchLimits& limits, int elo) {
  if (elo >= NODE_RATE_ELO_FLOOR) {
    limits.nodeRate = EloToNodeRate(elo);
    limits.weakElo = 0;
  } else {
    limits.nodeRate = EloToNodeRate(NODE_RATE_ELO_FLOOR);
    limits.weakElo = elo > WEAKEST_ELO ? elo : WEAKEST_ELO;
  }
}

void SetStrengthKnps(SearchLimits& limits, int knps) {
  limits.limitStrength = true;
  limits.nodeRate = KnpsToNodeRate(knps);
  limits.weakElo = 0;
}

void SetMoveOverhead(long long ms) {
  g_search.m_shared.m_limits.moveOverhead = int(Clamp(ms, 0, MAX_MOVE_OVERHEAD_MS));
}

namespace {
char s_opponent[256] = "";
}

void SetOpponent(const std::string& text) {
  snprintf(s_opponent, sizeof s_opponent, "%s", text.c_str());
}

const char* Opponent() { return s_opponent; }

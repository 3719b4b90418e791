// Evaluation speed: evaluations per second over the positions of a suite,
// each evaluated many times with the full window (no lazy exit).
// Usage: bench_eval suite.epd [rounds]
//
// Three runs over the same positions:
//   hits   each position again and again: its pawn structure is cached after
//          the first call, so this is the cost of everything but the pawn
//          structure.
//   mixed  two pawn keys that share one cache slot, in the order A A B B:
//          every other evaluation refills the slot, half of them hit.
//   misses the two keys alternating A B A B: every evaluation refills.
// The second key is the position's own pawn key with a bit above the slot
// index flipped, so both describe the same pawns: the scores stay the same
// and only the cache behaviour changes. The checksum of all scores makes the
// work observable and shows that the three runs agree.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"

namespace {

struct Pair {
  Position a;
  Position b;  // the same position under a second key for the same slot
};

enum Mode { HITS, MIXED, MISSES };

// The cache the runs evaluate with, as a search worker owns one (static:
// too large for the stack).
PawnCache s_cache;

// Evaluates every pair rounds times in the order of the mode; returns the
// sum of the scores and the time taken.
long long Run(const std::vector<Pair>& pairs, int rounds, Mode mode, double& seconds) {
  long long checksum = 0;
  const double start = Seconds();
  for (const Pair& pair : pairs) {
    for (int i = 0; i < rounds; ++i) {
      const bool second = mode == HITS ? false : mode == MISSES ? (i & 1) != 0 : (i & 2) != 0;
      const Position& pos = second ? pair.b : pair.a;
      checksum += Evaluate(pos, s_cache, -INFINITY_SCORE, INFINITY_SCORE);
    }
  }
  seconds = Seconds() - start;
  return checksum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: bench_eval suite.epd [rounds]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20000;
  if (rounds < 4) {
    std::printf("rounds must be at least 4\n");
    return 2;
  }

  InitBoardTables();
  InitHashKeys();
  InitEvalTables();

  FILE* file = std::fopen(argv[1], "r");
  if (!file) {
    std::printf("cannot open %s\n", argv[1]);
    return 1;
  }
  static std::vector<Pair> pairs;  // Position is large: keep it off the stack
  char line[4096];
  while (std::fgets(line, sizeof(line), file)) {
    if (std::strlen(line) < 5) continue;
    pairs.emplace_back();
    Pair& pair = pairs.back();
    pair.a.ReadFEN(line);
    pair.b = pair.a;
    pair.b.m_pawnKey ^= PAWN_HASH_MASK + 1;
  }
  std::fclose(file);
  if (pairs.empty()) {
    std::printf("no positions in %s\n", argv[1]);
    return 1;
  }

  std::printf("%zu positions, %d evaluations each per run\n", pairs.size(), rounds);
  const char* names[] = {"hits", "mixed", "misses"};
  long long checksums[3];
  for (int mode = HITS; mode <= MISSES; ++mode) {
    double seconds;
    checksums[mode] = Run(pairs, rounds, Mode(mode), seconds);
    const double evaluations = double(pairs.size()) * rounds;
    std::printf("%-7s %12.0f evaluations %8.3f s %12.0f evaluations/s %8.1f ns each\n", names[mode],
                evaluations, seconds, evaluations / seconds, seconds * 1e9 / evaluations);
  }
  std::printf("checksum %lld\n", checksums[HITS]);
  if (checksums[MIXED] != checksums[HITS] || checksums[MISSES] != checksums[HITS]) {
    std::printf("checksums differ: %lld %lld %lld\n", checksums[HITS], checksums[MIXED],
                checksums[MISSES]);
    return 1;
  }
  return 0;
}

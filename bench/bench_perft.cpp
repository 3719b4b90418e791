// Perft speed: nodes, seconds and million nodes per second for fixed perfts
// (every leaf made and taken back). Usage:
//   bench_perft [--chess960] [--depth n] [suite.epd [maxNodes]]
// runs the standard pair; with a suite file it runs every position of the
// suite to the deepest listed depth within maxNodes (and at most n) instead
// and checks the counts. --chess960 reads the suite's positions in Chess960
// mode (castling fields in Shredder-FEN or X-FEN).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_support.h"
#include "board/perft.h"

namespace {

// The position and its move lists, one per remaining depth (static: too
// large for the stack).
Position s_pos;
MoveList s_lists[MAX_PERFT_DEPTH + 1];
bool s_chess960 = false;

U64 TimedPerft(const char* fen, int depth, double& seconds) {
  s_pos.ReadFEN(fen, s_chess960);
  double start = Seconds();
  U64 nodes = Perft(s_pos, s_lists, depth);
  seconds = Seconds() - start;
  return nodes;
}

int RunSuite(const char* path, unsigned long long maxNodes, int maxDepth) {
  FILE* file = std::fopen(path, "r");
  if (!file) {
    std::printf("cannot open %s\n", path);
    return 1;
  }
  char line[4096];
  int positions = 0, wrong = 0;
  U64 totalNodes = 0;
  double totalSeconds = 0;
  while (std::fgets(line, sizeof(line), file)) {
    char* semi = std::strchr(line, ';');
    if (!semi) continue;
    *semi = 0;
    int bestDepth = 0;
    unsigned long long bestCount = 0;
    for (char* at = semi + 1; at; at = std::strchr(at + 1, ';')) {
      int depth;
      unsigned long long count;
      if (std::sscanf(at[0] == ';' ? at + 1 : at, "D%d %llu", &depth, &count) == 2 &&
          count <= maxNodes && depth <= maxDepth && depth > bestDepth && depth <= MAX_PERFT_DEPTH) {
        bestDepth = depth;
        bestCount = count;
      }
    }
    if (!bestDepth) continue;
    double seconds;
    U64 nodes = TimedPerft(line, bestDepth, seconds);
    ++positions;
    totalNodes += nodes;
    totalSeconds += seconds;
    bool ok = nodes == bestCount;
    wrong += !ok;
    std::printf("%3d  depth %d  %14" PRIu64 "  %s  %s\n", positions, bestDepth, nodes,
                ok ? "ok   " : "WRONG", line);
  }
  std::fclose(file);
  std::printf("\npositions %d, wrong %d, nodes %" PRIu64 ", seconds %.2f, Mnps %.1f\n", positions,
              wrong, totalNodes, totalSeconds, totalNodes / totalSeconds / 1e6);
  return wrong ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  InitBoardTables();
  InitHashKeys();
  int maxDepth = MAX_PLY - 1, arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    if (std::strcmp(argv[arg], "--chess960") == 0) {
      s_chess960 = true;
    } else if (std::strcmp(argv[arg], "--depth") == 0 && arg + 1 < argc) {
      maxDepth = std::atoi(argv[++arg]);
    } else {
      std::printf("usage: bench_perft [--chess960] [--depth n] [suite.epd [maxNodes]]\n");
      return 1;
    }
  }
  if (arg < argc)
    return RunSuite(argv[arg], arg + 1 < argc ? std::strtoull(argv[arg + 1], nullptr, 10) : ~0ULL,
                    maxDepth);

  struct Case {
    const char* name;
    const char* fen;
    int depth;
  };
  const Case cases[] = {
      {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
      {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
  };
  for (const Case& c : cases) {
    double seconds;
    U64 nodes = TimedPerft(c.fen, c.depth, seconds);
    std::printf("%-9s perft %d  nodes %12" PRIu64 "  seconds %7.3f  Mnps %6.1f\n", c.name, c.depth,
                nodes, seconds, nodes / seconds / 1e6);
  }
  return 0;
}

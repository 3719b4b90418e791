// The bench: fixed-depth searches of a fixed list of positions in a fresh
// state, one after the other on one table, as an interface would send them
// ("sd N", then "setboard" and "go" for each). The total of the nodes is the
// engine's signature; testing frameworks run "velta bench" and compare it
// between runs and builds.
#include "shell/bench_command.h"

#include <cinttypes>
#include <cstdio>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/work_input.h"

namespace {

// The positions of tests/data/bench.epd.
const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6",
    "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP2BPPP/R1BQK2R b KQ - 1 6",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP2P/1BN1BP2/PPPQ2P1/2KR3R b - - 0 12",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 2 12",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
    "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1",
    "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "4k3/r7/8/3PK3/8/8/8/7R w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
    "8/5pk1/6p1/8/R7/6P1/r4PK1/8 w - - 0 1",
    "8/1b2kp2/6p1/8/8/4N1P1/5PK1/8 w - - 0 1",
    "6k1/p4ppp/8/8/8/8/PP3PPP/6K1 b - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "1r4k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
};

// What the bench's searches share with their hooks: the nodes of the current
// position, and the input, when the bench is a command of the loop.
struct BenchRun {
  U64 nodes = 0;
  WorkInput input = {DROP_OTHER_LINES, 1, true};
  bool stopped = false;  // a line stopped the bench (or quit ended it)
};

// The nodes of the last iteration reported: what an interface sees in the
// last "info" line of a search.
bool RecordNodes(SearchWorker& main, const IterationReport&) {
  static_cast<BenchRun*>(main.m_shared->m_hooks.m_context)->nodes = TotalNodes(main);
  return false;
}

// The search's poll, as in every long command: quit ends the bench and the
// program after it; exit, stop and ? end the bench; other lines are dropped;
// at the end of input the bench finishes.
void PollBenchInput(SharedSearch& shared) {
  BenchRun& run = *static_cast<BenchRun*>(shared.m_hooks.m_context);
  if (!InputStopsWork(run.input)) return;
  run.stopped = true;
  shared.Stop();
}

}  // namespace

U64 RunBench(int depth, bool watchInput) {
  SearchLimits& limits = g_search.m_shared.m_limits;
  limits.timeLeft = limits.hardLimit = limits.softLimit = 0;
  limits.nodeLimit = 0;
  limits.depthLimit = depth;

  U64 total = 0;
  const int64_t start = NowMs();
  int number = 0;
  BenchRun run;
  for (const char* fen : BENCH_POSITIONS) {
    Position root;
    root.ReadFEN(fen);
    // Nothing is printed while it searches.
    run.nodes = 0;
    SearchHooks hooks;
    hooks.m_context = &run;
    hooks.m_iteration = RecordNodes;
    if (watchInput) hooks.m_poll = PollBenchInput;
    StartSearch(g_search, root, THINK_POLICY, hooks);
    RunSearch(g_search, THINK_POLICY);
    // A stopped bench prints nothing more, as a stopped perft: its count
    // would not be the signature.
    if (run.stopped) return total;
    total += run.nodes;
    char move[16];
    Out("%3d %12" PRIu64 " nodes  %-6s %s\n", ++number, run.nodes,
        MoveToCoord(MainWorker(g_search).m_bestPV.First(), move), fen);
  }
  const int64_t elapsed = NowMs() - start;
  const U64 nps = elapsed > 0 ? total * 1000 / U64(elapsed) : 0;
  Out("\n%d positions, depth %d, %" PRId64 " ms\n", number, depth, elapsed);
  Out("%" PRIu64 " nodes %" PRIu64 " nps\n", total, nps);
  return total;
}

// bench [depth]: the bench in the running engine, on the game's table and
// threads; the search limits are the same afterwards.
void CmdBench(const char* line) {
  char word[LINE_BUFFER];
  const int depth = GetWord(line, 1, word, sizeof word) ? ParseIntClamped(word) : BENCH_DEPTH;
  static SearchLimits saved;
  saved = g_search.m_shared.m_limits;
  RunBench(depth < 1 ? 1 : depth > LAST_DEPTH ? LAST_DEPTH : depth, true);
  g_search.m_shared.m_limits = saved;
}

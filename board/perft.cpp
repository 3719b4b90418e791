// Perft: leaf counts of the legal move tree, and the perft command. Works on
// the search engine's working position and move lists, so the game position
// is never touched. Every leaf is made and taken back (no bulk counting), so
// perft exercises exactly the code the search spends its time in.
#include <cinttypes>
#include <ctime>

#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

int64_t MonotonicMicroseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

const int MAX_PERFT_DEPTH = MAX_PLY - 1;  // the root uses list number depth

}  // namespace

U64 Perft(int depth) {
  if (depth == 0) return 1;
  Position& pos = g_search.m_pos;
  MoveList& list = g_search.m_lists[depth];
  pos.GenerateAll(list);
  U64 sum = 0;
  for (int i = 0; i < list.count; ++i) {
    if (!pos.MakeMove(list.entries[i].move)) continue;
    sum += Perft(depth - 1);
    pos.UndoMove();
  }
  return sum;
}

void CmdPerft(const char* line) {
  char word[LINE_BUFFER];
  long long requested = GetWord(line, 1, word, sizeof(word)) ? ParseInt(word) : 1;
  if (requested < 1) requested = 1;
  if (requested > MAX_PERFT_DEPTH) {
    Out("perft: depth %lld is too deep, at most %d\n", requested, MAX_PERFT_DEPTH);
    return;
  }
  const int depth = int(requested);

  Position& pos = g_search.m_pos;
  pos = g_position;
  const int64_t start = MonotonicMicroseconds();
  MoveList& list = g_search.m_lists[depth];
  pos.GenerateAll(list);
  Out("\n");

  U64 total = 0;
  char text[16], input[LINE_BUFFER];
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    if (!pos.MakeMove(mv)) continue;
    U64 count = Perft(depth - 1);
    pos.UndoMove();
    Out(" %s - %" PRIu64 "\n", MoveToCoord(mv, text), count);
    total += count;
    if (InputAvailable()) {
      ReadInput(input);
      if (IsCommand(input, "exit", 2)) return;  // stopped: no summary
    }
  }

  const int64_t elapsedUs = MonotonicMicroseconds() - start;
  Out("\n Nodes: %" PRIu64 "\n", total);
  Out(" Time:  %lf\n", double(elapsedUs / 1000) * 0.001);
  Out(" Knps:  %lf\n\n", double(total) * 1000.0 / double(elapsedUs));
}

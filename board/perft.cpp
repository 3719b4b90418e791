// Perft: leaf counts of the legal move tree, plain and with a stop test.
#include "board/perft.h"

U64 Perft(Position& pos, MoveList* lists, int depth) {
  if (depth == 0) return 1;
  MoveList& list = lists[depth];
  pos.GenerateAll(list);
  U64 sum = 0;
  const int count = list.count;  // held in a register across the moves made
  for (int i = 0; i < count; ++i) {
    if (!pos.MakeMove(list.entries[i].move)) continue;
    // A move of the last ply is still made and taken back; only the call
    // that would return its one leaf is saved.
    sum += depth == 1 ? 1 : Perft(pos, lists, depth - 1);
    pos.UndoMove();
  }
  return sum;
}

U64 PerftPolled(Position& pos, MoveList* lists, int depth, PerftPoll& poll) {
  if (depth <= PERFT_PLAIN_DEPTH) {
    const U64 leaves = Perft(pos, lists, depth);
    // The subtree itself counts one as well, so that a tree that ends in
    // mates before its last ply still reaches the test.
    poll.m_sinceLast += leaves + 1;
    if (poll.m_sinceLast >= PERFT_POLL_LEAVES) {
      poll.m_sinceLast = 0;
      if (poll.m_stop && poll.m_stop(poll.m_context)) poll.m_stopped = true;
    }
    return leaves;
  }
  MoveList& list = lists[depth];
  pos.GenerateAll(list);
  U64 sum = 0;
  for (int i = 0; i < list.count; ++i) {
    if (!pos.MakeMove(list.entries[i].move)) continue;
    sum += PerftPolled(pos, lists, depth - 1, poll);
    pos.UndoMove();
    if (poll.m_stopped) break;
  }
  return sum;
}

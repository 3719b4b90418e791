// Perft: leaf counts of the legal move tree.
#include "board/perft.h"

U64 Perft(Position& pos, MoveList* lists, int depth) {
  if (depth == 0) return 1;
  MoveList& list = lists[depth];
  pos.GenerateAll(list);
  U64 sum = 0;
  for (int i = 0; i < list.count; ++i) {
    if (!pos.MakeMove(list.entries[i].move)) continue;
    sum += Perft(pos, lists, depth - 1);
    pos.UndoMove();
  }
  return sum;
}

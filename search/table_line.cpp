// Lines read on from the transposition table: a best line that ends where a
// table entry gave its score, and the expected reply of a one-move line.
// Every move taken from the table is checked against the moves generated in
// its position and made, so a slot that another thread overwrote can never
// bring an illegal move into a line.
#include "search/search.h"
#include "search/search_core.h"

namespace {

// The table move of pos when it is a legal move there, else 0.
Move LegalTableMove(const TranspositionTable& table, Position& pos) {
  HashHit hit;
  if (!ProbeHash(table, pos.PositionKey(), hit) || hit.move == 0) return 0;
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    if (list.entries[i].move != hit.move) continue;
    if (!pos.MakeMove(hit.move)) return 0;
    pos.UndoMove();
    return hit.move;
  }
  return 0;
}

// Appends table moves to line, played from root, until the table has no
// legal move, a position repeats or the line is full.
void ExtendFromTable(const TranspositionTable& table, const Position& root, PVLine& line) {
  static Position scratch;
  scratch = root;
  for (int i = 0; i < line.length; ++i)
    if (!scratch.MakeMove(line.moves[i])) return;  // not a line of this root
  while (line.length < MAX_PLY) {
    const Move move = LegalTableMove(table, scratch);
    if (move == 0) break;
    scratch.MakeMove(move);
    if (scratch.RepetitionCount() > 1) break;
    line.moves[line.length++] = move;
  }
  line.cutByTable = false;
}

}  // namespace

void CompleteShownLines(SearchWorker& main) {
  SharedSearch& shared = *main.m_shared;
  if (main.m_bestPV.cutByTable) ExtendFromTable(shared.m_table, main.m_pos, main.m_bestPV);
  for (MultiPVRecord& record : shared.m_multiPVLines) {
    if (record.line.Empty()) break;
    if (record.line.cutByTable) ExtendFromTable(shared.m_table, main.m_pos, record.line);
  }
}

Move TableReply(const TranspositionTable& table, const Position& root, Move move) {
  static Position scratch;
  scratch = root;
  if (!scratch.MakeMove(move)) return 0;
  return LegalTableMove(table, scratch);
}

// FEN text into ReadFEN, then every generator and MakeMove / UndoMove of every
// generated move, two plies deep, with the incremental views checked against
// the board after every step and the position compared with its state before
// each move once the move is taken back.
#include <cstring>

#include "fuzz_support.h"

namespace {

Position s_pos;

// PositionOk compares the king squares with the board, which only has a
// meaning with exactly one king per side; such positions are still searched.
bool OneKingEach(const Position& pos) {
  return pos.m_pieceCount[WKING] == 1 && pos.m_pieceCount[BKING] == 1;
}

void Check(bool condition) {
  if (!condition) abort();
}

bool SameState(const Position& a, const Position& b) {
  return a.m_hashKey == b.m_hashKey && a.m_pawnKey == b.m_pawnKey && a.m_side == b.m_side &&
         a.m_castleFlags == b.m_castleFlags && a.m_epSquare == b.m_epSquare &&
         a.m_fifty == b.m_fifty && a.m_ply == b.m_ply && a.m_undoCount == b.m_undoCount &&
         memcmp(a.m_board, b.m_board, sizeof(a.m_board)) == 0 &&
         memcmp(a.m_pieceBB, b.m_pieceBB, sizeof(a.m_pieceBB)) == 0 &&
         memcmp(a.m_material, b.m_material, sizeof(a.m_material)) == 0;
}

void Generate(Position& pos, int kind, MoveList& list) {
  list.count = 0;
  switch (kind) {
    case 0: pos.GenerateAll(list); break;
    case 1: pos.GenerateCaptures(list); break;
    case 2:
      if (pos.KingInCheck()) pos.GenerateEvasions(list);
      break;
    default:
      if (!pos.KingInCheck()) pos.AddQuietChecks(list);
      break;
  }
}

void TryMoves(Position& pos, int depth, bool checkOk) {
  MoveList list;
  for (int kind = 0; kind < (depth > 1 ? 4 : 1); ++kind) {
    Generate(pos, kind, list);
    Check(list.count >= 0 && list.count <= MAX_MOVES);
    for (int i = 0; i < list.count; ++i) {
      const Move mv = list.entries[i].move;
      Position* before = new Position(pos);
      if (pos.MakeMove(mv)) {
        if (checkOk) Check(pos.PositionOk());
        if (depth > 1) TryMoves(pos, depth - 1, checkOk);
        pos.UndoMove();
      }
      if (checkOk) Check(pos.PositionOk());
      Check(SameState(pos, *before));
      delete before;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  const std::string text = FuzzText(data, size, 300);
  if (!s_pos.ReadFEN(text.c_str())) return 0;
  const bool checkOk = OneKingEach(s_pos);
  if (checkOk) Check(s_pos.PositionOk());

  // Writing the FEN back and reading it again gives the same text.
  char first[128], second[128];
  s_pos.WriteFEN(first);
  Position* again = new Position();
  Check(again->ReadFEN(first));
  again->WriteFEN(second);
  Check(strcmp(first, second) == 0);
  delete again;

  TryMoves(s_pos, 2, checkOk);
  return 0;
}

// The pawn-structure cache and the evaluation of one pawn structure.
#include "eval/pawn_hash.h"

#include "eval/eval_tables.h"

PawnCache::PawnCache() {
  PawnEntry empty{};
  for (int slot = 0; slot < 10; ++slot) {
    empty.rearRow[slot][WHITE] = 0;
    empty.rearRow[slot][BLACK] = 7;
  }
  for (PawnEntry& entry : m_entries) entry = empty;
}

void FillPawnEntry(PawnEntry& entry, const Position& pos) {
  entry.key = pos.m_pawnKey;
  entry.passed[WHITE] = 0;
  entry.passed[BLACK] = 0;
  int8_t(&rear)[10][2] = entry.rearRow;
  for (int slot = 0; slot < 10; ++slot) {
    rear[slot][WHITE] = 0;
    rear[slot][BLACK] = 7;
  }

  const U64 whitePawns = pos.m_pieceBB[WPAWN];
  const U64 blackPawns = pos.m_pieceBB[BPAWN];

  // Rearmost pawn of each file: the largest row for White, the smallest for
  // Black (rows count from rank 8).
  for (U64 b = whitePawns; b;) {
    FLD f = PopLSB(b);
    int k = Col(f) + 1;
    if (Row(f) > rear[k][WHITE]) rear[k][WHITE] = Row(f);
  }
  for (U64 b = blackPawns; b;) {
    FLD f = PopLSB(b);
    int k = Col(f) + 1;
    if (Row(f) < rear[k][BLACK]) rear[k][BLACK] = Row(f);
  }

  int score = 0;
  for (U64 b = whitePawns; b;) {
    FLD f = PopLSB(b);
    int r = Row(f);
    int k = Col(f) + 1;
    score += PawnTable[f];
    // No Black pawn on the file, none ahead on either neighbouring file.
    if (rear[k][BLACK] == 7 && r <= rear[k - 1][BLACK] && r <= rear[k + 1][BLACK])
      entry.passed[WHITE] |= SquareBit(f);
    if (r != rear[k][WHITE]) score += PawnDoubled;
    if (rear[k - 1][WHITE] == 0 && rear[k + 1][WHITE] == 0)
      score += PawnIsolated;
    else if (r > rear[k - 1][WHITE] && r > rear[k + 1][WHITE])
      score += PawnBackward;
  }
  for (U64 b = blackPawns; b;) {
    FLD f = PopLSB(b);
    int r = Row(f);
    int k = Col(f) + 1;
    score -= PawnTable[FLIP(f)];
    if (rear[k][WHITE] == 0 && r >= rear[k - 1][WHITE] && r >= rear[k + 1][WHITE])
      entry.passed[BLACK] |= SquareBit(f);
    if (r != rear[k][BLACK]) score -= PawnDoubled;
    if (rear[k - 1][BLACK] == 7 && rear[k + 1][BLACK] == 7)
      score -= PawnIsolated;
    else if (r < rear[k - 1][BLACK] && r < rear[k + 1][BLACK])
      score -= PawnBackward;
  }
  entry.pawnScore = score;
}

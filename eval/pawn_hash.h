// The pawn-structure cache: per pawn structure, the rearmost pawn of each
// file, the structure's score and its passed pawns. Entries depend only on the
// pawn placement, which the position's pawn key identifies, so a cache is
// never cleared. Each search worker owns one: evaluation writes to it.
#pragma once

#include <cstdint>

#include "board/position.h"

// One cache line per entry, since every evaluation reads one.
struct alignas(64) PawnEntry {
  U64 passed[2];      // passed pawns of each colour
  uint32_t key;       // m_pawnKey of the structure held here
  int32_t pawnScore;  // White-relative, the pawn square table included
  // [file slot][colour], slot = file + 1; slots 0 and 9 are sentinels beside
  // the a- and h-files and keep their empty values. White: largest row of a
  // White pawn on the file (0 if none). Black: smallest row of a Black pawn
  // on the file (7 if none).
  int8_t rearRow[10][2];
};

const int PAWN_HASH_SIZE = 0x2000;
const uint32_t PAWN_HASH_MASK = PAWN_HASH_SIZE - 1;

struct PawnCache {
  PawnEntry m_entries[PAWN_HASH_SIZE];

  // Every slot starts out holding the pawnless structure (key 0), so a
  // position without pawns finds a valid entry even on its first evaluation.
  PawnCache();

  // The entry of pos's pawn structure, filled first when the slot holds
  // another one.
  const PawnEntry& Probe(const Position& pos);
};

// Rebuilds entry for the pawns of pos, keyed by its m_pawnKey.
void FillPawnEntry(PawnEntry& entry, const Position& pos);

inline const PawnEntry& PawnCache::Probe(const Position& pos) {
  PawnEntry& entry = m_entries[pos.m_pawnKey & PAWN_HASH_MASK];
  if (entry.key != pos.m_pawnKey) FillPawnEntry(entry, pos);
  return entry;
}

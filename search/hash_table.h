// Transposition table: one array of entries addressed by the position key
// modulo the number of entries, one entry per slot, no buckets. All search
// workers share it without a lock. The remainder is taken by a reciprocal
// computed when the table is sized (a division would cost more than the rest
// of the probe, and on i386 and ARM it is a library call).
#pragma once

#include "board/types.h"
#include "search/fixed_divisor.h"

enum : int { HASH_ALPHA = 0x10, HASH_BETA = 0x20, HASH_EXACT = 0x40 };

// One slot: three 64-bit words, 24 bytes on every build (alignas keeps the
// padding where U64 is only 4-byte aligned, as on i386):
//
//   m_data   bits  0-31 move (0: none)
//            bits 32-63 score, mate scores stored relative to the node
//   m_meta   bits  0- 7 remaining depth of the search that wrote it (signed)
//            bits  8-15 flags: bound type in the high nibble, age in the low
//   m_check  PositionKey ^ m_data ^ m_meta
//
// Workers read and write slots at the same time. Each word is read and
// written whole (a relaxed atomic access), but a slot may hold words of two
// different writes; its key test then fails and the slot reads as holding
// another position. An empty slot is all zeros.
struct alignas(8) HashEntry {
  U64 m_check;
  U64 m_data;
  U64 m_meta;
};

// What a probe found, copied out of the slot.
struct HashHit {
  Move move;
  int score;  // as stored: relative to the node for mates
  int depth;
  int flags;  // bound type | age
};

struct TranspositionTable {
  HashEntry* m_entries = nullptr;  // none until SetHashSize
  U64 m_size = 0;
  FixedDivisor m_slots;  // m_size, for the slot index key % m_size
  int m_age = 0;         // of the current search, 0 to 15
};

// Sizes the table for a request in megabytes (24 bytes per entry, at least
// one entry). When the request cannot be met the previous size is kept, or a
// single entry, and the answer is false. The table is empty afterwards.
bool SetHashSize(TranspositionTable& table, double megabytes);
double HashMegabytes(const TranspositionTable& table);
void ClearHash(TranspositionTable& table);
void NewSearchAge(TranspositionTable& table);

// The slot of key: true when it holds key, with its contents in hit. hit is
// filled in either case (the age and bound of whatever the slot holds).
bool ProbeHash(const TranspositionTable& table, U64 key, HashHit& hit);
void RecordHash(TranspositionTable& table, U64 key, Move move, int depth, int score, int type,
                int ply);
// Starts loading the slot of key, so that the probe at the next node finds it
// in the cache.
void PrefetchHash(const TranspositionTable& table, U64 key);

// Permille of the first 1000 slots (or of all, in a smaller table) written
// by the current search.
int HashFullPermille(const TranspositionTable& table);

int ScoreToHash(int score, int ply);
int ScoreFromHash(int score, int ply);

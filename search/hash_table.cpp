// Transposition table: sizing, probing and the replacement rule.
#include "search/hash_table.h"

#include <cstdint>
#include <cstring>

#include "platform/system.h"

static_assert(sizeof(HashEntry) == 24, "a hash entry must take 24 bytes on every build");

namespace {

// Sizing counts 24 bytes per entry: entries per megabyte = 1048576 / 24.
const double ENTRIES_PER_MB = 43690.666666666664;
const double BYTES_PER_ENTRY = 24.0;
const double BYTES_PER_MB = 1048576.0;

// Zeroed memory for the entries (on large pages where the system offers
// them), released with FreeLarge.
HashEntry* AllocateTable(U64 entries) {
  if (entries == 0 || entries > (SIZE_MAX - LARGE_PAGE_BYTES) / sizeof(HashEntry)) return nullptr;
  return static_cast<HashEntry*>(AllocateLarge(size_t(entries) * sizeof(HashEntry)));
}

// Entries for a request in megabytes, truncated toward zero, at least 1.
// NaN and negative requests give 1; requests beyond 64 bits are capped (they
// cannot be allocated anyway).
U64 EntriesFor(double megabytes) {
  const double n = megabytes * ENTRIES_PER_MB;
  if (!(n >= 1.0)) return 1;
  if (n >= 18446744073709551615.0) return UINT64_MAX;
  return U64(n);
}

// Slots are shared between workers without a lock: every word is loaded and
// stored whole. On x86-64 these are plain moves.
inline U64 LoadWord(const U64& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void StoreWord(U64& word, U64 value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

inline HashEntry& SlotOf(const TranspositionTable& table, U64 key) {
  return table.m_entries[Remainder(table.m_slots, key)];
}

// Whether an entry of the current search age gives way to a new one.
// Exact entries give way only to deeper exact ones, lower bounds to exact
// entries and deeper lower bounds, upper bounds to anything but a shallower
// upper bound.
bool Replaces(int oldFlags, int oldDepth, int type, int depth) {
  const bool deeper = int8_t(depth) >= oldDepth;
  switch (oldFlags & 0xF0) {
    case HASH_ALPHA: return type == HASH_ALPHA ? deeper : true;
    case HASH_BETA:
      if (type == HASH_ALPHA) return false;
      return type == HASH_BETA ? deeper : true;
    case HASH_EXACT: return type == HASH_EXACT ? deeper : false;
    default: return true;
  }
}

}  // namespace

bool SetHashSize(TranspositionTable& table, double megabytes) {
  const U64 previous = table.m_size;
  FreeLarge(table.m_entries);
  table.m_entries = nullptr;

  U64 size = EntriesFor(megabytes);
  HashEntry* entries = AllocateTable(size);
  const bool met = entries != nullptr;
  // When the request cannot be met, keep a working table: the previous size
  // if there was one, else a single entry.
  if (!entries && previous > 0 && previous != size) {
    size = previous;
    entries = AllocateTable(size);
  }
  if (!entries) {
    size = 1;
    entries = AllocateTable(size);
  }
  table.m_entries = entries;
  table.m_size = entries ? size : 0;
  table.m_slots = MakeFixedDivisor(table.m_size);
  return met;
}

double HashMegabytes(const TranspositionTable& table) {
  return double(table.m_size) * BYTES_PER_ENTRY / BYTES_PER_MB;
}

void ClearHash(TranspositionTable& table) {
  if (table.m_entries)
    std::memset(static_cast<void*>(table.m_entries), 0, size_t(table.m_size) * sizeof(HashEntry));
}

void NewSearchAge(TranspositionTable& table) { table.m_age = (table.m_age + 1) & 15; }

int HashFullPermille(const TranspositionTable& table) {
  const U64 sample = table.m_size < 1000 ? table.m_size : 1000;
  if (sample == 0) return 0;
  U64 used = 0;
  for (U64 i = 0; i < sample; ++i) {
    const U64 meta = LoadWord(table.m_entries[i].m_meta);
    if (meta != 0 && int((meta >> 8) & 15) == table.m_age) used += 1;
  }
  return int(used * 1000 / sample);
}

int ScoreToHash(int score, int ply) {
  if (score >= MATE_SCORE && score <= CHECKMATE) return score + ply;
  if (score <= -MATE_SCORE && score >= -CHECKMATE) return score - ply;
  return score;
}

int ScoreFromHash(int score, int ply) {
  if (score >= MATE_SCORE && score <= CHECKMATE) return score - ply;
  if (score <= -MATE_SCORE && score >= -CHECKMATE) return score + ply;
  return score;
}

// A 24-byte slot starts at any multiple of 8, so one in four lies across two
// cache lines: both are loaded (the second request costs nothing when the
// slot lies within one line).
void PrefetchHash(const TranspositionTable& table, U64 key) {
  if (!table.m_entries) return;
  const char* slot = reinterpret_cast<const char*>(&SlotOf(table, key));
  __builtin_prefetch(slot);
  __builtin_prefetch(slot + sizeof(HashEntry) - 1);
}

bool ProbeHash(const TranspositionTable& table, U64 key, HashHit& hit) {
  if (!table.m_entries) {
    hit = HashHit{0, 0, 0, 0};
    return false;
  }
  const HashEntry& e = SlotOf(table, key);
  const U64 data = LoadWord(e.m_data);
  const U64 meta = LoadWord(e.m_meta);
  const U64 check = LoadWord(e.m_check);
  hit.move = Move(data);
  hit.score = int32_t(uint32_t(data >> 32));
  hit.depth = int8_t(uint8_t(meta));
  hit.flags = int(uint8_t(meta >> 8));
  return (check ^ data ^ meta) == key;
}

void RecordHash(TranspositionTable& table, U64 key, Move move, int depth, int score, int type,
                int ply) {
  if (!table.m_entries) return;
  HashEntry& e = SlotOf(table, key);
  const U64 oldMeta = LoadWord(e.m_meta);
  const int oldFlags = uint8_t(oldMeta >> 8);
  if ((oldFlags & 15) == table.m_age && !Replaces(oldFlags, int8_t(uint8_t(oldMeta)), type, depth))
    return;
  const U64 data = U64(move) | (U64(uint32_t(ScoreToHash(score, ply))) << 32);
  const U64 meta = U64(uint8_t(int8_t(depth))) | (U64(uint8_t(type | table.m_age)) << 8);
  StoreWord(e.m_data, data);
  StoreWord(e.m_meta, meta);
  StoreWord(e.m_check, key ^ data ^ meta);
}

// Transposition table: one array of entries addressed by the position key
// modulo the number of entries, one entry per slot, no buckets.
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "search/search_engine.h"
#include "shell/console.h"
#include "shell/shell.h"

static_assert(sizeof(HashEntry) == 24, "a hash entry must take 24 bytes on every build");

namespace {

// Sizing counts 24 bytes per entry: entries per megabyte = 1048576 / 24.
const double ENTRIES_PER_MB = 43690.666666666664;
const double BYTES_PER_ENTRY = 24.0;
const double BYTES_PER_MB = 1048576.0;

// Scores this close to a mate are stored relative to the node, so that a mate
// found through a transposition keeps its distance from the root.
const int MATE_STORE_BOUND = 32719;

// Stand-in slot while no table has been allocated: probes find nothing in it
// and stores skip it.
HashEntry s_noTable;

HashEntry* AllocateTable(U64 entries) {
  if (entries == 0 || entries > SIZE_MAX / sizeof(HashEntry)) return nullptr;
  return static_cast<HashEntry*>(std::calloc(size_t(entries), sizeof(HashEntry)));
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

}  // namespace

void SetHashSize(double megabytes) {
  SearchEngine& se = g_search;
  const U64 previous = se.m_hashSize;
  std::free(se.m_hash);
  se.m_hash = nullptr;

  U64 size = EntriesFor(megabytes);
  HashEntry* table = AllocateTable(size);
  // When the request cannot be met, keep a working table: the previous size
  // if there was one, else a single entry.
  if (!table && previous > 0 && previous != size) {
    size = previous;
    table = AllocateTable(size);
  }
  if (!table) {
    size = 1;
    table = AllocateTable(size);
  }
  se.m_hash = table;
  se.m_hashSize = table ? size : 0;

  if (g_protocol != UCI) {
    Out("main hash: %8" PRIu64 " nodes = ", se.m_hashSize);
    Out("%lf MB\n", double(se.m_hashSize) * BYTES_PER_ENTRY / BYTES_PER_MB);
  }
}

void ClearHash() {
  if (g_search.m_hash)
    std::memset(static_cast<void*>(g_search.m_hash), 0, size_t(g_search.m_hashSize) * sizeof(HashEntry));
}

void NewSearchAge() { g_search.m_hashAge = (g_search.m_hashAge + 1) & 15; }

int ScoreToHash(int score, int ply) {
  if (score >= MATE_STORE_BOUND && score <= CHECKMATE) return score + ply;
  if (score <= -MATE_STORE_BOUND && score >= -CHECKMATE) return score - ply;
  return score;
}

int ScoreFromHash(int score, int ply) {
  if (score >= MATE_STORE_BOUND && score <= CHECKMATE) return score - ply;
  if (score <= -MATE_STORE_BOUND && score >= -CHECKMATE) return score + ply;
  return score;
}

void PrefetchHash() {
  SearchEngine& se = g_search;
  if (se.m_hash) __builtin_prefetch(se.m_hash + se.m_pos.PositionKey() % se.m_hashSize);
}

HashEntry* ProbeHash(bool& found) {
  SearchEngine& se = g_search;
  if (!se.m_hash) {
    found = false;
    return &s_noTable;
  }
  const U64 key = se.m_pos.PositionKey();
  HashEntry* e = se.m_hash + key % se.m_hashSize;
  found = e->key == key;
  return e;
}

// Whether an entry of the current search age gives way to a new one.
// Exact entries give way only to deeper exact ones, lower bounds to exact
// entries and deeper lower bounds, upper bounds to anything but a shallower
// upper bound.
static bool Replaces(const HashEntry& old, int type, int depth) {
  const int oldType = old.flags & 0xF0;
  const bool deeper = int8_t(depth) >= old.depth;
  switch (oldType) {
    case HASH_ALPHA:
      return type == HASH_ALPHA ? deeper : true;
    case HASH_BETA:
      if (type == HASH_ALPHA) return false;
      return type == HASH_BETA ? deeper : true;
    case HASH_EXACT:
      return type == HASH_EXACT ? deeper : false;
    default:
      return true;
  }
}

void RecordHash(Move move, int depth, int score, int type, int ply) {
  SearchEngine& se = g_search;
  if (!se.m_hash) return;
  const U64 key = se.m_pos.PositionKey();
  HashEntry* e = se.m_hash + key % se.m_hashSize;
  if ((e->flags & 15) == se.m_hashAge && !Replaces(*e, type, depth)) return;
  e->depth = int8_t(depth);
  e->score = ScoreToHash(score, ply);
  e->move = move;
  e->key = key;
  e->flags = uint8_t(type | se.m_hashAge);
}

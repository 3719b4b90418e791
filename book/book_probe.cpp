// Book moves of a position: the legal moves whose resulting positions have a
// positive count, listed with their shares, one chosen at random in
// proportion to its count.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/random.h"
#include "book/book.h"

namespace {

struct Candidate {
  Move move;
  int count;
};

// Appends the entries in order while they fit whole into the listing buffer;
// the first entry that does not fit ends the listing.
void WriteListing(const Candidate* candidates, int n, long long sum, char* listing) {
  int length = 0;
  for (int i = 0; i < n; ++i) {
    char san[16];
    MoveToSAN(candidates[i].move, g_bookPos, san);
    char entry[48];
    int share = int((long long)candidates[i].count * 100 / sum);
    int size = snprintf(entry, sizeof entry, "%s%s %d%c", i > 0 ? ", " : "", san, share, '%');
    if (size < 0 || length + size > BOOK_LISTING_SIZE - 1) break;
    std::memcpy(listing + length, entry, size_t(size) + 1);
    length += size;
  }
}

}  // namespace

Move BookProbe(const Position& pos, char* listing) {
  listing[0] = 0;
  if (g_book.find(pos.PositionKey()) == g_book.end()) return 0;
  // No room to try a move below it (a position of a search, not of a game).
  if (pos.m_undoCount >= UNDO_CAPACITY) return 0;

  g_bookPos = pos;
  MoveList list;
  g_bookPos.GenerateAll(list);
  Candidate candidates[MAX_MOVES];
  int n = 0;
  long long sum = 0;
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    if (!g_bookPos.MakeMove(mv)) continue;
    auto found = g_book.find(g_bookPos.PositionKey());
    if (found != g_book.end() && found->second > 0) {
      candidates[n++] = {mv, found->second};
      sum += found->second;
    }
    g_bookPos.UndoMove();
  }
  if (sum == 0) return 0;

  // Highest count first; equal counts keep the generation order.
  std::stable_sort(candidates, candidates + n,
                   [](const Candidate& a, const Candidate& b) { return a.count > b.count; });
  WriteListing(candidates, n, sum, listing);

  const U64 r = Random64() % U64(sum);
  U64 total = 0;
  for (int i = 0; i < n; ++i) {
    total += U64(candidates[i].count);
    if (total > r) return candidates[i].move;
  }
  return candidates[n - 1].move;  // not reached: the totals end at sum
}

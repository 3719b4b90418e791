// Book import and probe speed, and the memory the book table takes per entry.
//
//   bench_book GAME_FILE [maxPly]
//
// Imports the games of the PGN file (the first maxPly half-moves of each,
// default 20) into a clean book, then walks the book from the initial position many times, each
// step a probe that chooses the next move. Prints games per second, entries,
// heap bytes and resident-memory growth per entry, and probes per second.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "board/bitboards.h"
#include "board/numbers.h"
#include "board/random.h"
#include "book/book.h"

namespace {

// Imports the games of path up to maxPly plies into the book; returns the
// number of games, -1 when the file cannot be opened.
int ImportGames(const std::string& path, int maxPly) {
  FILE* file = fopen(path.c_str(), "r");
  if (!file) {
    fprintf(stderr, "can't open %s\n", path.c_str());
    return -1;
  }
  ImportOptions options;
  options.maxPly = maxPly;
  const int games = BookImport(file, options, nullptr);
  fclose(file);
  return games;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bench_book GAME_FILE [maxPly]\n");
    return 2;
  }
  const std::string games = argv[1];
  const std::string maxPly = argc > 2 ? argv[2] : "20";

  InitBoardTables();
  g_randomState = 42;
  InitHashKeys();
  BookClear();

  const long long heapBefore = HeapInUse(), rssBefore = ResidentBytes();
  const double importStart = Seconds();
  const int gameCount = ImportGames(games, ParseIntClamped(maxPly.c_str()));
  const double importTime = Seconds() - importStart;
  const long long heapAfter = HeapInUse(), rssAfter = ResidentBytes();
  if (gameCount <= 0) {
    fprintf(stderr, "no games imported from %s\n", games.c_str());
    return 1;
  }
  const size_t entries = g_book.size();

  printf("games file:      %s (maxPly %s)\n", games.c_str(), maxPly.c_str());
  printf("games:           %d\n", gameCount);
  printf("book entries:    %zu\n", entries);
  printf("import time:     %.3f s\n", importTime);
  printf("games/second:    %.0f\n", gameCount / importTime);
  if (heapBefore >= 0)
    printf("heap/entry:      %.1f bytes (allocator statistics)\n",
           double(heapAfter - heapBefore) / double(entries));
  if (rssBefore >= 0)
    printf("RSS/entry:       %.1f bytes (resident memory growth)\n",
           double(rssAfter - rssBefore) / double(entries));

  // Walks through the book: probe, play the chosen move, until the book ends.
  g_randomState = 12345;
  static Position walk;
  const int walks = 20000;
  long long probes = 0, bookMoves = 0;
  char listing[256];
  const double probeStart = Seconds();
  for (int w = 0; w < walks; ++w) {
    walk.SetStartPosition();
    for (;;) {
      ++probes;
      Move mv = BookProbe(walk, listing);
      if (!mv || walk.m_undoCount >= GAME_RECORD_LIMIT) break;
      ++bookMoves;
      walk.MakeMove(mv);
    }
  }
  const double probeTime = Seconds() - probeStart;
  printf("probes:          %lld in %d walks (%.1f book moves per walk)\n", probes, walks,
         double(bookMoves) / walks);
  printf("probes/second:   %.0f\n", probes / probeTime);
  return 0;
}

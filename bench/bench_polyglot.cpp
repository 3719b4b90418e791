// Polyglot book load time, memory and probe speed.
//
//   bench_polyglot BOOK.bin [--synthetic MB]
//
// Loads the book (bench/run_polyglot.sh can make one from a PGN file) several
// times and prints the
// time of each load and the memory the loaded book takes. Then walks the book
// from the initial position many times, each step a probe (key, search,
// legal moves, weighted choice) that chooses the next move, and times bare
// key lookups of the positions met. With --synthetic MB it also writes a
// book of MB megabytes of sorted random records to /tmp, times its loads and
// removes it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "board/bitboards.h"
#include "board/random.h"
#include "book/polyglot_book.h"

namespace {

const int LOADS = 5;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Loads path LOADS times and prints the times, and the memory that the first
// load took (later loads may reuse memory freed by the one before).
// False when the file is no book.
bool BenchLoad(const char* path, PolyglotBook& book) {
  std::vector<double> times;
  long long heap = 0, resident = 0;
  for (int i = 0; i < LOADS; ++i) {
    PolyglotClose(book);
    const long long heapBefore = HeapInUse(), residentBefore = ResidentBytes();
    const double start = Seconds();
    const PolyglotStatus status = PolyglotOpen(book, path);
    times.push_back(Seconds() - start);
    if (status != POLYGLOT_OK) {
      fprintf(stderr, "%s: %s\n", path, PolyglotStatusText(status));
      return false;
    }
    if (i == 0) {
      heap = HeapInUse() - heapBefore;
      resident = ResidentBytes() - residentBefore;
    }
  }
  const double bytes = double(book.m_count) * POLYGLOT_RECORD_SIZE;
  printf("book:            %s\n", path);
  printf("size:            %.0f bytes, %zu records\n", bytes, book.m_count);
  printf("load time:       first %.1f ms, median of %d %.1f ms (%.0f MB/s)\n", times[0] * 1e3,
         LOADS, Median(times) * 1e3, bytes / Median(times) / 1e6);
  if (HeapInUse() >= 0) printf("heap:            %.3f x the file size\n", double(heap) / bytes);
  if (resident >= 0) printf("RSS growth:      %.3f x the file size\n", double(resident) / bytes);
  return true;
}

// Walks through the book from the initial position: probe, play the chosen
// move, until the book has no move. Returns the positions met.
std::vector<U64> BenchProbes(const PolyglotBook& book) {
  static Position walk;
  std::vector<U64> keys;
  g_randomState = 12345;
  const int walks = 20000;
  long long probes = 0, bookMoves = 0;
  const double start = Seconds();
  for (int w = 0; w < walks; ++w) {
    walk.SetStartPosition();
    for (;;) {
      ++probes;
      if (keys.size() < 1000000) keys.push_back(PolyglotKey(walk));
      const Move mv = PolyglotProbe(book, walk);
      if (!mv || !walk.PlayGameMove(mv)) break;
      ++bookMoves;
    }
  }
  const double time = Seconds() - start;
  printf("probes:          %lld in %d walks (%.1f book moves per walk)\n", probes, walks,
         double(bookMoves) / walks);
  printf("probes/second:   %.0f (key, search, legal moves, choice)\n", probes / time);
  return keys;
}

// Bare binary searches for the keys met on the walks and for as many absent
// keys.
void BenchLookups(const PolyglotBook& book, const std::vector<U64>& keys) {
  if (keys.empty()) return;
  const int rounds = 10;
  size_t found = 0;
  double start = Seconds();
  for (int r = 0; r < rounds; ++r)
    for (U64 key : keys) found += PolyglotFind(book, key) != book.m_count;
  double time = Seconds() - start;
  printf("lookups/second:  %.0f (keys of the walks, %.0f%% found)\n",
         double(keys.size()) * rounds / time, 100.0 * double(found) / double(keys.size() * rounds));
  found = 0;
  start = Seconds();
  for (int r = 0; r < rounds; ++r)
    for (U64 key : keys) found += PolyglotFind(book, key ^ 0x5555555555555555ULL) != book.m_count;
  time = Seconds() - start;
  printf("lookups/second:  %.0f (absent keys, %zu found)\n", double(keys.size()) * rounds / time,
         found);
}

// Writes a book of about megabytes MB: sorted random keys with move e2e4.
bool WriteSyntheticBook(const std::string& path, int megabytes) {
  const size_t count = size_t(megabytes) * 1000000 / POLYGLOT_RECORD_SIZE;
  std::vector<U64> keys(count);
  U64 state = 0x9E3779B97F4A7C15ULL;
  for (U64& key : keys) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    key = state ^ (state >> 29);
  }
  std::sort(keys.begin(), keys.end());
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  std::vector<unsigned char> buffer;
  buffer.reserve(size_t(1) << 20);
  for (size_t i = 0; i < count; ++i) {
    unsigned char record[POLYGLOT_RECORD_SIZE] = {0};
    for (int b = 0; b < 8; ++b) record[b] = (unsigned char)(keys[i] >> (56 - 8 * b));
    record[8] = 0x03;  // e2e4: from 12, to 28
    record[9] = 0x1C;
    record[11] = 1;
    buffer.insert(buffer.end(), record, record + POLYGLOT_RECORD_SIZE);
    if (buffer.size() >= (size_t(1) << 20) || i + 1 == count) {
      if (fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
        fclose(file);
        return false;
      }
      buffer.clear();
    }
  }
  return fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  int synthetic = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--synthetic") == 0 && i + 1 < argc)
      synthetic = std::atoi(argv[++i]);
    else
      path = argv[i];
  }

  if (!path) {
    fprintf(stderr, "usage: bench_polyglot BOOK.bin [--synthetic MB]\n");
    return 2;
  }

  InitBoardTables();
  g_randomState = 42;
  InitHashKeys();

  PolyglotBook book;
  if (!BenchLoad(path, book)) return 1;
  BenchLookups(book, BenchProbes(book));
  PolyglotClose(book);

  if (synthetic > 0) {
    char name[] = "/tmp/velta_polyglot_synthetic_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return 1;
    close(fd);
    printf("\nsynthetic book of %d MB (sorted random keys):\n", synthetic);
    const bool written = WriteSyntheticBook(name, synthetic);
    const bool loaded = written && BenchLoad(name, book);
    unlink(name);
    if (!loaded) return 1;
  }
  return 0;
}

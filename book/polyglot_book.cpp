// Reading Polyglot books and probing them: the file is read whole into one
// array (its bytes unchanged) after checks of its size and key order; a
// position's records are found by binary search and decoded byte by byte,
// so the book is the same on every processor and word size.
//
// The book is copied into memory rather than mapped: with a map, a book file
// rewritten or cut short on disk while the engine runs would take pages from
// under the reader (touching a page past the new end kills the process);
// the copy stays as it was loaded.

// 64-bit file sizes on the 32-bit builds too (before any system header).
#define _FILE_OFFSET_BITS 64

#include "book/polyglot_book.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "board/random.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// Reads at most this many bytes per read call.
const size_t READ_CHUNK = size_t(1) << 24;

// Big-endian fields of the record at p.
inline U64 ReadKey(const unsigned char* p) {
  U64 key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | p[i];
  return key;
}
inline uint16_t Read16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t Read32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline const unsigned char* RecordBytes(const PolyglotBook& book, size_t index) {
  return book.m_records.get() + index * POLYGLOT_RECORD_SIZE;
}

// Reads size bytes of fd into buffer; false when the file ends early or a read
// fails.
bool ReadAll(int fd, unsigned char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buffer + done, std::min(size - done, READ_CHUNK));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The file's bytes into book (book unset on entry); the status of the attempt.
PolyglotStatus ReadBookFile(PolyglotBook& book, int fd) {
  FileStatus info;
  if (!StatusOfOpenFile(fd, info)) return POLYGLOT_READ_ERROR;
  if (info.m_kind != FILE_REGULAR) return POLYGLOT_NOT_A_FILE;
  const uint64_t size = info.m_size;
  if (size == 0) return POLYGLOT_EMPTY;
  if (size % POLYGLOT_RECORD_SIZE != 0) return POLYGLOT_BAD_SIZE;
  if (size > uint64_t(SIZE_MAX / 2)) return POLYGLOT_TOO_LARGE;

  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size_t(size)]);
  if (!bytes) return POLYGLOT_TOO_LARGE;
  if (!ReadAll(fd, bytes.get(), size_t(size))) return POLYGLOT_READ_ERROR;

  const size_t count = size_t(size / POLYGLOT_RECORD_SIZE);
  U64 previous = 0;
  for (size_t i = 0; i < count; ++i) {
    const U64 key = ReadKey(bytes.get() + i * POLYGLOT_RECORD_SIZE);
    if (key < previous) return POLYGLOT_UNSORTED;
    previous = key;
  }
  book.m_records = std::move(bytes);
  book.m_count = count;
  return POLYGLOT_OK;
}

// The working copy of the probed position (a Position is large for the stack).
Position& WorkPosition() {
  static Position work;
  return work;
}

// The moves generated in the working position with their move fields, and
// whether each is legal, found out (by trying it) when a record first names
// it: a file that repeats a record many times costs one try.
struct Candidates {
  MoveList generated;
  uint16_t field[MAX_MOVES];
  int8_t legal[MAX_MOVES];  // -1 not tried yet, 0 illegal, 1 legal

  explicit Candidates(const Position& work) {
    // No room in the move record to try a move: nothing is offered.
    if (work.m_undoCount >= UNDO_CAPACITY) return;
    work.GenerateAll(generated);
    for (int i = 0; i < generated.count; ++i) {
      field[i] = PolyglotMoveField(generated.entries[i].move);
      legal[i] = -1;
    }
  }

  // The legal move that a record's field stands for; 0 when there is none.
  // work is tried on and left as it was.
  Move Match(Position& work, uint16_t wanted) {
    for (int i = 0; i < generated.count; ++i) {
      if (field[i] != wanted) continue;
      const Move mv = generated.entries[i].move;
      if (legal[i] < 0) {
        legal[i] = work.MakeMove(mv) ? 1 : 0;
        if (legal[i]) work.UndoMove();
      }
      return legal[i] ? mv : 0;
    }
    return 0;
  }
};

}  // namespace

const char* PolyglotStatusText(PolyglotStatus status) {
  switch (status) {
    case POLYGLOT_OK: return "loaded";
    case POLYGLOT_NO_FILE: return "can't open the file";
    case POLYGLOT_NOT_A_FILE: return "not a file";
    case POLYGLOT_EMPTY: return "empty file";
    case POLYGLOT_BAD_SIZE:
      return "size not a multiple of 16 bytes (cut short, or not a Polyglot book)";
    case POLYGLOT_TOO_LARGE: return "too large to load";
    case POLYGLOT_READ_ERROR: return "read error";
    case POLYGLOT_UNSORTED: return "keys not in ascending order (not a Polyglot book)";
  }
  return "unknown error";
}

PolyglotStatus PolyglotOpen(PolyglotBook& book, const char* path) {
  PolyglotClose(book);
  if (!path || !*path) return POLYGLOT_NO_FILE;
  // Non-blocking, so that opening a pipe does not wait for a writer; a
  // regular file reads the same either way.
  const int fd = OpenForReading(path);
  if (fd < 0) return errno == EISDIR ? POLYGLOT_NOT_A_FILE : POLYGLOT_NO_FILE;
  const PolyglotStatus status = ReadBookFile(book, fd);
  close(fd);
  if (status == POLYGLOT_OK) book.m_path = path;
  return status;
}

void PolyglotClose(PolyglotBook& book) {
  book.m_records.reset();
  book.m_count = 0;
  book.m_path.clear();
}

PolyglotRecord PolyglotRecordAt(const PolyglotBook& book, size_t index) {
  const unsigned char* p = RecordBytes(book, index);
  return {ReadKey(p), Read16(p + 8), Read16(p + 10), Read32(p + 12)};
}

size_t PolyglotFind(const PolyglotBook& book, U64 key) {
  size_t low = 0, high = book.m_count;  // the first record with key is in [low, high]
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (ReadKey(RecordBytes(book, middle)) < key)
      low = middle + 1;
    else
      high = middle;
  }
  return low < book.m_count && ReadKey(RecordBytes(book, low)) == key ? low : book.m_count;
}

uint16_t PolyglotMoveField(Move mv) {
  int to = To(mv);
  // Castling is written as the king's move onto its own rook.
  switch (mv) {
    case CASTLE_WHITE_SHORT: to = H1; break;
    case CASTLE_WHITE_LONG: to = A1; break;
    case CASTLE_BLACK_SHORT: to = H8; break;
    case CASTLE_BLACK_LONG: to = A8; break;
    default: break;
  }
  const int promotion = Promotion(mv) != NOPIECE ? KindOf(Promotion(mv)) - 1 : 0;
  return uint16_t((to ^ 56) | ((From(mv) ^ 56) << 6) | (promotion << 12));
}

Move PolyglotDecodeMove(const Position& pos, uint16_t field) {
  Position& work = WorkPosition();
  work = pos;
  Candidates candidates(work);
  return candidates.Match(work, field);
}

int PolyglotEntries(const PolyglotBook& book, const Position& pos, PolyglotMove* out, int max) {
  if (max <= 0) return 0;
  size_t index = PolyglotFind(book, PolyglotKey(pos));
  if (index == book.m_count) return 0;

  Position& work = WorkPosition();
  work = pos;
  Candidates candidates(work);

  const U64 key = ReadKey(RecordBytes(book, index));
  int n = 0;
  for (; index < book.m_count && ReadKey(RecordBytes(book, index)) == key; ++index) {
    const unsigned char* p = RecordBytes(book, index);
    const Move mv = candidates.Match(work, Read16(p + 8));
    if (!mv) continue;  // not a legal move here: never offered
    const uint32_t weight = Read16(p + 10);
    int at = 0;
    while (at < n && out[at].move != mv) ++at;
    if (at < n) {
      // A repeated move: the weights add up (without wrapping).
      out[at].weight = out[at].weight > UINT32_MAX - weight ? UINT32_MAX : out[at].weight + weight;
    } else if (n < max) {
      out[n++] = {mv, weight};
    }
  }
  return n;
}

Move PolyglotChoose(const PolyglotMove* moves, int n) {
  U64 sum = 0;
  for (int i = 0; i < n; ++i) sum += moves[i].weight;
  if (sum == 0) return 0;
  const U64 r = Random64() % sum;
  U64 total = 0;
  for (int i = 0; i < n; ++i) {
    total += moves[i].weight;
    if (total > r) return moves[i].move;
  }
  return 0;  // not reached: the totals end at sum
}

Move PolyglotProbe(const PolyglotBook& book, const Position& pos) {
  PolyglotMove moves[MAX_MOVES];
  const int n = PolyglotEntries(book, pos, moves, MAX_MOVES);
  return PolyglotChoose(moves, n);
}

void PolyglotListing(const Position& pos, const PolyglotMove* moves, int n, char* buffer,
                     size_t size) {
  if (size == 0) return;
  buffer[0] = 0;
  if (n <= 0) return;
  if (n > MAX_MOVES) n = MAX_MOVES;
  int order[MAX_MOVES];
  U64 sum = 0;
  for (int i = 0; i < n; ++i) {
    order[i] = i;
    sum += moves[i].weight;
  }
  std::stable_sort(order, order + n,
                   [moves](int a, int b) { return moves[a].weight > moves[b].weight; });

  Position& work = WorkPosition();
  work = pos;
  size_t length = 0;
  for (int i = 0; i < n; ++i) {
    const PolyglotMove& entry = moves[order[i]];
    char san[16];
    MoveToSAN(entry.move, work, san);
    // Rounded to the nearest percent the way polyglot dump-book shows it.
    const double share = sum ? double(entry.weight) / double(sum) * 100.0 : 0.0;
    char text[64];
    const int written = snprintf(text, sizeof text, "%s%s %.0f%% (%lu)", i > 0 ? ", " : "", san,
                                 share, (unsigned long)entry.weight);
    if (written < 0 || length + size_t(written) + 1 > size) break;
    std::memcpy(buffer + length, text, size_t(written) + 1);
    length += size_t(written);
  }
}

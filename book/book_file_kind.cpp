// Telling velta's own book.bin from a Polyglot book (see book_file_kind.h).
#include "book/book_file_kind.h"

#include <errno.h>
#include <unistd.h>

#include "board/position.h"
#include "book/polyglot_book.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

const int OWN_RECORD_SIZE = 12;
const int OWN_RECORDS_PER_READ = 4096;

// The initial position's key in the engine's own hashing, as the own book
// stores it.
U64 OwnStartKey() {
  static Position start;  // static: a Position is large for the stack
  start.SetStartPosition();
  return start.PositionKey();
}

// Reads up to size bytes; the number read (short only at the end of the
// file), or -1 on a read error.
long ReadSome(int fd, unsigned char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return long(done);
}

}  // namespace

bool IsOwnBookFile(const char* path) {
  if (!path || !*path) return false;
  const int fd = OpenForReading(path);
  if (fd < 0) return false;
  FileStatus info;
  if (!StatusOfOpenFile(fd, info) || info.m_kind != FILE_REGULAR || info.m_size == 0 ||
      info.m_size % OWN_RECORD_SIZE != 0) {
    close(fd);
    return false;
  }
  // Streams through the file: keys strictly ascending, the start key among
  // them.
  const U64 startKey = OwnStartKey();
  static unsigned char buffer[OWN_RECORD_SIZE * OWN_RECORDS_PER_READ];
  bool first = true, ordered = true, hasStart = false;
  U64 previous = 0;
  for (;;) {
    const long n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0 || n % OWN_RECORD_SIZE != 0) ordered = false;  // a read error, or the file changed
    if (n <= 0 || !ordered) break;
    for (long at = 0; at < n && ordered; at += OWN_RECORD_SIZE) {
      U64 key = 0;
      for (int i = 7; i >= 0; --i) key = (key << 8) | buffer[at + i];
      if (!first && key <= previous) ordered = false;
      hasStart = hasStart || key == startKey;
      previous = key;
      first = false;
    }
    if (n < long(sizeof buffer)) break;
  }
  close(fd);
  return ordered && hasStart;
}

bool LooksLikePolyglotBook(const char* path) {
  PolyglotBook book;
  if (PolyglotOpen(book, path) != POLYGLOT_OK) return false;
  static Position start;
  start.SetStartPosition();
  return PolyglotFind(book, PolyglotKey(start)) != book.m_count;
}

BookFileKind BookFileKindOf(const char* path) {
  if (IsOwnBookFile(path)) return BOOK_FILE_OWN;
  if (LooksLikePolyglotBook(path)) return BOOK_FILE_POLYGLOT;
  return BOOK_FILE_OTHER;
}

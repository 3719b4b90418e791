// book.bin bytes into BookLoad (through a file in a private directory), then
// a probe of the start position and a save that must load back to the same
// table.
#include <map>

#include "book/book.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  FuzzQuietConsole();
  FuzzWorkDir();
  BookClear();
  FuzzWriteFile("book.bin", data, size);
  if (!BookLoad("book.bin")) abort();
  // The cleared table holds the start position; every record adds at most one entry.
  if (g_book.size() > size / 12 + 1) abort();

  static Position pos;
  pos.SetStartPosition();
  char listing[256];
  Move mv = BookProbe(pos, listing);
  if (mv) {
    if (!pos.MakeMove(mv)) abort();  // a book move is a legal move
    pos.UndoMove();
  }

  // Saved and loaded into a cleared table, the counts come back, plus the one
  // of the start position that clearing puts there.
  std::map<U64, int> expected = g_book;
  int& start = expected[pos.PositionKey()];
  start = int32_t(uint32_t(start) + 1u);
  if (!BookSave("copy.bin")) abort();
  BookClear();
  if (!BookLoad("copy.bin")) abort();
  if (g_book != expected) abort();
  BookClear();
  return 0;
}

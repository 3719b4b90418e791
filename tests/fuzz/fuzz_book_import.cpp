// Game-file text into the book command's import (which reads the maximum ply
// and the colour, then runs BookImport), with those arguments taken from the
// first byte, then probes of the start position and of the positions after
// each of its moves.
#include <string>

#include "book/book.h"
#include "fuzz_support.h"
#include "shell/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitEngine();
  FuzzQuietConsole();
  FuzzWorkDir();
  if (size < 1) return 0;
  BookClear();
  FuzzWriteFile("games.pgn", data + 1, size - 1);
  static const char* const LINES[] = {
      "book import games.pgn",      "book import games.pgn 4",
      "book import games.pgn 40 w", "book import games.pgn 999 b",
      "book import games.pgn -3",   "book import games.pgn 0",
      "book import games.pgn 12 x", "book import games.pgn 99999999999999999999"};
  CmdBook(LINES[data[0] % (sizeof LINES / sizeof LINES[0])]);

  static Position pos;
  pos.SetStartPosition();
  char listing[256];
  MoveList list;
  pos.GenerateAll(list);
  for (int i = -1; i < list.count; ++i) {
    if (i >= 0 && !pos.MakeMove(list.entries[i].move)) continue;
    Move mv = BookProbe(pos, listing);
    if (mv) {
      if (!pos.MakeMove(mv)) abort();
      pos.UndoMove();
    }
    if (i >= 0) pos.UndoMove();
  }
  BookClear();
  return 0;
}

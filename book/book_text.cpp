// Start-up loading of the book: book.bin, or else the move lines of book.txt.
#include <cstdio>

#include "book/book.h"
#include "book/book_tokens.h"
#include "shell/console.h"

namespace {

// Plays one book.txt line from the initial position and counts every
// position reached. Tokens that name no move are skipped; a named move that
// MakeMove refuses leaves the position as it was, and that position is
// counted again. The line stops once the move record is as full as a game's
// may get.
void ReadBookLine(char* line) {
  g_bookPos.SetStartPosition();
  char* cursor = line;
  while (char* token = NextBookToken(cursor)) {
    if (g_bookPos.m_undoCount >= GAME_RECORD_LIMIT) break;
    Move mv = ParseMove(token, g_bookPos);
    if (!mv) continue;
    g_bookPos.MakeMove(mv);
    g_book[g_bookPos.PositionKey()] += 1;
  }
}

}  // namespace

void BookInit() {
  BookClear();
  if (BookLoad("book.bin")) return;

  FILE* file = fopen("book.txt", "r");
  if (!file) {
    Out("book.txt not found\n");
    return;
  }
  Out("reading book.txt...\n");
  // A line longer than 255 characters arrives in pieces; each piece is read
  // as a line of its own, from the initial position.
  char line[256];
  while (fgets(line, sizeof line, file)) ReadBookLine(line);
  fclose(file);
  Out("book.txt: %d nodes\n", int(g_book.size()));
}

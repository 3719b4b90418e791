// book.txt: lines of moves from the start position.
#include "book/book.h"
#include "book/book_tokens.h"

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

void BookReadText(FILE* file) {
  // A line longer than 255 characters arrives in pieces; each piece is read
  // as a line of its own, from the initial position.
  char line[256];
  while (fgets(line, sizeof line, file)) ReadBookLine(line);
}

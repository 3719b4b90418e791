// Choosing among the books: the Polyglot book first, then the own book, and
// the bk listing of both. The books are of standard chess; a Chess960
// position is never looked up in them.
#include "shell/book_play.h"

#include <cstring>

#include "book/book.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/variant.h"

bool g_ownBook = true;
PolyglotBook g_polyglotBook;

namespace {

bool BooksApply(const Position& pos) { return !pos.m_chess960 && !g_chess960; }

}  // namespace

void SetPolyglotBook(const char* path) {
  if (!path || !*path) {
    PolyglotClose(g_polyglotBook);
    Out("%sno Polyglot book\n", InfoPrefix());
    return;
  }
  const PolyglotStatus status = PolyglotOpen(g_polyglotBook, path);
  if (status == POLYGLOT_OK)
    Out("%sPolyglot book %s: %zu entries\n", InfoPrefix(), path, g_polyglotBook.m_count);
  else
    Out("%sPolyglot book %s: %s; no Polyglot book\n", InfoPrefix(), path,
        PolyglotStatusText(status));
}

void UseBookBinAsPolyglotBook(const char* path) {
  if (PolyglotOpen(g_polyglotBook, path) == POLYGLOT_OK)
    Out("%s is a Polyglot book (%zu entries): used as the Polyglot book\n", path,
        g_polyglotBook.m_count);
  else
    Out("%s: can't read it as a Polyglot book\n", path);  // changed since it was told apart
}

Move ChooseBookMove(const Position& pos, char* listing) {
  listing[0] = 0;
  if (!g_ownBook || !BooksApply(pos)) return 0;
  if (PolyglotIsSet(g_polyglotBook)) {
    PolyglotMove moves[MAX_MOVES];
    const int n = PolyglotEntries(g_polyglotBook, pos, moves, MAX_MOVES);
    const Move move = PolyglotChoose(moves, n);
    if (move != 0) {
      PolyglotListing(pos, moves, n, listing, BOOK_CHOICE_LISTING);
      return move;
    }
  }
  static_assert(BOOK_LISTING_SIZE <= BOOK_CHOICE_LISTING, "own listing fits");
  return BookProbe(pos, listing);
}

void ShowBookMoves(const Position& pos) {
  if (!BooksApply(pos)) {
    Out(" no book in Chess960\n\n");
    return;
  }
  if (PolyglotIsSet(g_polyglotBook)) {
    PolyglotMove moves[MAX_MOVES];
    const int n = PolyglotEntries(g_polyglotBook, pos, moves, MAX_MOVES);
    static char polyglot[BOOK_CHOICE_LISTING];
    PolyglotListing(pos, moves, n, polyglot, sizeof polyglot);
    Out(" Polyglot book: %s\n", n > 0 ? polyglot : "no moves");
  }
  char listing[BOOK_LISTING_SIZE];
  BookProbe(pos, listing);
  // Beside a Polyglot line the own book's line says whose it is.
  if (PolyglotIsSet(g_polyglotBook))
    Out(" own book: %s\n\n", listing[0] ? listing : "no moves");
  else
    Out(" %s\n\n", listing);
}

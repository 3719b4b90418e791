// The books the engine plays from: a Polyglot book (UCI BookFile, Velta.ini
// BookFile, the console's book polyglot, or a book.bin in that format), then
// its own book; and whether book moves are played at all (UCI OwnBook).
#pragma once

#include <cstddef>

#include "board/position.h"
#include "book/polyglot_book.h"

extern bool g_ownBook;               // OwnBook: book moves are played (default true)
extern PolyglotBook g_polyglotBook;  // unset (m_count 0): no Polyglot book

// Room for a listing of either book (a Polyglot position may hold many moves).
const size_t BOOK_CHOICE_LISTING = 2048;

// Loads the Polyglot book at path, or unsets it for an empty path, and says
// in one line what came of it (as "info string" in UCI). A file that is not
// a readable, sorted Polyglot book leaves no Polyglot book.
void SetPolyglotBook(const char* path);

// A Polyglot book already found to be one (book.bin at start-up): loaded, and
// announced as standing in for the own book.bin.
void UseBookBinAsPolyglotBook(const char* path);

// The book move for pos when the engine is to move: the Polyglot book's when
// it has a legal move of positive weight there, else the own book's; 0 when
// neither has one, when book moves are off, and for a Chess960 position.
// listing receives the moves it chose among (BOOK_CHOICE_LISTING bytes).
Move ChooseBookMove(const Position& pos, char* listing);

// The bk listing: the Polyglot book's moves with their shares and weights,
// when a Polyglot book is set, then the own book's line as always.
void ShowBookMoves(const Position& pos);

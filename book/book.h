// The opening book: a table of positions with the number of times each was
// reached in the book's source games.
#pragma once

#include <cstdio>
#include <map>

#include "board/position.h"

extern std::map<U64, int> g_book;  // PositionKey -> count, ascending keys
extern Position g_bookPos;         // the book's own working position

// Empties the book but for the start position, counted once.
void BookClear();

// Adds the records of a book.bin file; false when it cannot be opened.
bool BookLoad(const char* fileName);
// Writes the book as a book.bin file; false when it cannot be created.
bool BookSave(const char* fileName);

// Counts the positions of every line of moves of a book.txt file.
void BookReadText(FILE* file);

// Counts the positions of the games of a game file up to a ply limit,
// optionally for one colour's moves only. onGame, if given, is called at the
// start of every game with the number of games so far. stop, if given, is
// called with context after each line read and after each move text: true
// ends the import there, with what has been counted so far kept. Returns the
// number of games.
struct ImportOptions {
  int maxPly = 20;
  bool countWhite = true;
  bool countBlack = true;
};
int BookImport(FILE* file, const ImportOptions& options, void (*onGame)(int games),
               bool (*stop)(void* context) = nullptr, void* context = nullptr);

// The book move of pos (0 when none); listing receives the candidates with
// their shares (256 bytes).
const int BOOK_LISTING_SIZE = 256;
Move BookProbe(const Position& pos, char* listing);

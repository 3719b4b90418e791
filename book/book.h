// The opening book: a table of positions with the number of times each was
// reached in the book's source games.
#pragma once

#include <map>

#include "board/position.h"

extern std::map<U64, int> g_book;  // PositionKey -> count, ascending keys
extern Position g_bookPos;         // the book's own working position

void BookClear();
bool BookLoad(const char* fileName);   // adds the records of a book.bin file
bool BookSave(const char* fileName);
void BookInit();                       // start-up: book.bin, else book.txt
void BookImport(const char* arguments);
// The book move of pos (0 when none); listing receives the candidates with
// their shares (256 bytes).
Move BookProbe(const Position& pos, char* listing);

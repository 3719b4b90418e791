// Opening book (to be written).
#include "book/book.h"
#include "shell/shell.h"

// Answers every book call without a book: loading and saving return false, and probing gives move
// 0.
std::map<U64, int> g_book;
Position g_bookPos;

void BookClear() { g_book.clear(); }
bool BookLoad(const char*) { return false; }
bool BookSave(const char*) { return false; }
void BookInit() {}
void BookImport(const char*) {}
// Ends the listing at once, so it reads as empty text; listing must not be null.
Move BookProbe(const Position&, char* listing) { listing[0] = 0; return 0; }
void CmdBk(const char*) {}
void CmdBook(const char*) {}

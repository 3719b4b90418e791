// The book table and the book's own working position.
#include "book/book.h"

std::map<U64, int> g_book;
Position g_bookPos;

void BookClear() {
  g_book.clear();
  g_bookPos.SetStartPosition();
  g_book[g_bookPos.PositionKey()] += 1;
}

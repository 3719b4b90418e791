// The book command: book clean, book import FILE [maxPly [w|b]],
// book load FILE and book save FILE.
#include <cstring>

#include "book/book.h"
#include "shell/shell.h"

namespace {

// The text after the first skip characters of line; empty when the line is
// shorter (so "book load" alone names the empty file name).
const char* After(const char* line, size_t skip) {
  size_t length = std::strlen(line);
  return length >= skip ? line + skip : line + length;
}

bool StartsWith(const char* line, const char* prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void CmdBook(const char* line) {
  if (std::strcmp(line, "book clean") == 0) {
    BookClear();
  } else if (StartsWith(line, "book import")) {
    BookImport(After(line, 12));
  } else if (StartsWith(line, "book load")) {
    BookLoad(After(line, 10));
  } else if (StartsWith(line, "book save")) {
    BookSave(After(line, 10));
  }
}

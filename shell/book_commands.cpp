// The book commands (book clean, book import FILE [maxPly [w|b]], book load
// FILE, book save FILE, book polyglot [FILE]; bk) and the book loaded at
// start-up.
#include "shell/book_commands.h"

#include <cstring>

#include "book/book.h"
#include "book/book_file_kind.h"
#include "platform/standard_io.h"
#include "platform/system.h"
#include "shell/book_play.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/work_input.h"

namespace {

bool StartsWith(const char* line, const char* prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// BookLoad with its report.
bool LoadBook(const char* fileName) {
  if (!BookLoad(fileName)) {
    Out("can't open %s\n", fileName);
    return false;
  }
  Out("%s: %d nodes\n", fileName, int(g_book.size()));
  return true;
}

void SaveBook(const char* fileName) {
  if (BookSave(fileName) && !g_book.empty()) Out("writing %s...\n", fileName);
}

// Lines and move texts of a game file between two looks at the input (a few
// hundred microseconds of import).
const int IMPORT_POLL_UNITS = 1024;

void ShowImportProgress(int games) {
  OutConsoleOnly("Games: %d, nodes: %d\r", games, int(g_book.size()));
  FlushOutput();  // a progress line has no line end
}

// book import FILE [maxPly [w|b]]
void ImportGames(const char* arguments) {
  char fileName[LINE_BUFFER];
  if (!GetWord(arguments, 0, fileName, sizeof fileName)) return;
  FILE* file = OpenTextFile(fileName, "r");
  if (!file) {
    OutConsoleOnly("can't open %s\n", fileName);
    return;
  }

  ImportOptions options;
  char word[LINE_BUFFER];
  if (GetWord(arguments, 1, word, sizeof word)) options.maxPly = ParseIntClamped(word);
  Out("maxPly = %d\n", options.maxPly);
  if (GetWord(arguments, 2, word, sizeof word)) {
    if (word[0] == 'w') {
      options.countBlack = false;
      Out("white's moves only\n");
    } else if (word[0] == 'b') {
      options.countWhite = false;
      Out("black's moves only\n");
    }
  }

  // Input is looked at every IMPORT_POLL_UNITS lines and move texts: exit
  // stops the import (what it has counted stays in the book), quit ends it
  // without another word and the program after it.
  WorkInput input = {KEEP_OTHER_LINES, IMPORT_POLL_UNITS};
  auto stop = [](void* context) { return WorkUnitDone(*static_cast<WorkInput*>(context)); };
  const int games = BookImport(file, options, ShowImportProgress, stop, &input);
  if (!g_quitRequested) OutConsoleOnly("Games: %d, nodes: %d\n", games, int(g_book.size()));
  fclose(file);
}

}  // namespace

void LoadStartupBook() {
  BookClear();
  // A Polyglot book under the own book's name is used as what it is; the own
  // book then comes from book.txt alone, if there is one.
  const bool polyglot = BookFileKindOf("book.bin") == BOOK_FILE_POLYGLOT;
  if (polyglot)
    UseBookBinAsPolyglotBook("book.bin");
  else if (LoadBook("book.bin"))
    return;

  FILE* file = OpenTextFile("book.txt", "r");
  if (!file) {
    if (polyglot) return;
    // Worded so that interfaces which scan an engine's first lines for a
    // failed start do not take it for one.
    Out("can't open book.txt: no opening book\n");
    return;
  }
  Out("reading book.txt...\n");
  BookReadText(file);
  fclose(file);
  Out("book.txt: %d nodes\n", int(g_book.size()));
}

void CmdBook(const char* line) {
  if (std::strcmp(line, "book clean") == 0) {
    BookClear();
  } else if (StartsWith(line, "book import")) {
    ImportGames(TextAfter(line, "book import "));
  } else if (StartsWith(line, "book load")) {
    LoadBook(TextAfter(line, "book load "));
  } else if (StartsWith(line, "book save")) {
    SaveBook(TextAfter(line, "book save "));
  } else if (StartsWith(line, "book polyglot")) {
    // The file name is the rest of the line; without one the book is unset.
    SetPolyglotBook(TextAfter(line, "book polyglot "));
  }
}

void CmdBk(const char*) { ShowBookMoves(g_position); }

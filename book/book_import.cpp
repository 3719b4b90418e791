// Growing the book from a file of games written with move numbers (the move
// text of PGN files): every position of every game up to a ply limit is
// counted, optionally for one colour's moves only.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "book/book_tokens.h"
#include "shell/console.h"
#include "shell/shell.h"

namespace {

const int DEFAULT_MAX_PLY = 20;

struct ImportState {
  int maxPly = DEFAULT_MAX_PLY;
  bool countWhite = true;
  bool countBlack = true;
  int games = 0;
};

// "1." at the start of a token (1.e4, 1.) or the bare number 1 begin a game.
bool IsGameStart(const char* token) {
  return (token[0] == '1' && token[1] == '.') || std::strcmp(token, "1") == 0;
}

void ImportToken(char* token, const Position& gameStart, ImportState& state) {
  if (IsGameStart(token)) {
    g_bookPos = gameStart;
    state.games += 1;
    OutConsoleOnly("Games: %d, nodes: %d\r", state.games, int(g_book.size()));
  }
  // 12.Nf3 gives Nf3; a bare move number such as 2. gives the empty text.
  const char* moveText = token;
  if (const char* stop = std::strchr(token, '.')) moveText = stop + 1;

  if (g_bookPos.m_ply >= state.maxPly) return;
  // A game (or text before the first game start) that has filled the move
  // record as far as a game may is not followed further.
  if (g_bookPos.m_undoCount >= GAME_RECORD_LIMIT) return;
  Move mv = ParseMove(moveText, g_bookPos);
  if (!mv) return;
  g_bookPos.MakeMove(mv);
  // The side that made the move is the one not to move now.
  bool counted = g_bookPos.m_side == BLACK ? state.countWhite : state.countBlack;
  int& count = g_book[g_bookPos.PositionKey()];  // entered with 0 when absent
  if (counted) count += 1;
}

}  // namespace

void BookImport(const char* arguments) {
  char fileName[LINE_BUFFER];
  if (!GetWord(arguments, 0, fileName, sizeof fileName)) return;
  FILE* file = fopen(fileName, "r");
  if (!file) {
    OutConsoleOnly("can't open %s\n", fileName);
    return;
  }

  ImportState state;
  char word[LINE_BUFFER];
  if (GetWord(arguments, 1, word, sizeof word)) {
    long long value = ParseInt(word);
    state.maxPly = value > 2147483647LL ? 2147483647 : value < -2147483647LL ? -2147483647 : int(value);
  }
  Out("maxPly = %d\n", state.maxPly);
  if (GetWord(arguments, 2, word, sizeof word)) {
    if (word[0] == 'w') {
      state.countBlack = false;
      Out("white's moves only\n");
    } else if (word[0] == 'b') {
      state.countWhite = false;
      Out("black's moves only\n");
    }
  }

  static Position gameStart;  // static: a Position is large for the stack
  gameStart.SetStartPosition();

  char line[LINE_BUFFER];
  while (fgets(line, sizeof line, file)) {
    if (std::strlen(line) <= 1 || line[0] == '[') continue;  // empty or tag line
    char* cursor = line;
    while (char* token = NextBookToken(cursor)) ImportToken(token, gameStart, state);
  }

  g_book.emplace(gameStart.PositionKey(), 1);  // keeps an existing count
  OutConsoleOnly("Games: %d, nodes: %d\n", state.games, int(g_book.size()));
  fclose(file);
}

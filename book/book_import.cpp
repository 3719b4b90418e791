// Growing the book from a file of games written with move numbers (the move
// text of PGN files): every position of every game up to a ply limit is
// counted, optionally for one colour's moves only.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "book/book_tokens.h"

namespace {

// Game files are read in lines of at most this many characters; a longer
// line goes on as the next one.
const int BOOK_IMPORT_LINE = 4096;

struct ImportState {
  ImportOptions options;
  void (*onGame)(int games);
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
    if (state.onGame) state.onGame(state.games);
  }
  // 12.Nf3 gives Nf3; a bare move number such as 2. gives the empty text.
  const char* moveText = token;
  if (const char* stop = std::strchr(token, '.')) moveText = stop + 1;

  if (g_bookPos.m_ply >= state.options.maxPly) return;
  // A game (or text before the first game start) that has filled the move
  // record as far as a game may is not followed further.
  if (g_bookPos.m_undoCount >= GAME_RECORD_LIMIT) return;
  Move mv = ParseMove(moveText, g_bookPos);
  if (!mv) return;
  g_bookPos.MakeMove(mv);
  // The side that made the move is the one not to move now.
  bool counted = g_bookPos.m_side == BLACK ? state.options.countWhite : state.options.countBlack;
  int& count = g_book[g_bookPos.PositionKey()];  // entered with 0 when absent
  if (counted) count += 1;
}

}  // namespace

int BookImport(FILE* file, const ImportOptions& options, void (*onGame)(int games),
               bool (*stop)(void* context), void* context) {
  ImportState state;
  state.options = options;
  state.onGame = onGame;

  static Position gameStart;  // static: a Position is large for the stack
  gameStart.SetStartPosition();

  // Asked after every line and every token, so that neither a file of tag
  // lines nor a line of many tokens runs long between two questions.
  auto stopped = [stop, context] { return stop && stop(context); };
  char line[BOOK_IMPORT_LINE];
  bool stopping = false;
  while (!stopping && fgets(line, sizeof line, file)) {
    stopping = stopped();
    if (stopping || std::strlen(line) <= 1 || line[0] == '[') continue;  // empty or tag line
    char* cursor = line;
    while (char* token = NextBookToken(cursor)) {
      ImportToken(token, gameStart, state);
      stopping = stopped();
      if (stopping) break;
    }
  }

  g_book.emplace(gameStart.PositionKey(), 1);  // keeps an existing count
  return state.games;
}

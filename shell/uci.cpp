// UCI commands: uci, isready, setoption, position, ucinewgame.
#include <cstring>

#include "search/error_model.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/variant.h"

namespace {

// Plays the words of line from word number first on: each must name a move of
// the game position. The first word that does not ends the list; a move the
// position refuses (illegal, or no room left in the game record) changes
// nothing and the next word is still tried.
void PlayMoveWords(const char* line, int first) {
  char word[LINE_BUFFER];
  for (int i = first; GetWord(line, i, word, sizeof word); ++i) {
    Move mv = ParseMove(word, g_position);
    if (!mv) break;
    if (g_position.m_undoCount >= GAME_RECORD_LIMIT) {
      // The game record is full: said once, rather than searching another
      // position than the interface's in silence.
      Out("%sposition: the game has more than %d half-moves; moves from \"%s\" on are not "
          "played\n",
          InfoPrefix(), GAME_RECORD_LIMIT, word);
      return;
    }
    g_position.PlayGameMove(mv);
  }
}

}  // namespace

void CmdUci(const char*) {
  g_protocol = UCI;
  // An interface that starts the engine reads its lines through a pipe, where
  // the console prompt shown before "uci" was read has no line end: end that
  // line first, so that the identification stands on lines of its own.
  if (g_promptShown) Out("\n");
  Out("id name %s\n", ENGINE_NAME);
  Out("id author Olem Darvik\n");
  ListUciOptions();
  Out("uciok\n");
}

void CmdIsReady(const char*) { Out("readyok\n"); }

void CmdUciNewGame(const char*) {
  ClearForNewGame();
  SeedErrorModel();
}

// setoption name <Name> value <Value>: the option table reads it.
void CmdSetOption(const char* line) { SetOptionFromLine(line); }

// position startpos [moves m1 m2 ...] | position fen <FEN> [moves m1 m2 ...]
void CmdPosition(const char* line) {
  char copy[LINE_BUFFER];
  strncpy(copy, line, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;

  char word[LINE_BUFFER];
  if (!GetWord(copy, 1, word, sizeof word)) return;

  if (strcmp(word, "startpos") == 0) {
    SetGameStart(g_position);
    g_positionRefused = false;
    // The third word ("moves") is passed over whatever it says.
    PlayMoveWords(copy, 3);
  } else if (strcmp(word, "fen") == 0) {
    // The FEN text starts after "position fen "; the reader takes its fields
    // and ignores what follows them.
    const char* fen = TextAfter(copy, "position fen ");
    // An impossible position is refused, and so are the moves after it;
    // under UCI the searches wait for the next position.
    if (*fen && !SetGamePosition(fen)) {
      if (g_protocol == UCI) g_positionRefused = true;
      return;
    }
    for (int i = 2; GetWord(copy, i, word, sizeof word); ++i) {
      if (strcmp(word, "moves") == 0) {
        PlayMoveWords(copy, i + 1);
        break;
      }
    }
  }
}

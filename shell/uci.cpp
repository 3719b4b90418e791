// UCI commands: uci, isready, setoption, position, ucinewgame.
#include <cstdlib>
#include <cstring>
#include <string>

#include "search/error_model.h"
#include "shell/book_play.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/table_commands.h"
#include "shell/variant.h"
#include "tables/syzygy.h"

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

bool IsTrue(const char* value) { return strcmp(value, "false") != 0 && strcmp(value, "0") != 0; }

// The value of a string option: the rest of the line after "value " (it may
// hold spaces), less a carriage return; the "<empty>" that the option line
// shows as the default is the empty text.
std::string ValueText(const char* line) {
  const char* at = strstr(line, " value");
  if (!at) return std::string();
  at += 6;
  if (*at == ' ') ++at;
  std::string text(at);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text == "<empty>") text.clear();
  return text;
}

// setoption name BookFile value PATH: an empty value unsets the Polyglot
// book. A line without the word "value" changes nothing.
void SetBookFileOption(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 3, word, sizeof word) || strcmp(word, "value") != 0) return;
  SetPolyglotBook(ValueText(line).c_str());
}

// setoption name SyzygyPath value PATH[:PATH...]: read like BookFile's value.
void SetSyzygyPathOption(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 3, word, sizeof word) || strcmp(word, "value") != 0) return;
  const char* at = strstr(line, " value") + 6;
  if (*at == ' ') ++at;
  std::string path(at);
  if (!path.empty() && path.back() == '\r') path.pop_back();
  SetSyzygyPath(path.c_str());
}

// Empties the table and the move-ordering tables: a new game.
void ClearForNewGame() {
  ClearHash(g_search.m_shared.m_table);
  for (auto& worker : g_search.m_pool.m_workers) {
    ClearHistory(*worker);
    ClearKillers(*worker);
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
  Out("option name Hash type spin default 1 min 1 max 1024\n");
  Out("option name MultiPV type spin default 1 min 1 max 64\n");
  Out("option name UCI_LimitStrength type check default false\n");
  Out("option name UCI_Elo type spin default 2100 min %d max %d\n", UCI_ELO_MIN, UCI_ELO_MAX);
  Out("option name LimitKNPS type spin default 9999 min 1 max 9999\n");
  Out("option name Threads type spin default 1 min 1 max %d\n", MAX_THREADS);
  Out("option name Ponder type check default false\n");
  Out("option name Clear Hash type button\n");
  Out("option name OwnBook type check default true\n");
  Out("option name BookFile type string default <empty>\n");
  Out("option name UCI_Chess960 type check default false\n");
  Out("option name Move Overhead type spin default 0 min 0 max %d\n", MAX_MOVE_OVERHEAD_MS);
  Out("option name UCI_ShowWDL type check default false\n");
  Out("option name UCI_AnalyseMode type check default false\n");
  Out("option name UCI_Opponent type string default <empty>\n");
  Out("option name SyzygyPath type string default <empty>\n");
  Out("option name SyzygyProbeDepth type spin default 1 min 1 max 100\n");
  Out("option name Syzygy50MoveRule type check default true\n");
  Out("option name SyzygyProbeLimit type spin default 7 min 0 max 7\n");
  Out("uciok\n");
}

void CmdIsReady(const char*) { Out("readyok\n"); }

void CmdUciNewGame(const char*) {
  ClearForNewGame();
  SeedErrorModel();
}

// setoption name <Name> value <Value>: the fourth word is not looked at.
// The button "Clear Hash" has no value.
void CmdSetOption(const char* line) {
  char name[LINE_BUFFER];
  char value[LINE_BUFFER];
  if (!GetWord(line, 2, name, sizeof name)) return;
  if (strcmp(name, "Clear") == 0 && GetWord(line, 3, value, sizeof value) &&
      strcmp(value, "Hash") == 0) {
    ClearForNewGame();
    return;
  }
  if (strcmp(name, "BookFile") == 0) {
    SetBookFileOption(line);
    return;
  }
  if (strcmp(name, "UCI_Opponent") == 0) {
    SetOpponent(ValueText(line));
    return;
  }
  // The one option whose name has two words: its value is the sixth word.
  if (strcmp(name, "Move") == 0) {
    if (GetWord(line, 3, value, sizeof value) && strcmp(value, "Overhead") == 0 &&
        GetWord(line, 5, value, sizeof value))
      SetMoveOverhead(ParseIntClamped(value));
    return;
  }
  if (strcmp(name, "SyzygyPath") == 0) {
    SetSyzygyPathOption(line);
    return;
  }
  if (!GetWord(line, 4, value, sizeof value)) return;

  SearchLimits& limits = g_search.m_shared.m_limits;
  if (strcmp(name, "MultiPV") == 0) {
    g_search.m_shared.m_multiPV = ParseIntClamped(value);
  } else if (strcmp(name, "Hash") == 0) {
    ResizeHash(strtod(value, nullptr));
  } else if (strcmp(name, "UCI_LimitStrength") == 0) {
    limits.limitStrength = IsTrue(value);
  } else if (strcmp(name, "UCI_Elo") == 0) {
    SetStrengthElo(limits, ClampElo(ParseInt(value)));
  } else if (strcmp(name, "UCI_Chess960") == 0) {
    SetChess960Mode(IsTrue(value));
  } else if (strcmp(name, "UCI_ShowWDL") == 0) {
    g_showWDL = IsTrue(value);
  } else if (strcmp(name, "UCI_AnalyseMode") == 0) {
    g_analyseMode = IsTrue(value);
  } else if (strcmp(name, "OwnBook") == 0) {
    g_ownBook = IsTrue(value);
  } else if (strcmp(name, "Ponder") == 0) {
    g_ponder = IsTrue(value);
  } else if (strcmp(name, "Threads") == 0) {
    SetThreadsOption(ParseInt(value));
  } else if (strcmp(name, "SyzygyProbeDepth") == 0) {
    g_tbSettings.m_probeDepth = int(Clamp(ParseInt(value), 1, 100));
  } else if (strcmp(name, "SyzygyProbeLimit") == 0) {
    g_tbSettings.m_probeLimit = int(Clamp(ParseInt(value), 0, TB_MAX_PIECES));
  } else if (strcmp(name, "Syzygy50MoveRule") == 0) {
    g_tbSettings.m_useFiftyMoveRule = IsTrue(value);
  } else if (strcmp(name, "LimitKNPS") == 0) {
    const int knps = ParseIntClamped(value);
    if (knps != 9999) SetStrengthKnps(limits, knps);
  }
}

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

// The command loop: one line at a time from the queue of saved lines or from
// standard input, tried as a move and then against the command table. The
// table also says what each word does when it arrives during a search.
#include <cstdlib>
#include <cstring>

#include "search/error_model.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/shell.h"
#include "shell/variant.h"

int g_protocol = CONSOLE;
bool g_force = false;
bool g_ponder = false;
bool g_post = true;
bool g_showWDL = false;
bool g_analyseMode = false;
bool g_quitRequested = false;
Position g_position;
SearchEngine g_search;

const char ENGINE_NAME[] = "Velta 8.2 VQ";
const char ENGINE_DATE[] = "01-Aug-2011";

bool IsCommand(const char* line, const char* name, int minLength) {
  int length = 0;
  while (line[length] && line[length] != ' ') ++length;
  if (length == 0 || length < minLength) return false;
  return int(strlen(name)) >= length && strncmp(line, name, length) == 0;
}

bool GetWord(const char* line, int index, char* out, int outSize) {
  if (outSize <= 0) return false;
  const char* pos = line;
  for (int i = 0;; ++i) {
    while (*pos == ' ') ++pos;
    if (!*pos) break;
    const char* start = pos;
    while (*pos && *pos != ' ') ++pos;
    if (i == index) {
      int n = int(pos - start);
      if (n > outSize - 1) n = outSize - 1;
      memcpy(out, start, n);
      out[n] = 0;
      return true;
    }
  }
  out[0] = 0;
  return false;
}

namespace {

// What a word does during a search of one mode: the action, and the fewest
// letters that name it there (0: the word means nothing in that mode).
struct DuringSearch {
  int minLength;
  SearchAction action;
};

// The command table in dispatch order: the first word that matches wins, so
// the order decides what an abbreviation means ('b' is board, 'li' is limit).
// A word without a handler is no command of the loop; it only acts during a
// search. The minimum lengths during a search are the loop's but for the
// stop words and for undo, which must be spelt out further there.
struct CommandEntry {
  const char* word;
  int minLength;  // in the command loop
  void (*handler)(const char* line);
  DuringSearch analyze, think, epdTest;
};

const DuringSearch NONE = {0, DROP_LINE};

// clang-format off
const CommandEntry COMMANDS[] = {
    // word       loop  handler          analyze              thinking             EPD test
    {"accepted",   8, CmdIgnore,     NONE,                NONE,                NONE},
    {"analyze",    2, CmdAnalyze,    NONE,                NONE,                NONE},
    {"annotate",   8, CmdAnnotate,   NONE,                NONE,                NONE},
    {"bench",      5, CmdBench,      NONE,                NONE,                NONE},
    {"bk",         2, CmdBk,         NONE,                NONE,                NONE},
    {"board",      1, CmdBoard,      {1, SHOW_BOARD},     NONE,                {1, SHOW_BOARD}},
    {"book",       4, CmdBook,       NONE,                NONE,                NONE},
    {"computer",   8, CmdIgnore,     NONE,                NONE,                NONE},
    {"cores",      5, CmdCores,      NONE,                NONE,                NONE},
    {"easy",       4, CmdEasy,       NONE,                NONE,                NONE},
    {"epdtest",    3, CmdEpdTest,    NONE,                NONE,                NONE},
    {"egtpath",    7, CmdEgtPath,    NONE,                NONE,                NONE},
    {"eval",       1, CmdEval,       NONE,                NONE,                NONE},
    {"exit",       0, nullptr,       {2, STOP_SEARCH},    NONE,                {2, STOP_SEARCH}},
    {"fen",        3, CmdFen,        NONE,                NONE,                NONE},
    {"force",      5, CmdForce,      NONE,                NONE,                NONE},
    {"go",         2, CmdGo,         NONE,                NONE,                NONE},
    {"hard",       4, CmdHard,       NONE,                NONE,                NONE},
    {"isready",    7, CmdIsReady,    {7, ANSWER_READY},   {7, ANSWER_READY},   NONE},
    {"level",      5, CmdLevel,      NONE,                NONE,                NONE},
    {"limit",      2, CmdLimit,      NONE,                NONE,                NONE},
    {"list",       2, CmdList,       NONE,                NONE,                NONE},
    {"load",       2, CmdLoad,       NONE,                NONE,                NONE},
    {"memory",     6, CmdMemory,     NONE,                NONE,                NONE},
    {"mirror",     2, CmdMirror,     NONE,                NONE,                NONE},
    {"mt",         2, CmdMirrorTest, NONE,                NONE,                NONE},
    {"name",       4, CmdIgnore,     NONE,                NONE,                NONE},
    {"new",        3, CmdNew,        {3, STOP_SEARCH},    {3, STOP_SEARCH},    {3, STOP_SEARCH}},
    {"nopost",     6, CmdNoPost,     NONE,                NONE,                NONE},
    {"option",     6, CmdOption,     NONE,                NONE,                NONE},
    {"perft",      3, CmdPerft,      NONE,                NONE,                NONE},
    {"ping",       4, CmdPing,       NONE,                NONE,                NONE},
    {"ponderhit",  9, CmdIgnore,     NONE,                {9, PONDER_HIT},     NONE},
    {"position",   8, CmdPosition,   NONE,                NONE,                NONE},
    {"post",       4, CmdPost,       NONE,                NONE,                NONE},
    {"protover",   8, CmdProtover,   NONE,                NONE,                NONE},
    {"quit",       1, CmdQuit,       {1, QUIT_PROGRAM},   {1, QUIT_PROGRAM},   {1, QUIT_PROGRAM}},
    {"random",     6, CmdIgnore,     NONE,                NONE,                NONE},
    {"rating",     6, CmdIgnore,     NONE,                NONE,                NONE},
    {"rejected",   8, CmdIgnore,     NONE,                NONE,                NONE},
    {"remove",     6, CmdRemove,     {6, STOP_AND_UNDO},  NONE,                NONE},
    {"result",     0, nullptr,       NONE,                {6, STOP_SEARCH},    NONE},
    {"sd",         2, CmdSd,         NONE,                NONE,                NONE},
    {"setboard",   8, CmdSetboard,   NONE,                NONE,                NONE},
    {"setoption",  8, CmdSetOption,  {8, TAKE_MULTIPV},   {8, TAKE_MULTIPV},   NONE},
    {"sn",         2, CmdSn,         NONE,                NONE,                NONE},
    {"st",         2, CmdSt,         NONE,                NONE,                NONE},
    {"stop",       0, nullptr,       {2, STOP_SEARCH},    {4, STOP_SEARCH},    NONE},
    {"tb",         2, CmdTb,         NONE,                NONE,                NONE},
    {"time",       2, CmdTime,       NONE,                NONE,                NONE},
    {"xboard",     6, CmdXboard,     NONE,                NONE,                NONE},
    {"uci",        3, CmdUci,        NONE,                NONE,                NONE},
    {"ucinewgame", 10, CmdUciNewGame, NONE,               NONE,                NONE},
    {"undo",       1, CmdUndo,       {4, STOP_AND_UNDO},  NONE,                NONE},
    {"variant",    7, CmdVariant,    NONE,                NONE,                NONE},
    {"?",          0, nullptr,       NONE,                {1, STOP_SEARCH},    NONE},
    {".",          0, nullptr,       {1, SHOW_PROGRESS},  NONE,                NONE},
};
// clang-format on

const CommandEntry* FindCommand(const char* line) {
  for (const CommandEntry& command : COMMANDS)
    if (command.handler && IsCommand(line, command.word, command.minLength)) return &command;
  return nullptr;
}

}  // namespace

const char* FindCommandWord(const char* line) {
  const CommandEntry* command = FindCommand(line);
  return command ? command->word : nullptr;
}

SearchAction SearchActionOf(const char* line, SearchMode mode) {
  for (const CommandEntry& command : COMMANDS) {
    const DuringSearch& during = mode == ANALYZE   ? command.analyze
                                 : mode == THINK   ? command.think
                                 : mode == EPDTEST ? command.epdTest
                                                   : NONE;
    if (during.minLength > 0 && IsCommand(line, command.word, during.minLength))
      return during.action;
  }
  return DROP_LINE;
}

void ExecuteCommand(const char* line) {
  if (HandleMoveLine(line)) return;
  if (const CommandEntry* command = FindCommand(line))
    command->handler(line);
  else if (g_protocol == CONSOLE)
    Out("Unknown command: %s\n", line);
  else if (g_protocol == XBOARD && LooksLikeMove(line))
    Out("Illegal move: %s\n", line);
}

bool g_promptShown = false;

void CommandLoop() {
  static char line[LINE_BUFFER];
  Out("\n");
  while (!g_quitRequested) {
    if (!g_commandQueue.empty()) {
      // Saved during a search: no prompt, and the log has it already.
      g_promptShown = false;
      strncpy(line, g_commandQueue.front().c_str(), LINE_BUFFER - 1);
      line[LINE_BUFFER - 1] = 0;
      g_commandQueue.pop_front();
    } else {
      g_promptShown = g_protocol == CONSOLE;
      if (g_promptShown)
        Out("%s(%d): ", g_position.m_side == WHITE ? "White" : "Black", g_position.m_ply / 2 + 1);
      ReadInput(line);
    }
    ExecuteCommand(line);
  }
}

// --- Commands that set up or show the game position ---------------------------

void CmdFen(const char*) {
  char fen[128];
  Out("%s\n\n", g_position.WriteFEN(fen));
}

void CmdForce(const char*) { g_force = true; }

// Under xboard a new game is standard chess: xboard names a variant after
// new. Elsewhere the Chess960 mode stays as set.
void CmdNew(const char*) {
  g_force = false;
  if (g_protocol == XBOARD) g_chess960 = false;
  SeedErrorModel();
  SetGameStart(g_position);
}

void CmdSetboard(const char* line) {
  // The FEN text follows "setboard" and one space; without it nothing changes.
  const char* fen = TextAfter(line, "setboard ");
  if (*fen) SetGamePosition(fen);
}

void CmdQuit(const char*) { g_quitRequested = true; }

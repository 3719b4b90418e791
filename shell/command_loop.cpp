// The command loop: one line at a time from the queue of saved lines or from
// standard input, tried as a move and then against the command table.
#include <cstdlib>
#include <cstring>

#include "shell/command_table.h"
#include "shell/console.h"
#include "shell/game_commands.h"
#include "shell/shell.h"

int g_protocol = CONSOLE;
bool g_force = false;
Position g_position;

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

long long ParseInt(const char* text) {
  const char* pos = text;
  while (*pos == ' ' || (*pos >= '\t' && *pos <= '\r')) ++pos;
  bool negative = false;
  if (*pos == '+' || *pos == '-') negative = *pos++ == '-';
  // Saturates instead of overflowing on absurdly long digit runs.
  const unsigned long long limit = 9223372036854775807ULL;
  unsigned long long value = 0;
  for (; *pos >= '0' && *pos <= '9'; ++pos)
    value = value > limit / 10 ? limit + 1 : value * 10 + unsigned(*pos - '0');
  if (negative) return value > limit ? (-9223372036854775807LL - 1) : -(long long)value;
  return value > limit ? (long long)limit : (long long)value;
}

// The command table in dispatch order: the first word that matches wins, so
// the order decides what an abbreviation means ('b' is board, 'li' is limit).
struct CommandEntry {
  const char* word;
  int minLength;
  void (*handler)(const char* line);
};

static const CommandEntry COMMANDS[] = {
    {"analyze", 2, CmdAnalyze},    {"bk", 2, CmdBk},
    {"board", 1, CmdBoard},        {"book", 4, CmdBook},
    {"epdtest", 3, CmdEpdTest},    {"eval", 1, CmdEval},
    {"fen", 3, CmdFen},            {"force", 5, CmdForce},
    {"go", 2, CmdGo},              {"isready", 7, CmdIsReady},
    {"limit", 2, CmdLimit},        {"list", 2, CmdList},
    {"load", 2, CmdLoad},          {"mirror", 2, CmdMirror},
    {"mt", 2, CmdMirrorTest},      {"new", 3, CmdNew},
    {"perft", 3, CmdPerft},        {"ping", 4, CmdPing},
    {"position", 8, CmdPosition},  {"protover", 8, CmdProtover},
    {"quit", 1, CmdQuit},          {"remove", 6, CmdRemove},
    {"sd", 2, CmdSd},              {"setboard", 8, CmdSetboard},
    {"setoption", 8, CmdSetOption}, {"sn", 2, CmdSn},
    {"st", 2, CmdSt},              {"time", 2, CmdTime},
    {"xboard", 6, CmdXboard},      {"uci", 3, CmdUci},
    {"undo", 1, CmdUndo},
};

static const CommandEntry* FindCommand(const char* line) {
  for (const CommandEntry& command : COMMANDS)
    if (IsCommand(line, command.word, command.minLength)) return &command;
  return nullptr;
}

const char* FindCommandWord(const char* line) {
  const CommandEntry* command = FindCommand(line);
  return command ? command->word : nullptr;
}

void ExecuteCommand(const char* line) {
  if (HandleMoveLine(line)) return;
  if (const CommandEntry* command = FindCommand(line))
    command->handler(line);
  else if (g_protocol == CONSOLE)
    Out("Unknown command: %s\n", line);
}

bool g_promptShown = false;

void CommandLoop() {
  static char line[LINE_BUFFER];
  Out("\n");
  for (;;) {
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

void CmdNew(const char*) {
  g_force = false;
  g_position.SetStartPosition();
}

void CmdSetboard(const char* line) {
  // The FEN text follows "setboard" and one space; without it nothing changes.
  if (strlen(line) > 9) g_position.ReadFEN(line + 9);
}

void CmdQuit(const char*) { exit(0); }

// xboard commands: xboard, protover, ping, cores and memory.
#include <cstring>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/options.h"
#include "shell/shell.h"

void CmdXboard(const char*) { g_protocol = XBOARD; }

// The version number after the word is not needed: the features are the same
// for every version that asks.
void CmdProtover(const char*) {
  Out("\nfeature myname=\"%s\"", ENGINE_NAME);
  Out(" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 memory=1 smp=1 done=1\n\n");
}

// cores N: the number of search threads.
void CmdCores(const char* line) {
  char word[LINE_BUFFER];
  if (GetWord(line, 1, word, sizeof word)) SetThreadsOption(ParseInt(word));
}

// memory N: megabytes for the transposition table.
void CmdMemory(const char* line) {
  char word[LINE_BUFFER];
  if (GetWord(line, 1, word, sizeof word)) ResizeHash(double(ParseInt(word)));
}

// "ping N" is answered with "pong N": the line itself, second letter changed.
void CmdPing(const char* line) {
  char answer[LINE_BUFFER];
  strncpy(answer, line, sizeof answer - 1);
  answer[sizeof answer - 1] = 0;
  if (answer[0] && answer[1]) answer[1] = 'o';
  Out("%s\n", answer);
}

// xboard commands: xboard, protover, ping, cores, memory, post and nopost,
// hard and easy, and the words accepted without effect.
#include <cstring>
#include <string>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/options.h"
#include "shell/shell.h"

void CmdXboard(const char*) { g_protocol = XBOARD; }

// The version number after the word is not needed: the features are the same
// for every version that asks. The options come before the line that ends
// with done=1.
void CmdProtover(const char*) {
  Out("\n");
  // The engine's options as xboard's settings dialog shows them; each is set
  // with "option NAME=VALUE", which goes to the UCI option of the same name.
  OfferXboardOptions();
  Out("feature myname=\"%s\"", ENGINE_NAME);
  Out(" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 sigint=0 sigterm=0 reuse=1");
  Out(" memory=1 smp=1 egt=\"syzygy\" variants=\"normal,fischerandom\" done=1\n\n");
}

// post / nopost: thinking lines on or off.
void CmdPost(const char*) { g_post = true; }
void CmdNoPost(const char*) { g_post = false; }

// hard / easy: pondering on the opponent's time on or off.
void CmdHard(const char*) { g_ponder = true; }
void CmdEasy(const char*) { g_ponder = false; }

// result, computer, name, rating, random, accepted, rejected, ucinewgame's
// xboard cousins and the like: nothing to do.
void CmdIgnore(const char*) {}

// cores N: the number of search threads.
void CmdCores(const char* line) {
  char word[LINE_BUFFER];
  if (GetWord(line, 1, word, sizeof word)) SetOptionValue("Threads", word);
}

// memory N: megabytes for the transposition table.
void CmdMemory(const char* line) {
  char word[LINE_BUFFER];
  if (GetWord(line, 1, word, sizeof word)) ResizeHash(double(ParseInt(word)));
}

// option NAME=VALUE (option NAME for a button): the UCI option of that name
// takes the value, as setoption would give it.
void CmdOption(const char* line) {
  const char* name = TextAfter(line, "option ");
  if (!*name) return;
  std::string text(name);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  const size_t equals = text.find('=');
  std::string command = "setoption name " + text.substr(0, equals);
  if (equals != std::string::npos) command += " value " + text.substr(equals + 1);
  if (command.size() < LINE_BUFFER) CmdSetOption(command.c_str());
}

// "ping N" is answered with "pong N": the line itself, second letter changed.
void CmdPing(const char* line) {
  char answer[LINE_BUFFER];
  strncpy(answer, line, sizeof answer - 1);
  answer[sizeof answer - 1] = 0;
  if (answer[0] && answer[1]) answer[1] = 'o';
  Out("%s\n", answer);
}

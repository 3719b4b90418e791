// The commands that set search limits: go (with its UCI words), st, sd, sn,
// time and limit. Each kind of limit replaces the others, so the last one
// given wins; the increment is separate.
#include <cstdlib>
#include <cstring>

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/think.h"

namespace {

SearchLimits& Limits() { return g_search.m_shared.m_limits; }

// A node count: a long integer, so 64 bits wide where long is and capped at
// 2147483647 where it is not. A negative count is no limit, as 0 is.
U64 WordToNodes(const char* word) {
  const long n = strtol(word, nullptr, 10);
  return n > 0 ? U64(n) : 0;
}

void SetTimeLimits(int ms) {
  SearchLimits& limits = Limits();
  limits.timeLeft = ms;
  limits.hardLimit = ms;
  limits.softLimit = ms;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
}

void ClearTimeLimits() {
  SearchLimits& limits = Limits();
  limits.timeLeft = 0;
  limits.hardLimit = 0;
  limits.softLimit = 0;
}

}  // namespace

// go [infinite | nodes N | movetime N | wtime N | btime N | winc N | binc N]...
// Only the clock words of the side to move count.
void CmdGo(const char* line) {
  SearchLimits& limits = Limits();
  const bool white = g_position.m_side == WHITE;
  char word[LINE_BUFFER];
  char value[LINE_BUFFER];
  for (int i = 1; GetWord(line, i, word, sizeof word); ++i) {
    if (strcmp(word, "infinite") == 0) {
      ClearTimeLimits();
      limits.depthLimit = 0;
      limits.nodeLimit = 0;
      break;
    }
    const bool takesValue = strcmp(word, "nodes") == 0 || strcmp(word, "movetime") == 0 ||
                            strcmp(word, white ? "wtime" : "btime") == 0 ||
                            strcmp(word, white ? "winc" : "binc") == 0;
    if (!takesValue) continue;
    if (!GetWord(line, i + 1, value, sizeof value)) break;
    ++i;
    if (strcmp(word, "nodes") == 0) {
      ClearTimeLimits();
      limits.depthLimit = 0;
      limits.nodeLimit = WordToNodes(value);
    } else if (strcmp(word, "movetime") == 0) {
      SetTimeLimits(ParseIntClamped(value));
    } else if (strcmp(word, white ? "wtime" : "btime") == 0) {
      SetTimeLeft(limits, ParseIntClamped(value));
    } else {
      limits.increment = ParseIntClamped(value);
    }
  }
  g_force = false;
  Think();
}

// st SECONDS: a fixed time per move.
void CmdSt(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  SetTimeLimits(SecondsToMs(strtod(word, nullptr)));
}

// sd DEPTH: iterations up to this depth, no time or node limit.
void CmdSd(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  SearchLimits& limits = Limits();
  ClearTimeLimits();
  limits.nodeLimit = 0;
  limits.depthLimit = ParseIntClamped(word);
}

// sn NODES: a node limit, no time or depth limit.
void CmdSn(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  SearchLimits& limits = Limits();
  ClearTimeLimits();
  limits.depthLimit = 0;
  limits.nodeLimit = WordToNodes(word);
}

// time CENTISECONDS: the engine's clock.
void CmdTime(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  SetTimeLeft(Limits(), ClampToInt(ParseIntClamped(word) * 10LL));
}

// limit MOVES MINUTES INCREMENT: only the increment (whole seconds) is used.
void CmdLimit(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 3, word, sizeof word)) return;
  Limits().increment = ClampToInt(ParseIntClamped(word) * 1000LL);
}

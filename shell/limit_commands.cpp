// The commands that set search limits: go (with its UCI words), st, sd, sn,
// time, limit and level. Each of st, sd, sn and time replaces the others, so
// the last one given wins; the increment is separate.
#include <cstdlib>
#include <cstring>

#include "shell/limit_commands.h"

#include "shell/commands.h"
#include "shell/console.h"
#include "shell/shell.h"
#include "shell/think.h"

namespace {

SearchLimits& Limits() { return g_search.m_shared.m_limits; }

// Moves per time control given by level; 0 when the clock covers the game.
int s_movesPerSession = 0;
// The limits come from the clock of the time command: with moves per
// session they are worked out again when the engine is about to move, since
// time arrives before the opponent's move.
bool s_clockFromTime = false;

// The engine's moves left to the next time control, counting the one it is
// about to make (0 without moves per session).
int MovesToGo() {
  if (s_movesPerSession == 0) return 0;
  const int played = g_position.m_ply / 2;
  return s_movesPerSession - played % s_movesPerSession;
}

// A node count: a long integer, so 64 bits wide where long is and capped at
// 2147483647 where it is not. A negative count is no limit, as 0 is.
U64 WordToNodes(const char* word) {
  const long n = strtol(word, nullptr, 10);
  return n > 0 ? U64(n) : 0;
}

// A fixed time per move (go movetime, st), less the move overhead.
void SetTimeLimits(int ms) {
  SearchLimits& limits = Limits();
  limits.timeLeft = ms;
  limits.hardLimit = LessOverhead(ms, limits.moveOverhead);
  limits.softLimit = limits.hardLimit;
  limits.depthLimit = 0;
  limits.nodeLimit = 0;
}

void ClearTimeLimits() {
  SearchLimits& limits = Limits();
  limits.timeLeft = 0;
  limits.hardLimit = 0;
  limits.softLimit = 0;
}

// The limit words of one go line, as read.
struct GoWords {
  bool applies = false;  // a word that sets a limit for the side to move
  bool clockGiven = false, incrementGiven = false, moveTimeGiven = false;
  int clock = 0;      // wtime or btime of the side to move
  int increment = 0;  // winc or binc of the side to move
  int movesToGo = 0;
  int moveTime = 0;
  int depth = 0;
  int mate = 0;
  U64 nodes = 0;
  bool nodesGiven = false;
  bool infinite = false;
  bool ponder = false;
  Move searchMoves[MAX_MOVES];
  int searchMoveCount = 0;
};

// Reads the words after "go". A word that wants a value ends the reading when
// the line has none; unknown words are passed over.
GoWords ReadGoWords(const char* line) {
  GoWords go;
  const bool white = g_position.m_side == WHITE;
  char word[LINE_BUFFER];
  char value[LINE_BUFFER];
  for (int i = 1; GetWord(line, i, word, sizeof word); ++i) {
    if (strcmp(word, "infinite") == 0) {
      go.infinite = go.applies = true;
      continue;
    }
    if (strcmp(word, "ponder") == 0) {
      go.ponder = go.applies = true;
      continue;
    }
    if (strcmp(word, "searchmoves") == 0) {
      // The moves that follow, as long as they are legal moves of the game.
      go.applies = true;
      for (; GetWord(line, i + 1, value, sizeof value); ++i) {
        const Move m = ParseMove(value, g_position);
        if (!m || go.searchMoveCount == MAX_MOVES) break;
        Position copy = g_position;
        if (!copy.MakeMove(m)) break;
        go.searchMoves[go.searchMoveCount++] = m;
      }
      continue;
    }
    const bool ownClock = strcmp(word, white ? "wtime" : "btime") == 0;
    const bool ownIncrement = strcmp(word, white ? "winc" : "binc") == 0;
    const bool takesValue = ownClock || ownIncrement || strcmp(word, "nodes") == 0 ||
                            strcmp(word, "movetime") == 0 || strcmp(word, "depth") == 0 ||
                            strcmp(word, "mate") == 0 || strcmp(word, "movestogo") == 0;
    if (!takesValue) continue;
    if (!GetWord(line, i + 1, value, sizeof value)) break;
    ++i;
    if (ownIncrement) {
      go.increment = ParseIntClamped(value);
      go.incrementGiven = true;
      continue;
    }
    go.applies = true;
    if (ownClock) {
      go.clock = ParseIntClamped(value);
      go.clockGiven = true;
    } else if (strcmp(word, "movetime") == 0) {
      go.moveTime = ParseIntClamped(value);
      go.moveTimeGiven = true;
    } else if (strcmp(word, "depth") == 0)
      go.depth = ParseIntClamped(value);
    else if (strcmp(word, "mate") == 0)
      go.mate = ParseIntClamped(value);
    else if (strcmp(word, "movestogo") == 0)
      go.movesToGo = ParseIntClamped(value);
    else {
      go.nodes = WordToNodes(value);
      go.nodesGiven = true;
    }
  }
  return go;
}

}  // namespace

// go [infinite | ponder | depth N | mate N | nodes N | movetime N | wtime N |
//     btime N | winc N | binc N | movestogo N | searchmoves M1 M2 ...]...
// Only the clock words of the side to move count. A line with a limit word
// sets the limits of this search alone: the limits it names apply together,
// whichever comes first; without one the limits set before stand. The clock
// is shared out with the increment and moves to go of the same line.
void CmdGo(const char* line) {
  SearchLimits& limits = Limits();
  const GoWords go = ReadGoWords(line);
  if (go.incrementGiven) limits.increment = go.increment;
  if (go.applies) {
    s_clockFromTime = false;
    ClearSearchLimits(limits);
    limits.movesToGo = go.movesToGo;
    if (go.clockGiven) SetTimeLeft(limits, go.clock);
    if (go.moveTimeGiven) SetTimeLimits(go.moveTime);
    limits.depthLimit = go.depth;
    limits.mateLimit = go.mate;
    if (go.nodesGiven) limits.nodeLimit = go.nodes;
    if (go.infinite) ClearTimeLimits();
    limits.infinite = go.infinite;
    limits.ponder = go.ponder;
    limits.searchMoveCount = go.searchMoveCount;
    for (int i = 0; i < go.searchMoveCount; ++i) limits.searchMoves[i] = go.searchMoves[i];
  }
  g_force = false;
  Think();
}

// st SECONDS: a fixed time per move.
void CmdSt(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  s_clockFromTime = false;
  SetTimeLimits(SecondsToMs(strtod(word, nullptr)));
}

// sd DEPTH: iterations up to this depth, no time or node limit.
void CmdSd(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  s_clockFromTime = false;
  SearchLimits& limits = Limits();
  ClearTimeLimits();
  limits.nodeLimit = 0;
  limits.depthLimit = ParseIntClamped(word);
}

// sn NODES: a node limit, no time or depth limit.
void CmdSn(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  s_clockFromTime = false;
  SearchLimits& limits = Limits();
  ClearTimeLimits();
  limits.depthLimit = 0;
  limits.nodeLimit = WordToNodes(word);
}

// time CENTISECONDS: the engine's clock, shared out over the moves left to
// the next time control when level gave moves per session.
void CmdTime(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 1, word, sizeof word)) return;
  SearchLimits& limits = Limits();
  limits.movesToGo = MovesToGo();
  SetTimeLeft(limits, ClampToInt(ParseIntClamped(word) * 10LL));
  s_clockFromTime = true;
}

void PrepareClockForMove() {
  if (!s_clockFromTime || s_movesPerSession == 0) return;
  SearchLimits& limits = Limits();
  limits.movesToGo = MovesToGo();
  SetTimeLeft(limits, limits.timeLeft);
}

// limit MOVES MINUTES INCREMENT: only the increment (whole seconds) is used.
void CmdLimit(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 3, word, sizeof word)) return;
  Limits().increment = ClampToInt(ParseIntClamped(word) * 1000LL);
}

// level MPS BASE INC (xboard): moves per session (0: the whole game), the
// base time in minutes or minutes:seconds (the clock itself comes with
// time), and the increment in seconds.
void CmdLevel(const char* line) {
  char word[LINE_BUFFER];
  if (!GetWord(line, 3, word, sizeof word)) return;
  Limits().increment = SecondsToMs(strtod(word, nullptr));
  GetWord(line, 1, word, sizeof word);
  s_movesPerSession = ParseIntClamped(word) > 0 ? ParseIntClamped(word) : 0;
}

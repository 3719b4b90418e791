// The shell's process-wide state: the protocol and force modes, the game
// position and the search engine; and the word helpers every command uses.
#pragma once

#include "board/numbers.h"
#include "board/position.h"
#include "search/search.h"

enum Protocol { CONSOLE = 0, XBOARD = 1, UCI = 2 };

extern int g_protocol;
extern bool g_force;
extern bool g_ponder;        // UCI option Ponder, xboard hard/easy: pondering wanted
extern bool g_post;          // xboard post/nopost: thinking lines shown (not in UCI)
extern bool g_showWDL;       // UCI_ShowWDL: win/draw/loss figures after each score
extern bool g_analyseMode;   // UCI_AnalyseMode: the interface analyses; no book moves
extern Position g_position;  // the game position
// quit was given: a search under way stops and the command running it ends
// without another word, the command loop returns, and the program ends from
// main, its helper threads joined (exit status 0).
extern bool g_quitRequested;
extern SearchEngine g_search;  // the table, the limits and the search workers
// The line being run was read after a console prompt, which has no line end
// of its own on a pipe.
extern bool g_promptShown;

// What goes before a message line: "info string " under UCI, where an
// interface shows such a line instead of taking it for a command; nothing
// at the console or under xboard.
inline const char* InfoPrefix() { return g_protocol == UCI ? "info string " : ""; }

extern const char ENGINE_NAME[];  // "Velta 8.2 VQ"
extern const char ENGINE_DATE[];  // "01-Aug-2011"

// True when the first word of line is a prefix of name at least minLength long.
bool IsCommand(const char* line, const char* name, int minLength);

// Word number index (0 = the command word) of line, words being separated by
// runs of spaces. Copies it into out (cut to outSize - 1 characters); returns
// false, with out empty, when the line has no such word.
bool GetWord(const char* line, int index, char* out, int outSize);

// The text of line after its first n characters (prefix given as a literal),
// or the empty text at its end when the line is shorter.
template <size_t N>
const char* TextAfter(const char* line, const char (&)[N]) {
  size_t length = 0;
  while (length < N - 1 && line[length]) ++length;
  return line + length;
}

void CommandLoop();
void ExecuteCommand(const char* line);  // one dispatch: move rule, then the table

// The table word of the command that line would run (the move rule aside),
// or nullptr when no entry matches.
const char* FindCommandWord(const char* line);

// What a line does when it arrives while a search runs.
enum SearchAction {
  DROP_LINE = 0,  // read and forgotten
  STOP_SEARCH,    // the search ends (thinking plays its best move)
  STOP_AND_UNDO,  // the analysis ends, a move is taken back, the analysis restarts
  SHOW_BOARD,     // the game position is shown, the search goes on
  ANSWER_READY,   // "readyok", the search goes on
  QUIT_PROGRAM,   // the program ends at once
  TAKE_MULTIPV,   // setoption MultiPV takes effect, other options are dropped
  PONDER_HIT,     // the expected move was played: the search goes on under its time limits
  SHOW_PROGRESS,  // the analysis answers with its progress ("stat01: ...")
};
// The action of line during a search of the given mode, from the command table.
SearchAction SearchActionOf(const char* line, SearchMode mode);

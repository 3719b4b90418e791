// The command loop, its command table, the protocol and force modes and the
// game position, and the command handlers of every subsystem.
#pragma once

#include "board/position.h"

enum Protocol { CONSOLE = 0, XBOARD = 1, UCI = 2 };

extern int g_protocol;
extern bool g_force;
extern Position g_position;  // the game position
// The line being run was read after a console prompt, which has no line end
// of its own on a pipe.
extern bool g_promptShown;

extern const char ENGINE_NAME[];  // "Velta 8.2 VQ"
extern const char ENGINE_DATE[];  // "01-Aug-2011"

// True when the first word of line is a prefix of name at least minLength long.
bool IsCommand(const char* line, const char* name, int minLength);

// Word number index (0 = the command word) of line, words being separated by
// runs of spaces. Copies it into out (cut to outSize - 1 characters); returns
// false, with out empty, when the line has no such word.
bool GetWord(const char* line, int index, char* out, int outSize);

// base-10 conversion: optional sign, stops at the first non-digit, 0 if none.
long long ParseInt(const char* text);

void CommandLoop();
void ExecuteCommand(const char* line);  // one dispatch: move rule, then the table

// --- Command handlers, each gets the whole line -------------------------------
void CmdAnalyze(const char* line);
void CmdBk(const char* line);
void CmdBoard(const char* line);
void CmdBook(const char* line);
void CmdEpdTest(const char* line);
void CmdEval(const char* line);
void CmdFen(const char* line);
void CmdForce(const char* line);
void CmdGo(const char* line);
void CmdIsReady(const char* line);
void CmdLimit(const char* line);
void CmdList(const char* line);
void CmdLoad(const char* line);
void CmdMirror(const char* line);
void CmdMirrorTest(const char* line);
void CmdNew(const char* line);
void CmdPerft(const char* line);
void CmdPing(const char* line);
void CmdPosition(const char* line);
void CmdProtover(const char* line);
void CmdQuit(const char* line);
void CmdRemove(const char* line);
void CmdSd(const char* line);
void CmdSetboard(const char* line);
void CmdSetOption(const char* line);
void CmdSn(const char* line);
void CmdSt(const char* line);
void CmdTime(const char* line);
void CmdXboard(const char* line);
void CmdUci(const char* line);
void CmdUndo(const char* line);

// Handles one line that arrived while a search runs (input_while_thinking.cpp).
void ProcessInput();

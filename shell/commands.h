// The handlers of the command table, by the file that holds them. Each gets
// the whole command line.
#pragma once

// analyze.cpp
void CmdAnalyze(const char* line);
// annotate_command.cpp
void CmdAnnotate(const char* line);
// bench_command.cpp
void CmdBench(const char* line);
// book_commands.cpp
void CmdBk(const char* line);
// Only "book clean" must match exactly; the other forms match by prefix, and a line that fits none
// of them does nothing and prints nothing.
void CmdBook(const char* line);
// command_loop.cpp
void CmdFen(const char* line);
void CmdForce(const char* line);
void CmdNew(const char* line);
// Only raises g_quitRequested; CommandLoop tests it once the current line is done, so lines still
// queued are not run.
void CmdQuit(const char* line);
void CmdSetboard(const char* line);
// game_commands.cpp
void CmdBoard(const char* line);
// The table has limit before list, so "li" runs CmdLimit and this one needs at least "lis".
void CmdList(const char* line);
void CmdLoad(const char* line);
void CmdRemove(const char* line);
void CmdUndo(const char* line);
// limit_commands.cpp
void CmdGo(const char* line);
void CmdLevel(const char* line);
void CmdLimit(const char* line);
void CmdSd(const char* line);
void CmdSn(const char* line);
void CmdSt(const char* line);
void CmdTime(const char* line);
// table_commands.cpp
void CmdEgtPath(const char* line);
void CmdTb(const char* line);
// test_commands.cpp
void CmdEpdTest(const char* line);
void CmdEval(const char* line);
void CmdMirror(const char* line);
void CmdMirrorTest(const char* line);
void CmdPerft(const char* line);
// uci.cpp
void CmdIsReady(const char* line);
void CmdPosition(const char* line);
// During analysis or thinking the table gives setoption the action TAKE_MULTIPV.
void CmdSetOption(const char* line);
void CmdUci(const char* line);
void CmdUciNewGame(const char* line);
// variant.cpp
void CmdVariant(const char* line);
// xboard.cpp
void CmdCores(const char* line);
void CmdEasy(const char* line);
void CmdHard(const char* line);
// Shared by table words such as accepted, random and ponderhit; during thinking ponderhit has the
// action PONDER_HIT.
void CmdIgnore(const char* line);
void CmdMemory(const char* line);
void CmdNoPost(const char* line);
void CmdPing(const char* line);
void CmdOption(const char* line);
void CmdPost(const char* line);
void CmdProtover(const char* line);
void CmdXboard(const char* line);

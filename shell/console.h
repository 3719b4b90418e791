// Console output with the optional log, highlighting on a terminal, line
// input, the zero-wait input test and the queue of lines saved for later.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

// Command lines: at most 65535 characters, so that a UCI position command
// with a game as long as the game record holds (6000 half-moves) fits.
const int LINE_BUFFER = 65536;

// The format checks of the C library's printf: mingw-w64 names its own (the
// standard one, which velta's programs use there too).
#ifdef __MINGW_PRINTF_FORMAT
#define OUT_FORMAT __MINGW_PRINTF_FORMAT
#else
#define OUT_FORMAT printf
#endif

extern FILE* g_log;
extern bool g_noHighlight;
extern std::deque<std::string> g_commandQueue;

// printf-style output to standard output, mirrored to the log when open.
void Out(const char* format, ...) __attribute__((format(OUT_FORMAT, 1, 2)));
// The same, to standard output only (texts the log must not receive).
void OutConsoleOnly(const char* format, ...) __attribute__((format(OUT_FORMAT, 1, 2)));
// Bold on or off on a terminal; never written to the log.
void Highlight(bool on);
// Blocks until one line has been read into buffer (LINE_BUFFER bytes), logs it
// as read and strips its last character. What has been written of a line
// before (a prompt) is sent first. At the end of standard input the
// program ends with exit status 0.
char* ReadInput(char* buffer);
// The same, but at the end of input it returns false (buffer empty) instead
// of ending the program, so that a long command can finish its work first.
bool ReadInputLine(char* buffer);
// True when a line is waiting on standard input; never waits.
bool InputAvailable();

// Console output with the optional log, highlighting, line input, the
// zero-wait input test and the queue of lines saved during a search.
#include "shell/console.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/standard_io.h"

FILE* g_log = nullptr;
bool g_noHighlight = false;
std::deque<std::string> g_commandQueue;

void Out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (g_log) {
    va_list copy;
    va_copy(copy, args);
    vfprintf(g_log, format, copy);
    va_end(copy);
    fflush(g_log);
  }
  WriteOutput(format, args);
  va_end(args);
}

void OutConsoleOnly(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteOutput(format, args);
  va_end(args);
}

void Highlight(bool on) {
  if (g_noHighlight) return;
  fputs(on ? "\033[1m" : "\033[m", stdout);
}

char* ReadInput(char* buffer) {
  // End of input: nobody is left to give commands, so end as quit does.
  if (!ReadInputLine(buffer)) exit(0);
  return buffer;
}

bool ReadInputLine(char* buffer) {
  FlushOutput();
  // Nothing after the line is taken from the pipe, and stray zero bytes are
  // logged as read (the platform's line reader, with the buffer's capacity).
  const int length = ReadStandardInputLine(buffer, LINE_BUFFER);
  if (length == 0) {
    buffer[0] = 0;
    return false;
  }
  if (g_log) {
    fwrite(buffer, 1, size_t(length), g_log);
    fflush(g_log);
  }
  // The last character goes whatever it is: normally the line feed; a line
  // longer than the buffer loses one character and continues on the next call.
  buffer[length - 1] = 0;
  return true;
}

bool InputAvailable() {
  switch (PollInput()) {
    case INPUT_WAITING: return true;
    case INPUT_OUTPUT_GONE: exit(1);  // the interface has gone away
    default: return false;
  }
}

// Console output with the optional log, highlighting, line input, the
// zero-wait input test and the queue of lines saved during a search.
#include "shell/console.h"

#include <sys/select.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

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
  vfprintf(stdout, format, args);
  va_end(args);
}

void OutConsoleOnly(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stdout, format, args);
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
  fflush(stdout);
  // One byte at a time (standard input is unbuffered), so that nothing after
  // the line is taken from the pipe and stray zero bytes are logged as read.
  int length = 0;
  while (length < LINE_BUFFER - 1) {
    int c = getchar();
    if (c == EOF) {
      // A read cut short by a signal (a debugger, a profiler's timer) is not
      // the end of input: read again.
      if (ferror(stdin) && errno == EINTR) {
        clearerr(stdin);
        continue;
      }
      break;
    }
    buffer[length++] = char(c);
    if (c == '\n') break;
  }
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
  fd_set readSet, exceptSet;
  FD_ZERO(&readSet);
  FD_ZERO(&exceptSet);
  FD_SET(0, &readSet);
  FD_SET(1, &exceptSet);
  timeval timeout = {0, 0};
  if (select(2, &readSet, nullptr, &exceptSet, &timeout) <= 0) return false;
  if (FD_ISSET(0, &readSet)) return true;
  // Standard output in an exceptional state: the interface has gone away.
  if (FD_ISSET(1, &exceptSet)) exit(1);
  return false;
}

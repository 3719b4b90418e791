// Standard input and output on POSIX systems: unbuffered byte reads,
// select() for the zero-wait test, stdio's line buffering for output.
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/standard_io.h"

namespace {

// Bytes of standard output held until a line is complete.
const int OUTPUT_BUFFER = 1 << 16;

}  // namespace

void PrepareStandardStreams() {
  fflush(stdout);
  setvbuf(stdout, nullptr, _IOLBF, OUTPUT_BUFFER);
  setbuf(stdin, nullptr);
}

bool InputIsTerminal() { return isatty(0) != 0; }

void IgnoreInterrupts() { signal(SIGINT, SIG_IGN); }

int ReadStandardInputLine(char* buffer, int capacity) {
  int length = 0;
  while (length < capacity - 1) {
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
  return length;
}

InputPoll PollInput() {
  fd_set readSet, exceptSet;
  FD_ZERO(&readSet);
  FD_ZERO(&exceptSet);
  FD_SET(0, &readSet);
  FD_SET(1, &exceptSet);
  timeval timeout = {0, 0};
  if (select(2, &readSet, nullptr, &exceptSet, &timeout) <= 0) return INPUT_NONE;
  if (FD_ISSET(0, &readSet)) return INPUT_WAITING;
  if (FD_ISSET(1, &exceptSet)) return INPUT_OUTPUT_GONE;
  return INPUT_NONE;
}

void WriteOutput(const char* format, va_list args) { vfprintf(stdout, format, args); }

void FlushOutput() { fflush(stdout); }

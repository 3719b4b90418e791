// Standard input and output on Windows. Input is read from the standard input
// handle into a buffer of this file's own, so the zero-wait test can see
// bytes already taken from the pipe; a pipe is tested with PeekNamedPipe, a
// console by looking for a pressed Enter key among its waiting events (the
// console hands out a line only once Enter is pressed). Output stays in text
// mode, so lines go out ending in CR LF, and is sent on at each line end:
// the C library of this system buffers a "line buffered" stream fully.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/standard_io.h"

namespace {

const int OUTPUT_BUFFER = 1 << 16;
const int INPUT_CHUNK = 4096;
const int FORMAT_BUFFER = 4096;

enum InputKind { INPUT_PIPE, INPUT_CONSOLE, INPUT_FILE };

HANDLE s_input = INVALID_HANDLE_VALUE;
InputKind s_kind = INPUT_FILE;
bool s_ended = false;  // the handle has reported its end
char s_pending[INPUT_CHUNK];
int s_start = 0, s_end = 0;  // unread bytes are s_pending[s_start, s_end)

void FindInputKind() {
  if (s_input != INVALID_HANDLE_VALUE) return;
  s_input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(s_input, &mode)) {
    s_kind = INPUT_CONSOLE;
  } else if (GetFileType(s_input) == FILE_TYPE_PIPE) {
    s_kind = INPUT_PIPE;
  } else {
    s_kind = INPUT_FILE;
  }
}

// Refills the buffer (empty on entry); false at the end of input.
bool Refill() {
  if (s_ended) return false;
  DWORD got = 0;
  if (!ReadFile(s_input, s_pending, INPUT_CHUNK, &got, nullptr) || got == 0) {
    // A closed pipe, the end of a file, or Ctrl-Z typed at a console.
    s_ended = true;
    return false;
  }
  s_start = 0;
  s_end = int(got);
  return true;
}

bool ConsoleHasLine() {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(s_input, &count)) return true;
  if (count == 0) return false;
  INPUT_RECORD records[256];
  DWORD seen = 0;
  if (!PeekConsoleInputA(s_input, records, count < 256 ? count : 256, &seen)) return true;
  for (DWORD i = 0; i < seen; ++i) {
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    if (records[i].EventType == KEY_EVENT && key.bKeyDown &&
        (key.wVirtualKeyCode == VK_RETURN || key.uChar.AsciiChar == 26))
      return true;
  }
  return false;
}

}  // namespace

void PrepareStandardStreams() {
  fflush(stdout);
  setvbuf(stdout, nullptr, _IOFBF, OUTPUT_BUFFER);
  FindInputKind();
  // Only key presses reach the program: mouse and window events would pile up
  // in front of the Enter that the zero-wait test looks for.
  DWORD inputMode = 0;
  if (s_kind == INPUT_CONSOLE && GetConsoleMode(s_input, &inputMode))
    SetConsoleMode(s_input, inputMode & ~DWORD(ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT));
  // Escape sequences (the bold banner) are shown as such by consoles that can.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode))
    SetConsoleMode(output, mode | 0x0004 /* ENABLE_VIRTUAL_TERMINAL_PROCESSING */);
}

bool InputIsTerminal() { return _isatty(0) != 0; }

void IgnoreInterrupts() { signal(SIGINT, SIG_IGN); }

int ReadInputLine(char* buffer, int capacity) {
  FindInputKind();
  int length = 0;
  while (length < capacity - 1) {
    if (s_start == s_end && !Refill()) break;
    const char c = s_pending[s_start++];
    if (c == '\n' && length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length++] = c;
    if (c == '\n') break;
  }
  return length;
}

InputPoll PollInput() {
  FindInputKind();
  if (s_start < s_end || s_ended) return INPUT_WAITING;
  switch (s_kind) {
    case INPUT_PIPE: {
      DWORD available = 0;
      // A pipe whose writer has gone fails here: the next read ends the input.
      if (!PeekNamedPipe(s_input, nullptr, 0, nullptr, &available, nullptr)) return INPUT_WAITING;
      return available > 0 ? INPUT_WAITING : INPUT_NONE;
    }
    case INPUT_CONSOLE: return ConsoleHasLine() ? INPUT_WAITING : INPUT_NONE;
    default: return INPUT_WAITING;  // a file never makes a read wait
  }
}

void WriteOutput(const char* format, va_list args) {
  char text[FORMAT_BUFFER];
  va_list copy;
  va_copy(copy, args);
  const int length = vsnprintf(text, sizeof text, format, copy);
  va_end(copy);
  if (length < 0) return;
  if (length < int(sizeof text)) {
    fwrite(text, 1, size_t(length), stdout);
    if (memchr(text, '\n', size_t(length))) fflush(stdout);
  } else {
    // Longer texts (a board with its notes, a long line of moves) are rare.
    vfprintf(stdout, format, args);
    fflush(stdout);
  }
}

void FlushOutput() { fflush(stdout); }

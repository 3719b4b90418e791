// Standard input and output on Windows. A thread of this file's own reads
// standard input as it comes into a buffer, and the zero-wait test looks at
// that buffer: the same for a pipe, a console and a file, where Windows has
// no single call that tells whether a read would wait (PeekNamedPipe works
// on Windows' own pipes only, a console hands out a line only once Enter is
// pressed). Output is written in binary mode, so lines end in LF alone as on
// Linux (the same bytes; interfaces read either line end, and a console
// starts a new line at LF), and is sent on at each line end: the C library
// of this system buffers a "line buffered" stream fully.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/standard_io.h"

namespace {

const int OUTPUT_BUFFER = 1 << 16;
const int FORMAT_BUFFER = 4096;
// Bytes taken from the handle per read, and the most the buffer holds before
// the reader waits for the command loop to catch up.
const int INPUT_CHUNK = 4096;
const int INPUT_BUFFER = 1 << 20;

struct InputReader {
  CRITICAL_SECTION m_lock;
  CONDITION_VARIABLE m_changed;  // bytes came, bytes were taken, or the end
  char m_bytes[INPUT_BUFFER];    // unread bytes are m_bytes[m_start, m_end)
  int m_start = 0, m_end = 0;
  bool m_ended = false;  // the handle has reported its end (or an error)
  bool m_started = false;
};
InputReader s_input;

// A write to standard output has failed: the interface has gone away (Windows
// has no signal for a broken pipe, and no test of a pipe's other end).
bool s_outputGone = false;

void SendOutput() {
  if (fflush(stdout) != 0) s_outputGone = true;
}

unsigned __stdcall ReadStandardInput(void*) {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  char chunk[INPUT_CHUNK];
  for (;;) {
    DWORD got = 0;
    // A closed pipe, the end of a file, or Ctrl-Z typed at a console end it.
    const bool ok = ReadFile(handle, chunk, sizeof chunk, &got, nullptr) && got > 0;
    EnterCriticalSection(&s_input.m_lock);
    if (!ok) {
      s_input.m_ended = true;
      WakeAllConditionVariable(&s_input.m_changed);
      LeaveCriticalSection(&s_input.m_lock);
      return 0;
    }
    int taken = 0;
    while (taken < int(got)) {
      if (s_input.m_start == s_input.m_end) s_input.m_start = s_input.m_end = 0;
      if (s_input.m_end == INPUT_BUFFER && s_input.m_start > 0) {
        memmove(s_input.m_bytes, s_input.m_bytes + s_input.m_start,
                size_t(s_input.m_end - s_input.m_start));
        s_input.m_end -= s_input.m_start;
        s_input.m_start = 0;
      }
      const int room = INPUT_BUFFER - s_input.m_end;
      if (room == 0) {
        SleepConditionVariableCS(&s_input.m_changed, &s_input.m_lock, INFINITE);
        continue;
      }
      const int n = int(got) - taken < room ? int(got) - taken : room;
      memcpy(s_input.m_bytes + s_input.m_end, chunk + taken, size_t(n));
      s_input.m_end += n;
      taken += n;
      WakeAllConditionVariable(&s_input.m_changed);
    }
    LeaveCriticalSection(&s_input.m_lock);
  }
}

// Standard output is in binary mode from the first byte on: the banner, and
// the bench run from the command line, come before PrepareStandardStreams.
struct BinaryOutput {
  BinaryOutput() { _setmode(_fileno(stdout), _O_BINARY); }
} s_binaryOutput;

void StartReader() {
  if (s_input.m_started) return;
  s_input.m_started = true;
  InitializeCriticalSection(&s_input.m_lock);
  InitializeConditionVariable(&s_input.m_changed);
  const uintptr_t thread = _beginthreadex(nullptr, 0, ReadStandardInput, nullptr, 0, nullptr);
  if (thread == 0) {
    s_input.m_ended = true;  // no way to read: as an empty input
    return;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
}

}  // namespace

void PrepareStandardStreams() {
  fflush(stdout);
  setvbuf(stdout, nullptr, _IOFBF, OUTPUT_BUFFER);
  // Escape sequences (the bold banner) are shown as such by consoles that can.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode))
    SetConsoleMode(output, mode | 0x0004 /* ENABLE_VIRTUAL_TERMINAL_PROCESSING */);
  StartReader();
}

// A console, not _isatty's character devices (which take in the NUL device).
bool InputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void IgnoreInterrupts() { signal(SIGINT, SIG_IGN); }

int ReadStandardInputLine(char* buffer, int capacity) {
  StartReader();
  EnterCriticalSection(&s_input.m_lock);
  int length = 0;
  while (length < capacity - 1) {
    if (s_input.m_start == s_input.m_end) {
      if (s_input.m_ended) break;
      SleepConditionVariableCS(&s_input.m_changed, &s_input.m_lock, INFINITE);
      continue;
    }
    const char c = s_input.m_bytes[s_input.m_start++];
    if (c == '\n' && length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length++] = c;
    if (c == '\n') break;
  }
  WakeAllConditionVariable(&s_input.m_changed);  // room for the reader
  LeaveCriticalSection(&s_input.m_lock);
  return length;
}

InputPoll PollInput() {
  StartReader();
  EnterCriticalSection(&s_input.m_lock);
  const bool waiting = s_input.m_start < s_input.m_end || s_input.m_ended;
  LeaveCriticalSection(&s_input.m_lock);
  if (s_outputGone) return INPUT_OUTPUT_GONE;
  return waiting ? INPUT_WAITING : INPUT_NONE;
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
    if (memchr(text, '\n', size_t(length))) SendOutput();
  } else {
    // Longer texts (a board with its notes, a long line of moves) are rare.
    vfprintf(stdout, format, args);
    SendOutput();
  }
}

void FlushOutput() { SendOutput(); }

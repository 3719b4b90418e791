// Standard input and output of the WebAssembly program. Input is a queue of
// bytes that JavaScript fills with command lines (standard_io_wasm.js; the
// page's worker, or standard input under node). The program has one thread
// and may not block, so waiting for a line returns to the JavaScript event
// loop (Asyncify unwinds the stack and rewinds it when a line has come), and
// the zero-wait test lets the event loop run every few milliseconds so that
// lines sent during a search reach the queue. Output is stdio's, which
// Emscripten hands over a line at a time.
#include <emscripten.h>

#include <cstdio>

#include "platform/standard_io.h"

extern "C" {
// Defined in standard_io_wasm.js. The waiting ones return to the event loop
// and come back here when they are done.
int velta_input_take(char* buffer, int capacity);  // bytes copied; 0 none yet; -1 at the end
int velta_input_waiting();                         // a byte, or the end, is queued
void velta_input_wait();                           // returns once something is queued
void velta_event_loop_turn();                      // returns after one turn of the event loop
}

namespace {

// The longest time a search goes without letting lines in: stop and quit
// are obeyed within about this many milliseconds.
const double TURN_INTERVAL_MS = 10;
double s_lastTurn = 0;

const int OUTPUT_BUFFER = 1 << 16;

}  // namespace

void PrepareStandardStreams() {
  fflush(stdout);
  setvbuf(stdout, nullptr, _IOLBF, OUTPUT_BUFFER);
}

bool InputIsTerminal() { return false; }

void IgnoreInterrupts() {}

int ReadStandardInputLine(char* buffer, int capacity) {
  for (;;) {
    const int copied = velta_input_take(buffer, capacity - 1);
    if (copied > 0) return copied;
    if (copied < 0) return 0;
    velta_input_wait();
    s_lastTurn = emscripten_get_now();
  }
}

InputPoll PollInput() {
  if (velta_input_waiting()) return INPUT_WAITING;
  const double now = emscripten_get_now();
  if (now - s_lastTurn < TURN_INTERVAL_MS) return INPUT_NONE;
  velta_event_loop_turn();
  s_lastTurn = emscripten_get_now();
  return velta_input_waiting() ? INPUT_WAITING : INPUT_NONE;
}

void WriteOutput(const char* format, va_list args) { vfprintf(stdout, format, args); }

void FlushOutput() { fflush(stdout); }

// The WebAssembly program's line queue: the C side of wasm_line_queue.js.
#ifdef __EMSCRIPTEN__

#include "platform/wasm_line_queue.h"

#include <emscripten.h>

extern "C" {
// Defined in wasm_line_queue.js. The waiting ones unwind the stack to the
// event loop and rewind it when they return (Asyncify).
int velta_input_take(char* buffer, int size);  // bytes copied; 0 none; -1 at end
int velta_input_waiting();                     // a byte or the end is queued
void velta_input_wait();                       // returns once something is queued
void velta_event_loop_turn();                  // returns after one turn of the loop
}

namespace {

// Longest time a search goes without letting lines in: stop and quit are
// obeyed within about this many milliseconds.
const double TURN_INTERVAL_MS = 10;
double s_lastTurn = 0;

}  // namespace

int WasmReadLine(char* buffer, int size) {
  for (;;) {
    const int copied = velta_input_take(buffer, size);
    if (copied > 0) return copied;
    if (copied < 0) return 0;
    velta_input_wait();
    s_lastTurn = emscripten_get_now();
  }
}

bool WasmInputWaiting() {
  if (velta_input_waiting()) return true;
  const double now = emscripten_get_now();
  if (now - s_lastTurn < TURN_INTERVAL_MS) return false;
  velta_event_loop_turn();
  s_lastTurn = emscripten_get_now();
  return velta_input_waiting() != 0;
}

void WasmSleepMs(int ms) {
  if (ms <= 0) return;
  emscripten_sleep(unsigned(ms));
  s_lastTurn = emscripten_get_now();
}

#endif

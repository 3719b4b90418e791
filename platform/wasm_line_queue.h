// Input of the WebAssembly program: a queue of bytes that the page (or, under
// node, standard input) fills with command lines. The program runs on one
// thread with no blocking reads, so waiting for a line hands control back to
// the JavaScript event loop (Asyncify) until a line arrives.
#pragma once

#ifdef __EMSCRIPTEN__

// Copies the next line, up to and including its line feed, into buffer (at
// most size bytes: a longer line goes on in the next call), waiting as long as
// no byte is queued. Returns the number of bytes copied, 0 at the end of input.
int WasmReadLine(char* buffer, int size);

// True when a byte, or the end of input, waits in the queue. Never waits for
// input, but every so many milliseconds lets the event loop run once, so that
// lines sent during a search reach the queue.
bool WasmInputWaiting();

// Sleeps without keeping the event loop from running.
void WasmSleepMs(int ms);

#endif

// The clock, sleeping, large tables, threads and file opening of the
// WebAssembly program: one thread (threads in a browser need a cross-origin
// isolated page), and sleeping that lets the JavaScript event loop run, so
// that a search slowed down for a lower level still takes its input.
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system.h"

int64_t MonotonicMs() { return int64_t(emscripten_get_now()); }

int64_t MonotonicUs() { return int64_t(emscripten_get_now() * 1000.0); }

void SleepMs(int64_t ms) {
  if (ms <= 0) return;
  if (ms > 2147483647LL) ms = 2147483647LL;
  emscripten_sleep(unsigned(ms));
}

void* AllocateLarge(size_t bytes) { return std::calloc(bytes, 1); }

void FreeLarge(void* memory) { std::free(memory); }

struct SystemThread {};

SystemThread* StartThread(void (*)(void*), void*, size_t) { return nullptr; }

void JoinThread(SystemThread*) {}

FILE* OpenTextFile(const char* path, const char* mode) { return fopen(path, mode); }

int OpenForReading(const char* path) { return open(path, O_RDONLY); }

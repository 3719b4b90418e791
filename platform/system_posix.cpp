// The clock, sleeping, large tables, threads and file opening on POSIX
// systems.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/system.h"

namespace {

// The longest single pause; only absurd node rates get anywhere near it.
const int64_t MAX_PAUSE_MS = 2147483647LL;

}  // namespace

int64_t MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The seconds are widened before multiplying, so a 32-bit time_t cannot overflow; part
  // milliseconds are dropped.
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t MonotonicUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void SleepMs(int64_t ms) {
  if (ms <= 0) return;
  if (ms > MAX_PAUSE_MS) ms = MAX_PAUSE_MS;
  timespec pause;
  pause.tv_sec = time_t(ms / 1000);
  // The remainder keeps tv_nsec below one second, as nanosleep requires: 1500 ms gives 1 s and
  // 500000000 ns.
  pause.tv_nsec = long(ms % 1000) * 1000000L;
  timespec rest;
  while (nanosleep(&pause, &rest) != 0) pause = rest;  // resume after a signal
}

void* AllocateLarge(size_t bytes) {
#if defined(MADV_HUGEPAGE)
  if (bytes >= LARGE_PAGE_BYTES) {
    // Rounds up to whole large pages by masking, which needs a power of two: 3 MB becomes 4 MB.
    const size_t rounded = (bytes + LARGE_PAGE_BYTES - 1) & ~(LARGE_PAGE_BYTES - 1);
    void* memory = nullptr;
    if (posix_memalign(&memory, LARGE_PAGE_BYTES, rounded) != 0) return nullptr;
    madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: ignored where unsupported
    // posix_memalign leaves the memory unset. Clearing comes after the advice, so that the first
    // touch of the pages can already bring in large ones.
    std::memset(memory, 0, bytes);
    return memory;
  }
#endif
  return std::calloc(bytes, 1);
}

// Serves both ways of AllocateLarge, since free takes blocks from posix_memalign and calloc alike.
void FreeLarge(void* memory) { std::free(memory); }

// Shared with the running thread, which reads only m_run and m_argument: pthread_create may fill
// m_thread after the thread has begun.
struct SystemThread {
  pthread_t m_thread;
  void (*m_run)(void*);
  void* m_argument;
};

namespace {

void* RunThread(void* thread) {
  SystemThread& self = *static_cast<SystemThread*>(thread);
  self.m_run(self.m_argument);
  return nullptr;
}

}  // namespace

SystemThread* StartThread(void (*run)(void*), void* argument, size_t stackBytes) {
  SystemThread* thread = new (std::nothrow) SystemThread{pthread_t(), run, argument};
  if (!thread) return nullptr;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  const bool started = pthread_create(&thread->m_thread, &attributes, RunThread, thread) == 0;
  pthread_attr_destroy(&attributes);
  if (started) return thread;
  delete thread;
  return nullptr;
}

// Call once per thread, never with nullptr; the record is deleted only after RunThread has
// finished with it.
void JoinThread(SystemThread* thread) {
  pthread_join(thread->m_thread, nullptr);
  delete thread;
}

FILE* OpenTextFile(const char* path, const char* mode) { return fopen(path, mode); }

// O_NONBLOCK stays set on the descriptor, so later reads of an empty pipe do not wait either.
int OpenForReading(const char* path) { return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

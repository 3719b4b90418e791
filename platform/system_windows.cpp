// The clock, sleeping, large tables, threads and file opening on Windows.
// Tables take ordinary memory: large pages there need a privilege that a
// user's account does not have by default.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/system.h"

namespace {

// Sleep takes a DWORD of milliseconds; INFINITE (all bits set) is kept out.
const int64_t MAX_PAUSE_MS = 2147483647LL;

int64_t CounterFrequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return int64_t(f.QuadPart);
  }();
  return frequency;
}

int64_t CounterIn(int64_t unitsPerSecond) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t frequency = CounterFrequency();
  const int64_t ticks = int64_t(now.QuadPart);
  return ticks / frequency * unitsPerSecond + ticks % frequency * unitsPerSecond / frequency;
}

}  // namespace

int64_t MonotonicMs() { return CounterIn(1000); }
int64_t MonotonicUs() { return CounterIn(1000000); }

void SleepMs(int64_t ms) {
  if (ms <= 0) return;
  if (ms > MAX_PAUSE_MS) ms = MAX_PAUSE_MS;
  Sleep(DWORD(ms));
}

void* AllocateLarge(size_t bytes) { return std::calloc(bytes, 1); }

void FreeLarge(void* memory) { std::free(memory); }

struct SystemThread {
  HANDLE m_handle;
  void (*m_run)(void*);
  void* m_argument;
};

namespace {

unsigned __stdcall RunThread(void* thread) {
  SystemThread& self = *static_cast<SystemThread*>(thread);
  self.m_run(self.m_argument);
  return 0;
}

}  // namespace

SystemThread* StartThread(void (*run)(void*), void* argument, size_t stackBytes) {
  SystemThread* thread = new (std::nothrow) SystemThread{nullptr, run, argument};
  if (!thread) return nullptr;
  const uintptr_t handle = _beginthreadex(nullptr, unsigned(stackBytes), RunThread, thread,
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    delete thread;
    return nullptr;
  }
  thread->m_handle = reinterpret_cast<HANDLE>(handle);
  return thread;
}

void JoinThread(SystemThread* thread) {
  WaitForSingleObject(thread->m_handle, INFINITE);
  CloseHandle(thread->m_handle);
  delete thread;
}

FILE* OpenTextFile(const char* path, const char* mode) {
  // Binary mode: text mode would drop the CR of each CR LF and end the file
  // at a Ctrl-Z byte.
  char binary[8];
  snprintf(binary, sizeof binary, "%.6sb", mode);
  struct _stat info;
  if (mode[0] == 'r' && _stat(path, &info) == 0 && (info.st_mode & _S_IFDIR))
    return fopen("NUL", binary);
  return fopen(path, binary);
}

int OpenForReading(const char* path) {
  const int fd = _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    // Windows refuses to open a folder with "access denied".
    struct _stat info;
    if (_stat(path, &info) == 0 && (info.st_mode & _S_IFDIR)) errno = EISDIR;
  }
  return fd;
}

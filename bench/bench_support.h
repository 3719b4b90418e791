// Clocks and memory figures shared by the benchmark programs.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

// Seconds on a steady clock.
inline double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Bytes handed out by the heap allocator, large blocks (mapped on their own)
// included; -1 where the C library cannot tell.
inline long long HeapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return (long long)(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

// Resident set size in bytes (from /proc/self/statm); -1 when unknown.
inline long long ResidentBytes() {
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long long pages = 0, resident = 0;
  int n = fscanf(f, "%lld %lld", &pages, &resident);
  fclose(f);
  return n == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// What else differs between systems: the monotonic clock, sleeping, memory for
// large tables, threads and opening a file for reading (what a file is and
// the mapping of one are in files.h). One implementation file per system
// (system_<name>.cpp, chosen by the build).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The monotonic clock, in milliseconds and in microseconds from an arbitrary
// start.
int64_t MonotonicMs();
int64_t MonotonicUs();

// Sleeps ms milliseconds (nothing for 0 or less), on through signals.
void SleepMs(int64_t ms);

// Room a large block may need beyond its size (rounding up to a large page).
const size_t LARGE_PAGE_BYTES = size_t(2) << 20;

// bytes of zeroed memory for a large table, on large pages (2 MB) where the
// system offers them: every probe of such a table lands on a random slot, and
// with 4 KB pages nearly every probe would also miss the address-translation
// cache. nullptr when the memory cannot be had. Released with FreeLarge.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* memory);

// A thread started by StartThread; owned by the caller until JoinThread.
struct SystemThread;

// Starts run(argument) on a new thread with a stack of stackBytes; nullptr
// when no thread could be made.
SystemThread* StartThread(void (*run)(void*), void* argument, size_t stackBytes);
// Waits for the thread to end and releases it.
void JoinThread(SystemThread* thread);

// fopen for the text files (positions, games, Velta.ini, the log): their
// bytes are read and written as they are on every system, so a file reads
// the same everywhere (a carriage return before a line feed included), and a
// folder opened for reading reads as an empty file.
FILE* OpenTextFile(const char* path, const char* mode);

// Opens path for reading as a file descriptor (bytes unchanged, not passed
// on to programs started later, never waiting for a writer when it is a
// pipe); -1 on failure with errno set (EISDIR for a folder).
int OpenForReading(const char* path);

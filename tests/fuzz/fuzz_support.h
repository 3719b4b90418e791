// Shared set-up of the fuzz targets: the engine's tables built once, standard
// output silenced, standard input replaced by a pipe that never delivers a
// line (so that polling it during a search finds nothing and never sees its
// end), and a private working directory for targets that write files.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "board/bitboards.h"
#include "board/position.h"
#include "board/random.h"
#include "eval/evaluate.h"
#include "search/search.h"
#include "shell/shell.h"

// Tables as at start-up: board tables, keys from seed 42, the search engine's
// main worker with a small transposition table, and the evaluation tables.
inline void FuzzInitEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  InitBoardTables();
  g_randomState = 42;
  InitHashKeys();
  InitSearchEngine(g_search);
  SetHashSize(g_search.m_shared.m_table, 1);
  InitEvalTables();
}

// The engine prints through stdout; libFuzzer reports through stderr, so
// standard output can go to /dev/null. Standard input becomes the read end of
// a pipe whose write end stays open for the whole run.
inline void FuzzQuietConsole() {
  static bool done = false;
  if (done) return;
  done = true;
  fflush(stdout);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  int fds[2];
  if (pipe(fds) == 0) {
    dup2(fds[0], 0);
    close(fds[0]);  // fds[1] is kept open on purpose: no end of input
  }
  setbuf(stdout, nullptr);
}

// Makes a fresh directory under TMPDIR (or /tmp) the working directory, once
// per process. Returns its path.
inline const std::string& FuzzWorkDir() {
  static std::string dir;
  if (!dir.empty()) return dir;
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velta-fuzz-XXXXXX";
  char buffer[512];
  snprintf(buffer, sizeof(buffer), "%s", pattern.c_str());
  if (!mkdtemp(buffer)) abort();
  dir = buffer;
  if (chdir(dir.c_str()) != 0) abort();
  return dir;
}

// Writes the bytes to the named file in the working directory.
inline void FuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
  FILE* file = fopen(name, "wb");
  if (!file) abort();
  if (size && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
}

// The input as a C string, cut at the first zero byte and at maxLength.
inline std::string FuzzText(const uint8_t* data, size_t size, size_t maxLength) {
  std::string text(reinterpret_cast<const char*>(data), size < maxLength ? size : maxLength);
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

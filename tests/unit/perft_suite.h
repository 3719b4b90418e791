// Reading a perft suite: lines "<FEN> ;D1 n ;D2 n ...", each position taken
// to the deepest listed depth whose count is within a cap.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/types.h"

struct PerftCase {
  std::string fen;
  int depth = 0;
  U64 count = 0;
};

inline bool ParsePerftLine(const std::string& line, U64 cap, PerftCase& out) {
  size_t semi = line.find(';');
  if (semi == std::string::npos) return false;
  out.fen = line.substr(0, semi);
  for (size_t at = semi; at != std::string::npos; at = line.find(';', at + 1)) {
    int depth = 0;
    unsigned long long count = 0;
    if (std::sscanf(line.c_str() + at, ";D%d %llu", &depth, &count) != 2) return false;
    if (count <= cap && depth > out.depth) {
      out.depth = depth;
      out.count = count;
    }
  }
  return out.depth > 0;
}

// Every case of the file; a line that does not read is a test failure.
inline std::vector<PerftCase> ReadPerftSuite(const char* path, U64 cap) {
  std::vector<PerftCase> cases;
  std::ifstream file(path);
  if (!file.good()) ADD_FAILURE() << "can't open " << path;
  std::string line;
  while (std::getline(file, line)) {
    PerftCase c;
    if (!ParsePerftLine(line, cap, c)) {
      ADD_FAILURE() << "bad line: " << line;
      continue;
    }
    cases.push_back(c);
  }
  return cases;
}

// Helpers of the Polyglot book tests: records written out by hand, move
// fields from coordinate text, a temporary folder for book files, and the
// fixture book made by polyglot make-book (tests/data/README.md).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "book/polyglot_book.h"
#include "temp_files.h"
#include "test_support.h"

// 539 records from the first 40 games of 8moves_v3.pgn, up to ply 16.
inline std::string PolyglotFixturePath() {
  return std::string(VELTA_TEST_DATA) + "/polyglot_40games.bin";
}

// The 16 bytes of one record, big-endian.
inline std::string PolyglotRecordBytes(U64 key, uint16_t move, uint16_t weight,
                                       uint32_t learn = 0) {
  char bytes[POLYGLOT_RECORD_SIZE];
  for (int i = 0; i < 8; ++i) bytes[i] = char((key >> (56 - 8 * i)) & 0xFF);
  bytes[8] = char(move >> 8);
  bytes[9] = char(move & 0xFF);
  bytes[10] = char(weight >> 8);
  bytes[11] = char(weight & 0xFF);
  for (int i = 0; i < 4; ++i) bytes[12 + i] = char((learn >> (24 - 8 * i)) & 0xFF);
  return std::string(bytes, sizeof bytes);
}

// The move field of coordinate text such as "e2e4", "e1h1" or "a7a8q"
// (squares counted from a1 = 0 as the format does).
inline uint16_t PolyglotField(const char* coord) {
  const int from = (coord[0] - 'a') + 8 * (coord[1] - '1');
  const int to = (coord[2] - 'a') + 8 * (coord[3] - '1');
  int promotion = 0;
  switch (coord[4]) {
    case 'n': promotion = 1; break;
    case 'b': promotion = 2; break;
    case 'r': promotion = 3; break;
    case 'q': promotion = 4; break;
    default: break;
  }
  return uint16_t(to | (from << 6) | (promotion << 12));
}

using PolyglotFiles = TempFiles;

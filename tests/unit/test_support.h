// Helpers shared by the unit tests: table set-up and small position helpers.
#pragma once

#include <string>

#include "board/position.h"

// Builds the board tables and the hash keys once per test process (the keys
// are drawn from seed 42, as at start-up).
inline void InitBoardForTests() {
  static bool done = false;
  if (done) return;
  InitBoardTables();
  InitHashKeys();
  done = true;
}

inline Position PositionFromFen(const char* fen) {
  InitBoardForTests();
  Position pos;
  pos.ReadFEN(fen);
  return pos;
}

inline std::string Fen(const Position& pos) {
  char buffer[128];
  return pos.WriteFEN(buffer);
}

inline std::string Coord(Move mv) {
  char buffer[16];
  return MoveToCoord(mv, buffer);
}

inline std::string San(Move mv, Position& pos) {
  char buffer[16];
  return MoveToSAN(mv, pos, buffer);
}

// The move of pos written as text (coordinate or SAN); 0 when none.
inline Move FindMove(Position& pos, const char* text) { return ParseMove(text, pos); }

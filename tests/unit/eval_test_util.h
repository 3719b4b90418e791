// Helpers of the evaluation unit tests.
#pragma once

#include <string>

#include "eval/evaluate.h"
#include "test_support.h"

// Board tables, hash keys and evaluation tables, each built once per process.
inline void InitEvalForTests() {
  InitBoardForTests();
  static bool done = false;
  if (done) return;
  InitEvalTables();
  done = true;
}

inline Position EvalPosition(const char* fen) {
  InitEvalForTests();
  return PositionFromFen(fen);
}

// The full-window score of fen for its side to move.
inline int EvalFen(const char* fen) {
  return EvalPosition(fen).Evaluate(-INFINITY_SCORE, INFINITY_SCORE);
}

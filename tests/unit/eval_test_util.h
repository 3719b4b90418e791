// Helpers of the evaluation unit tests.
#pragma once

#include <string>

#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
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

// The pawn cache the evaluation tests share (static: it is far too large for
// the stack). Entries depend only on the pawns, so sharing never changes a
// score.
inline PawnCache& TestPawnCache() {
  static PawnCache cache;
  return cache;
}

// The score of pos for its side to move within (alpha, beta).
inline int Eval(const Position& pos, int alpha, int beta) {
  return Evaluate(pos, TestPawnCache(), alpha, beta);
}

// The full-window score of pos, and of fen, for its side to move.
inline int EvalFull(const Position& pos) { return Eval(pos, -INFINITY_SCORE, INFINITY_SCORE); }
inline int EvalFen(const char* fen) { return EvalFull(EvalPosition(fen)); }

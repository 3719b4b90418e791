// Static evaluation and its tables.
#pragma once

#include "board/position.h"
#include "eval/pawn_hash.h"
#include "eval/score_cache.h"

// Builds the derived evaluation tables; once, before the first evaluation.
void InitEvalTables();

// The static score of pos for the side to move, in centipawns. Material far
// outside (alpha, beta) returns the nearer bound at once. pawns is the
// caller's pawn-structure cache.
int Evaluate(const Position& pos, PawnCache& pawns, int alpha, int beta);
// The same score, the full evaluation taken from scores where it is held
// (the search's form).
int Evaluate(const Position& pos, PawnCache& pawns, ScoreCache& scores, int alpha, int beta);

// Whether the x86 programs evaluate with the population-count instruction
// (chosen at start where the processor has it; false in every other build).
bool EvaluationUsesPopcount();
// Switches the instruction off, or back on where the processor has it (tests
// and benchmarks compare the two); returns what is now in use.
bool UsePopcountInEvaluation(bool on);

// The engine's one pseudo-random generator: a 32-bit linear congruential
// generator. Seeded with 42 before the hash keys are drawn, so the keys (and
// with them every book file) are the same in every run and on every build.
#pragma once

#include "board/types.h"

extern uint32_t g_randomState;

// state = state * 1664525 + 1013904223 (mod 2^32); returns the new state.
uint32_t Random32();
// The same step on a state of the caller's own, for a stream of draws that
// leaves the shared one (and the book's choices) alone.
uint32_t Random32(uint32_t& state);

// Five Random32 steps folded into 64 bits: r = (r << 16) ^ Random32().
U64 Random64();

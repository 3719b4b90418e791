// The engine's pseudo-random generator.
#include "board/random.h"

uint32_t g_randomState = 42;

uint32_t Random32() { return Random32(g_randomState); }

uint32_t Random32(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

U64 Random64() {
  U64 r = 0;
  // The first draw is shifted out entirely (4 × 16 bits), but its step still shapes every later
  // key.
  for (int i = 0; i < 5; ++i) r = (r << 16) ^ Random32();
  return r;
}

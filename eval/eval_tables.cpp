// The shape tables and InitEvalTables, which scales them (and the mobility,
// tropism and shelter ramps) by the weights.
#include "eval/eval_tables.h"

#include "eval/evaluate.h"

// clang-format off
const int PawnShape[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 2, 2, 0, 0, 0,
    0, 0, 1, 2, 2, 1, 0, 0,
    0, 0, 1, 2, 2, 1, 0, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

const int CentreShape[64] = {
    -3, -2, -1,  0,  0, -1, -2, -3,
    -2, -1,  0,  1,  1,  0, -1, -2,
    -1,  0,  1,  2,  2,  1,  0, -1,
     0,  1,  2,  3,  3,  2,  1,  0,
     0,  1,  2,  3,  3,  2,  1,  0,
    -1,  0,  1,  2,  2,  1,  0, -1,
    -2, -1,  0,  1,  1,  0, -1, -2,
    -3, -2, -1,  0,  0, -1, -2, -3,
};

const int KingShape[64] = {
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    2, 2, 2, 2, 2, 2, 2, 2,
    1, 0, 0, 1, 0, 1, 0, 1,
};

const int OutpostSquares[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 1, 1, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

int PawnTable[64];
int KnightTable[64];
int BishopTable[64];
int KingMidTable[64];
int KingEndTable[64];
int KnightMobility[9];
int BishopMobility[14];
int RookMobility[15];
int QueenTropism[8];
int ShelterPenalty[10];
int KingBlendTable[BLEND_UNITS + 1][64];
int ShelterBlend[BLEND_UNITS + 1][10];

// Integer divisions truncate toward zero, so -20 / 3 is -6, not -7. Calling
// this again recomputes the same values.
void InitEvalTables() {
  for (int f = 0; f < 64; ++f) {
    PawnTable[f] = PawnShape[f] * PstPawn / 2;
    KnightTable[f] = CentreShape[f] * PstKnight / 3;
    BishopTable[f] = CentreShape[f] * PstBishop / 3;
    KingMidTable[f] = KingShape[f] * PstKingMid / 4;
    KingEndTable[f] = CentreShape[f] * PstKingEnd / 3;
  }
  for (int n = 0; n < 9; ++n) KnightMobility[n] = MobKnight * (n - 4) / 4;

  // The bishop ramp is 2/13 of the weight per square, centred on 6.5 squares,
  // taken in double precision and truncated. The ends sit a hair beyond -60
  // and 60, so the rounding matters: the volatile stores round each step to a
  // 64-bit double even where the floating-point unit keeps wider registers
  // (x87), so that every build truncates the same values.
  volatile double slope = MobBishop * 0.15384615384615385;
  for (int n = 0; n < 14; ++n) {
    volatile double value = slope * (n - 6.5);
    BishopMobility[n] = int(value);
  }

  for (int n = 0; n < 15; ++n) RookMobility[n] = MobRook * (n - 7) / 7;
  for (int d = 0; d < 8; ++d) QueenTropism[d] = QueenKingTropism * (7 - d) / 7;
  for (int k = 0; k < 10; ++k) ShelterPenalty[k] = (-KingShelter * k) / 9;

  for (int g = 0; g <= BLEND_UNITS; ++g) {
    for (int f = 0; f < 64; ++f)
      KingBlendTable[g][f] = g * KingMidTable[f] / 32 + (32 - g) * KingEndTable[f] / 32;
    for (int k = 0; k < 10; ++k) ShelterBlend[g][k] = g * ShelterPenalty[k] / 32;
  }
}

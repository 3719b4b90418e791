// Attack tables, masks and magic lookups.
#include <gtest/gtest.h>

#include "board/bitboards.h"
#include "test_support.h"

namespace {

// Checks the attack tables against literal bitboards, and the slider lookups against a plain ray
// walk. Squares builds expected sets from square names, and WalkAttacks gives the reference for
// rook and bishop. Bits run from a8 at the top down to h1 at the lowest, so each byte of a literal
// is one rank, rank 8 first.
U64 Squares(std::initializer_list<FLD> squares) {
  U64 b = 0;
  for (FLD f : squares) b |= SquareBit(f);
  return b;
}

// Reference attack set by walking the rays.
U64 WalkAttacks(int f, U64 occ, bool diagonal) {
  static const int dirs[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1},
                                 {-1, 0},  {1, 0},  {0, -1}, {0, 1}};
  U64 a = 0;
  // Directions 0-3 are the diagonals and 4-7 the straight lines, so one table serves bishop and
  // rook.
  for (int d = diagonal ? 0 : 4; d < (diagonal ? 4 : 8); ++d) {
    int r = Row(f) + dirs[d][0], c = Col(f) + dirs[d][1];
    while (r >= 0 && r < 8 && c >= 0 && c < 8) {
      a |= SquareBit(r * 8 + c);
      // The blocker's own square is added before the ray stops, whatever its colour. The walk
      // starts one step out, so a bit on f itself in occ changes nothing.
      if (occ & SquareBit(r * 8 + c)) break;
      r += dirs[d][0];
      c += dirs[d][1];
    }
  }
  return a;
}

}  // namespace

TEST(AttackTables, MasksOfTheListedSquares) {
  struct Case {
    FLD f;
    U64 bishop, rook;
  };
  // Masks leave out the last square of each ray, since a piece there cannot shorten it: the a8
  // rook has b8-g8 (0x7E in the top byte) and a7-a2, 12 bits.
  const Case cases[] = {
      {A8, 0x0040201008040200ULL, 0x7E80808080808000ULL},
      {H8, 0x0002040810204000ULL, 0x7E01010101010100ULL},
      {D5, 0x0044280028440200ULL, 0x0010106E10101000ULL},
      {E4, 0x0040221400142200ULL, 0x0008080876080800ULL},
      {A1, 0x0002040810204000ULL, 0x008080808080807EULL},
      {H1, 0x0040201008040200ULL, 0x000101010101017EULL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g_bishopMask[c.f], c.bishop) << int(c.f);
    EXPECT_EQ(g_rookMask[c.f], c.rook) << int(c.f);
  }
  for (int f = 0; f < 64; ++f) {
    EXPECT_EQ(CountBits(g_bishopMask[f]), g_bishopBits[f]);
    EXPECT_EQ(CountBits(g_rookMask[f]), g_rookBits[f]);
  }
}

TEST(AttackTables, OffsetsFollowTheBlockSizes) {
  InitBoardForTests();
  // A block has 2^bits entries. The a8 bishop has 6 mask bits, so b8 starts at 64; b8 has 5, so c8
  // starts at 64 + 32 = 96.
  EXPECT_EQ(g_bishopOffset[A8], 0);
  EXPECT_EQ(g_bishopOffset[B8], 64);
  EXPECT_EQ(g_bishopOffset[C8], 96);
  EXPECT_EQ(g_bishopOffset[H1], 5184);
  EXPECT_EQ(g_rookOffset[B8], 4096);
  EXPECT_EQ(g_rookOffset[C8], 6144);
  EXPECT_EQ(g_rookOffset[H1], 98304);
}

TEST(AttackTables, BetweenPawnAndLeaperExamples) {
  InitBoardForTests();
  EXPECT_EQ(g_between[A8][H1], Squares({B7, C6, D5, E4, F3, G2}));
  EXPECT_EQ(g_between[A8][B7], 0u);
  EXPECT_EQ(g_between[A8][C7], 0u);
  EXPECT_EQ(g_between[E4][E4], 0u);
  EXPECT_EQ(g_pawnAttacks[A8][WHITE], 0u);
  EXPECT_EQ(g_pawnAttacks[E4][BLACK], Squares({D3, F3}));
  EXPECT_EQ(g_pawnAttacks[E4][WHITE], Squares({D5, F5}));
  EXPECT_EQ(g_knightAttacks[A8], Squares({B6, C7}));
  EXPECT_EQ(g_kingAttacks[H1], Squares({G1, G2, H2}));
  EXPECT_EQ(CountBits(g_queenRays[E4]), 27);
  // A White pawn on e2 needs the whole board from rank 2 up.
  EXPECT_EQ(g_pawnSquare[E2][WHITE], 0xFFFFFFFFFFFFFF00ULL);
  // a5 is three steps from a8, so its square spans four files and four ranks, the pawn's own
  // square included.
  EXPECT_EQ(g_pawnSquare[A5][WHITE],
            Squares({A8, B8, C8, D8, A7, B7, C7, D7, A6, B6, C6, D6, A5, B5, C5, D5}));
}

TEST(AttackTables, SliderExamples) {
  InitBoardForTests();
  EXPECT_EQ(CountBits(RookAttacks(A8, 0)), 14);
  EXPECT_EQ(RookAttacks(A8, Squares({A5, D8})), Squares({A7, A6, A5, B8, C8, D8}));
  EXPECT_EQ(BishopAttacks(D5, ~0ULL), Squares({C6, E6, C4, E4}));
  EXPECT_EQ(CountBits(QueenAttacks(E4, 0)), 27);
}

// Both slider indexings (the magic product everywhere, pext where the
// processor has it) against the ray walk; where there is no pext both rounds
// use the magics.
TEST(AttackTables, SliderLookupsAgreeWithRayWalks) {
  InitBoardForTests();
  const bool hadPext = SlidersUsePext();
  for (int round = 0; round < 2; ++round) {
    const bool pext = UsePextForSliders(round == 1);
    // Restarting the seed gives both rounds the same occupancies. It must not be zero, because
    // shifts and xors would then yield zero forever.
    U64 x = 0x9E3779B97F4A7C15ULL;
    for (int f = 0; f < 64; ++f) {
      for (int i = 0; i < 200; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // The AND leaves about a quarter of the squares occupied, so rays of many lengths occur.
        U64 occ = x & (x >> 3);
        ASSERT_EQ(BishopAttacks(f, occ), WalkAttacks(f, occ, true)) << f << " pext " << pext;
        ASSERT_EQ(RookAttacks(f, occ), WalkAttacks(f, occ, false)) << f << " pext " << pext;
      }
      ASSERT_EQ(RookAttacks(f, 0), WalkAttacks(f, 0, false)) << f;
      ASSERT_EQ(BishopAttacks(f, ~0ULL), WalkAttacks(f, ~0ULL, true)) << f;
    }
  }
  UsePextForSliders(hadPext);
}

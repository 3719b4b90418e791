// Bit primitives, the move layout and the random generator.
#include <gtest/gtest.h>

#include "board/bitboards.h"
#include "board/random.h"
#include "test_support.h"

// Pins the low-level pieces the board code is built on: taking and counting bits, the packed move
// value, the random sequence behind the hash keys and the bound of a move list. Squares count from
// A8 up to H1 while bits count from H1 up to A8, so the lowest bit is the highest square.
TEST(BitPrimitives, PopLSBVisitsSquaresFromH1ToA8) {
  U64 all = ~0ULL;
  EXPECT_EQ(PopLSB(all), H1);
  int last = H1, count = 1;
  while (all) {
    int f = PopLSB(all);
    EXPECT_EQ(f, last - 1);
    last = f;
    ++count;
  }
  EXPECT_EQ(last, A8);
  EXPECT_EQ(count, 64);

  U64 a8 = SquareBit(A8);
  EXPECT_EQ(PopLSB(a8), A8);
  EXPECT_EQ(a8, 0u);
}

TEST(BitPrimitives, CountBits) {
  EXPECT_EQ(CountBits(0), 0);
  EXPECT_EQ(CountBits(~0ULL), 64);
  EXPECT_EQ(CountBits(0x8000000000000001ULL), 2);
}

TEST(MoveLayout, FieldsAndCastlingValues) {
  // e7-e8 promoting to a queen.
  Move m = MakeMoveValue(E7, E8, WPAWN, NOPIECE, WQUEEN);
  // From in the low 6 bits, to in the next 6, then 4 bits each for piece, captured and promotion:
  // 12 + 4 * 64 + 2 * 4096 + 10 * 1048576.
  EXPECT_EQ(m, 10494220u);
  EXPECT_EQ(From(m), E7);
  EXPECT_EQ(To(m), E8);
  EXPECT_EQ(Piece(m), WPAWN);
  EXPECT_EQ(Promotion(m), WQUEEN);
  EXPECT_TRUE(IsCaptureOrPromotion(m));

  // The four castling moves by value (the move layout's fixed numbers) and
  // by their fields.
  struct Case {
    Move move;
    Move value;
    FLD from, to;
    PIECE king;
  };
  const Case castles[] = {{CASTLE_WHITE_SHORT, 53180, E1, G1, WKING},
                          {CASTLE_WHITE_LONG, 52924, E1, C1, WKING},
                          {CASTLE_BLACK_SHORT, 53636, E8, G8, BKING},
                          {CASTLE_BLACK_LONG, 53380, E8, C8, BKING}};
  for (const Case& c : castles) {
    // Only the king's move is in the value; the rook's has to be derived from it.
    EXPECT_EQ(c.move, c.value);
    EXPECT_EQ(From(c.move), c.from) << c.value;
    EXPECT_EQ(To(c.move), c.to) << c.value;
    EXPECT_EQ(Piece(c.move), c.king) << c.value;
    EXPECT_EQ(Captured(c.move), NOPIECE) << c.value;
    EXPECT_EQ(Promotion(c.move), NOPIECE) << c.value;
  }
}

TEST(RandomGenerator, SequenceFromSeed42) {
  // The state is global, so it must be set before the draws.
  g_randomState = 42;
  EXPECT_EQ(Random64(), 0xCF248BA230D54445ULL);
  EXPECT_EQ(g_randomState, 1613448261u);
  EXPECT_EQ(Random64(), 0x18ECBAA0BFE95A14ULL);
}

TEST(MoveList, DropsMovesBeyondCapacity) {
  MoveList list;
  for (int i = 0; i < MAX_MOVES + 10; ++i) list.Add(Move(i + 1));
  EXPECT_EQ(list.count, MAX_MOVES);
  // The last entry is still the move that filled it, not a later one.
  EXPECT_EQ(list.entries[MAX_MOVES - 1].move, Move(MAX_MOVES));
}

// Bit primitives, the fields of a move and the random generator.
#include <gtest/gtest.h>

#include "board/bitboards.h"
#include "board/position.h"
#include "board/random.h"
#include "test_support.h"

// Squares count downward as bits count upward: bit 0 is H1, each higher bit is the square numbered
// one less, and the top bit is A8. Starting from a full board checks this order for all 64
// squares, since each popped square must be exactly one below the previous.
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

  // A lone bit must leave zero behind, because loops such as the one above end only when the set
  // is empty.
  U64 a8 = SquareBit(A8);
  EXPECT_EQ(PopLSB(a8), A8);
  EXPECT_EQ(a8, 0u);
}

TEST(BitPrimitives, CountBits) {
  EXPECT_EQ(CountBits(0), 0);
  EXPECT_EQ(CountBits(~0ULL), 64);
  // One bit at each end, so a count that covered only one 32-bit half would give 1.
  EXPECT_EQ(CountBits(0x8000000000000001ULL), 2);
}

// Each field of a move comes back as it was put, whatever the others hold:
// no field spills into another.
TEST(MoveFields, EveryFieldComesBackWhateverTheOthersHold) {
  const PIECE pieces[] = {WPAWN, BPAWN, WKNIGHT, BKNIGHT, WBISHOP, BBISHOP,
                          WROOK, BROOK, WQUEEN,  BQUEEN,  WKING,   BKING};
  // NOPIECE is included so that empty capture and promotion fields are tried beside filled ones.
  // Many combinations are impossible in chess, such as from equal to to; only the packing is
  // tested.
  const PIECE others[] = {NOPIECE, WPAWN, BKNIGHT, WQUEEN, BQUEEN, BKING};
  int wrong = 0;
  for (int from = 0; from < 64; ++from)
    for (int to = 0; to < 64; ++to)
      for (PIECE piece : pieces)
        for (PIECE captured : others)
          for (PIECE promotion : others) {
            // The result must be nonzero even from square 0 to square 0 with no capture or
            // promotion.
            const Move m = MakeMoveValue(from, to, piece, captured, promotion);
            const bool good = From(m) == from && To(m) == to && Piece(m) == piece &&
                              Captured(m) == captured && Promotion(m) == promotion &&
                              IsCapture(m) == (captured != NOPIECE) &&
                              IsCaptureOrPromotion(m) == (captured || promotion) &&
                              !IsChess960Castle(m) && m != 0;
            // Every mismatch is counted, but only the first five are described, so a broken layout
            // doesn't flood the output.
            if (!good && ++wrong <= 5)
              ADD_FAILURE() << "from " << from << " to " << to << " piece " << int(piece)
                            << " captured " << int(captured) << " promotion " << int(promotion);
          }
  EXPECT_EQ(wrong, 0);
  // A Chess960 castle keeps its king and rook squares beside the flag.
  const Move castle = Chess960CastleMove(B1, A1, WKING);
  EXPECT_TRUE(IsChess960Castle(castle));
  EXPECT_EQ(From(castle), B1);
  EXPECT_EQ(To(castle), A1);
  EXPECT_EQ(Piece(castle), WKING);
  // The target square holds the king's own rook, which must not read as a capture.
  EXPECT_FALSE(IsCaptureOrPromotion(castle));
}

// The moves the generator makes say what happens on the board: the piece on
// the square left, the piece on the square reached (the pawn beside it for
// en passant), a promotion exactly for a pawn reaching the last rank.
TEST(MoveFields, GeneratedMovesDescribeTheBoard) {
  InitBoardForTests();
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 2",
  };
  static Position pos;
  int moves = 0, enPassant = 0, promotions = 0, castles = 0;
  for (const char* fen : fens) {
    ASSERT_TRUE(pos.ReadFEN(fen)) << fen;
    MoveList list;
    // The moves are generated but not made, so every lookup below reads the board before the move.
    pos.GenerateAll(list);
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.entries[i].move;
      SCOPED_TRACE(std::string(fen) + " move " + std::to_string(m));
      const PIECE piece = pos.m_board[From(m)];
      ASSERT_EQ(Piece(m), piece);
      ASSERT_EQ(ColorOf(piece), pos.m_side);
      const bool pawn = KindOf(piece) == PAWN;
      // Row 0 is the eighth rank, where White promotes; Black promotes on row 7.
      const bool lastRank = Row(To(m)) == (pos.m_side == WHITE ? 0 : 7);
      // The square reached is empty in en passant, so the general check against m_board would
      // wrongly expect NOPIECE.
      if (pawn && To(m) == pos.m_epSquare) {
        EXPECT_EQ(Captured(m), pos.m_side == WHITE ? BPAWN : WPAWN);
        enPassant += 1;
      } else if (KindOf(piece) == KING && (To(m) == From(m) + 2 || To(m) + 2 == From(m))) {
        EXPECT_EQ(Captured(m), NOPIECE);
        castles += 1;
      } else {
        EXPECT_EQ(Captured(m), pos.m_board[To(m)]);
      }
      // Comparing two conditions checks both directions: no promotion is missing and none appears
      // elsewhere.
      EXPECT_EQ(Promotion(m) != NOPIECE, pawn && lastRank);
      if (Promotion(m)) {
        EXPECT_EQ(ColorOf(Promotion(m)), pos.m_side);
        promotions += 1;
      }
      moves += 1;
    }
  }
  // These minimums keep the test from passing on empty lists or without reaching the special
  // branches.
  EXPECT_GT(moves, 200);
  EXPECT_GE(enPassant, 2);
  EXPECT_GE(promotions, 8);
  EXPECT_GE(castles, 4);
}

// The state is global, so seeding it first makes the values independent of earlier tests. Checking
// it between calls pins how far one Random64 advances it.
TEST(RandomGenerator, SequenceFromSeed42) {
  g_randomState = 42;
  EXPECT_EQ(Random64(), 0xCF248BA230D54445ULL);
  EXPECT_EQ(g_randomState, 1613448261u);
  EXPECT_EQ(Random64(), 0x18ECBAA0BFE95A14ULL);
}

// Slot i receives i + 1, so the last slot must still hold MAX_MOVES after ten further adds: the
// extras neither overwrite it nor raise the count.
TEST(MoveList, DropsMovesBeyondCapacity) {
  MoveList list;
  for (int i = 0; i < MAX_MOVES + 10; ++i) list.Add(Move(i + 1));
  EXPECT_EQ(list.count, MAX_MOVES);
  EXPECT_EQ(list.entries[MAX_MOVES - 1].move, Move(MAX_MOVES));
}

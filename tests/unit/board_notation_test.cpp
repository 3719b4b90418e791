// Move text in both notations and reading moves from text.
#include <gtest/gtest.h>

#include "test_support.h"

// Checks move text in both directions: Coord and San write a move, and ParseMove reads either form
// back for a given position. Expected moves are built with MakeMoveValue or found by coordinate
// text, and compared as whole values, so piece, capture and promotion must match as well as the
// squares. A result of 0 from ParseMove means that the text names no playable move.
TEST(Notation, CoordinateText) {
  InitBoardForTests();
  EXPECT_EQ(Coord(CASTLE_WHITE_SHORT), "e1g1");
  EXPECT_EQ(Coord(CASTLE_WHITE_LONG), "e1c1");
  EXPECT_EQ(Coord(CASTLE_BLACK_SHORT), "e8g8");
  EXPECT_EQ(Coord(CASTLE_BLACK_LONG), "e8c8");
  // The zero move has a8, square 0, as both origin and target, so it cannot be mistaken for a real
  // move.
  EXPECT_EQ(Coord(0), "a8a8");
  EXPECT_EQ(Coord(MakeMoveValue(A2, A1, BPAWN, NOPIECE, BKNIGHT)), "a2a1n");
  char name[4];
  EXPECT_STREQ(SquareName(NOFLD, name), "-");
  EXPECT_STREQ(SquareName(E4, name), "e4");
}

TEST(Notation, SanWithDisambiguation) {
  struct Case {
    const char* fen;
    const char* coord;
    const char* san;
  };
  // The file is tried before the rank as disambiguation, and both are written when neither is
  // enough: the a1 queen shares its file with a3 and its rank with c1, giving Qa1c3. Checks get no
  // plus sign, as in Rh8 with the king on e8.
  const Case cases[] = {
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1c3", "Qa1c3"},
      // With the king on d1 the h5 bishop pins the f3 knight: b1-d2 is plain Nd2.
      {"4k3/8/8/7b/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/7b/8/5N2/8/1N1K4 w - - 0 1", "b1d2", "Nd2"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
      {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q"},
      {"4k3/8/8/8/8/8/1p6/N3K3 b - - 0 1", "b2a1n", "bxa1=N"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h8", "Rh8"},
  };
  for (const Case& c : cases) {
    Position pos = PositionFromFen(c.fen);
    Move mv = FindMove(pos, c.coord);
    ASSERT_NE(mv, 0u) << c.fen << " " << c.coord;
    EXPECT_EQ(San(mv, pos), c.san) << c.fen;
    // The SAN text must lead back to the identical move, so too little disambiguation would show
    // up here too.
    EXPECT_EQ(ParseMove(c.san, pos), mv) << c.fen;
  }
}

TEST(Notation, ParseMove) {
  Position pos = PositionFromFen(START_FEN);
  Move e4 = MakeMoveValue(E2, E4, WPAWN);
  struct Case {
    const char* text;
    Move expected;
  };
  // Text after a complete move is ignored, be it a space, letters or a check sign. Well-formed
  // text such as e2e5 still gives 0 when the position has no such move.
  const Case cases[] = {
      {"e4", e4},
      {"e2e4", e4},
      {"e2e4 ", e4},
      {"e2e4abc", e4},
      {"Nf3", MakeMoveValue(G1, F3, WKNIGHT)},
      {"Nf3+", MakeMoveValue(G1, F3, WKNIGHT)},
      {"Nf3!?", MakeMoveValue(G1, F3, WKNIGHT)},
      {"0-0", 0},
      {"quit", 0},
      {"xx", 0},
      {"", 0},
      {"e2e5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMove(c.text, pos), c.expected) << c.text;

  Position castles = PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(ParseMove("O-O-O", castles), CASTLE_WHITE_LONG);
  EXPECT_EQ(ParseMove("O-O", castles), CASTLE_WHITE_SHORT);

  // A promotion needs its letter.
  Position promo = PositionFromFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  // There is no default to a queen: without the letter the result is 0 in both notations.
  EXPECT_EQ(ParseMove("b7b8", promo), 0u);
  EXPECT_EQ(ParseMove("b8", promo), 0u);
  EXPECT_EQ(ParseMove("b8=Q", promo), MakeMoveValue(B7, B8, WPAWN, NOPIECE, WQUEEN));
  EXPECT_EQ(ParseMove("b7b8n", promo), MakeMoveValue(B7, B8, WPAWN, NOPIECE, WKNIGHT));
}

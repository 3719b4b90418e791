// Chess960 mode of the position: castling fields in Shredder-FEN and X-FEN,
// castling from any king and rook file, the rights a move takes away, bad
// castling fields, and castling move text in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

Position Chess960FromFen(const char* fen) {
  InitBoardForTests();
  Position pos;
  pos.ReadFEN(fen, true);
  return pos;
}

// The castling field of the position's FEN.
std::string CastleField(const Position& pos) {
  const std::string fen = Fen(pos);
  const size_t start = fen.find(' ', fen.find(' ') + 1) + 1;
  return fen.substr(start, fen.find(' ', start) - start);
}

// Every generated move made and taken back: the views stay exact and the
// position comes back as it was.
void ExpectMovesKeepViews(Position& pos, const char* fen) {
  const std::string before = Fen(pos);
  const U64 key = pos.PositionKey();
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    if (!pos.MakeMove(list.entries[i].move)) continue;
    EXPECT_TRUE(pos.PositionOk()) << fen << " " << Coord(list.entries[i].move);
    pos.UndoMove();
  }
  EXPECT_TRUE(pos.PositionOk()) << fen;
  EXPECT_EQ(Fen(pos), before) << fen;
  EXPECT_EQ(pos.PositionKey(), key) << fen;
}

}  // namespace

// Both forms are read; Chess960 mode writes rook files, standard mode keeps
// reading and writing KQkq only.
TEST(Chess960Fen, ShredderAndXFenForms) {
  struct Case {
    const char* fen;
    bool chess960;
    const char* field;
  };
  const Case cases[] = {
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true, "HFhf"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", true, "HFhf"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w fK - 2 9", true, "Hf"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, "HAha"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", true, "HAha"},
      // Two rooks on one side of the king: K/Q name the outer one, a file
      // letter the inner one.
      {"r3k1rr/8/8/8/8/8/8/RR2K2R w KQkq - 0 1", true, "HAha"},
      {"r3k1rr/8/8/8/8/8/8/RR2K2R w KBgq - 0 1", true, "HBga"},
      {"r3k1rr/8/8/8/8/8/8/RR2K2R w HBga - 0 1", true, "HBga"},
      // Standard mode: rook files are no castling letters there.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", false, "-"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, "KQkq"},
  };
  for (const Case& c : cases) {
    InitBoardForTests();
    Position pos;
    ASSERT_TRUE(pos.ReadFEN(c.fen, c.chess960));
    EXPECT_EQ(CastleField(pos), c.field) << c.fen;
    EXPECT_TRUE(pos.PositionOk()) << c.fen;
    // What is written reads back to the same position.
    Position again;
    ASSERT_TRUE(again.ReadFEN(Fen(pos).c_str(), c.chess960));
    EXPECT_EQ(Fen(again), Fen(pos)) << c.fen;
    EXPECT_EQ(again.m_castleFlags, pos.m_castleFlags) << c.fen;
    EXPECT_EQ(again.PositionKey(), pos.PositionKey()) << c.fen;
  }
  // The same board and rights give the same keys in both modes.
  Position standard = PositionFromFen(START_FEN), chess960 = Chess960FromFen(START_FEN);
  EXPECT_EQ(chess960.PositionKey(), standard.PositionKey());
  EXPECT_TRUE(chess960.m_chess960);
  EXPECT_FALSE(standard.m_chess960);
}

// Rights that cannot be real are dropped; the rest of the field still counts,
// and the position stays consistent.
TEST(Chess960Fen, BadCastlingFields) {
  struct Case {
    const char* fen;
    const char* field;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w HA - 0 1", "A"},       // no rook on h1
      {"4k3/8/8/8/8/8/R7/4K3 w AQ - 0 1", "-"},       // rook off the back rank
      {"4k3/8/8/8/8/8/4K3/R6R w HA - 0 1", "-"},      // king off the back rank
      {"4k3/8/8/8/8/8/8/RR5K w KQ - 0 1", "A"},       // no rook on the h-side of the king
      {"4k3/8/8/8/8/8/8/RR5K w BA - 0 1", "B"},       // one long right only: the first
      {"4k3/8/8/8/8/8/8/RR5K w HB - 0 1", "B"},       // the king's own file
      {"4k3/8/8/8/8/8/8/K6R w Q - 0 1", "-"},         // nothing beyond the a-file
      {"4k3/8/8/8/8/8/8/K3K2R w H - 0 1", "-"},       // two kings on the back rank
      {"4k3/8/8/8/8/8/8/4K2r w H - 0 1", "-"},        // a rook of the other colour
      {"4k3/8/8/8/8/8/8/4K2R w h - 0 1", "-"},        // lower case: a black rook on h8
      {"4k3/8/8/8/8/8/8/4K2R w Hxyz9-+ - 0 1", "H"},  // other characters are ignored
      {"r3k2r/8/8/8/8/8/8/4K2R w - - 0 1", "-"},
      {"4k3/8/8/8/8/8/8/4K2R w", "-"},             // no castling field
      {"rk6/8/8/8/8/8/8/1K5R w Hkq - 0 1", "Ha"},  // k: no rook east of b8
  };
  for (const Case& c : cases) {
    Position pos = Chess960FromFen(c.fen);
    EXPECT_EQ(CastleField(pos), c.field) << c.fen;
    EXPECT_TRUE(pos.PositionOk()) << c.fen;
    ExpectMovesKeepViews(pos, c.fen);
  }
}

// Castling from the squares where king and rook overlap their own targets,
// then taking it back.
TEST(Chess960Castle, MakeAndUndo) {
  struct Case {
    const char* fen;
    const char* text;
    FLD king;
    FLD rook;
    const char* field;
  };
  const Case cases[] = {
      {"1k6/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", C1, D1, "-"},   // king away from its rook
      {"5k2/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", G1, F1, "-"},  // the two change squares
      {"3k4/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", C1, D1, "-"},
      {"6k1/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", G1, F1, "-"},  // the king stays
      {"2k5/8/8/8/8/8/8/R1K5 w A - 0 1", "c1a1", C1, D1, "-"},
      {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", G1, F1, "-"},  // the rook stays
      {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "e1g1", G1, F1, "gb"},
      {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", "e1b1", C1, D1, "gb"},
      {"rk6/8/8/8/8/8/8/6K1 b a - 0 1", "b8a8", C8, D8, "-"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", G8, F8, "HA"},
  };
  for (const Case& c : cases) {
    Position pos = Chess960FromFen(c.fen);
    const Position before = pos;
    const Move mv = ParseMove(c.text, pos);
    ASSERT_TRUE(IsChess960Castle(mv)) << c.fen << " " << c.text;
    EXPECT_FALSE(IsCaptureOrPromotion(mv));
    EXPECT_EQ(Coord(mv), c.text);
    ASSERT_TRUE(pos.MakeMove(mv)) << c.fen;
    const COLOR s = before.m_side;
    EXPECT_EQ(pos.m_board[c.king], WKING | s) << c.fen;
    EXPECT_EQ(pos.m_board[c.rook], WROOK | s) << c.fen;
    EXPECT_EQ(pos.m_kingSquare[s], c.king) << c.fen;
    EXPECT_EQ(pos.m_pieceCount[WROOK | s], before.m_pieceCount[WROOK | s]);
    EXPECT_EQ(pos.m_fifty, before.m_fifty + 1);
    EXPECT_EQ(CastleField(pos), c.field) << c.fen;
    EXPECT_TRUE(pos.m_castleFlags & ((Col(c.king) == 6 ? 0x10 : 0x20) << (2 * s))) << c.fen;
    EXPECT_TRUE(pos.PositionOk()) << c.fen;
    pos.UndoMove();
    EXPECT_TRUE(pos.PositionOk()) << c.fen;
    EXPECT_EQ(Fen(pos), Fen(before)) << c.fen;
    EXPECT_EQ(pos.m_hashKey, before.m_hashKey) << c.fen;
    EXPECT_EQ(pos.m_pawnKey, before.m_pawnKey) << c.fen;
    EXPECT_EQ(pos.PositionKey(), before.PositionKey()) << c.fen;
    EXPECT_EQ(pos.m_kingSquare[s], before.m_kingSquare[s]) << c.fen;
  }
}

// Castlings the rules forbid are not generated, or MakeMove refuses them.
TEST(Chess960Castle, IllegalCastlings) {
  struct Case {
    const char* fen;
    const char* text;
  };
  const Case notGenerated[] = {
      {"4k3/8/8/8/8/8/8/r3K2R w H - 0 1", "e1h1"},   // in check
      {"4k3/8/8/8/8/8/5r2/4K2R w H - 0 1", "e1h1"},  // f1 attacked
      {"4k3/8/8/8/8/8/6r1/5KR1 w G - 0 1", "f1g1"},  // the king's target attacked
      {"4k3/8/8/8/8/8/8/4KB1R w H - 0 1", "e1h1"},   // a piece between
      {"4k3/8/8/8/8/8/8/RK1N4 w A - 0 1", "b1a1"},   // the rook's target taken
      {"4k3/8/8/8/8/8/8/RNK5 w A - 0 1", "c1a1"},    // a piece on the rook's way
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1h1"},    // no right
  };
  for (const Case& c : notGenerated) {
    Position pos = Chess960FromFen(c.fen);
    EXPECT_EQ(ParseMove(c.text, pos), 0u) << c.fen;
  }
  // The rook on b1 shields c1 from the a1 rook until it moves to d1.
  Position pos = Chess960FromFen("4k3/8/8/8/8/8/8/rR4K1 w B - 0 1");
  const Position before = pos;
  const Move mv = ParseMove("g1b1", pos);
  ASSERT_TRUE(IsChess960Castle(mv));
  EXPECT_FALSE(pos.MakeMove(mv));
  EXPECT_EQ(Fen(pos), Fen(before));
  EXPECT_EQ(pos.m_hashKey, before.m_hashKey);
  EXPECT_TRUE(pos.PositionOk());
}

// A right goes when its king or its rook moves or the rook is taken; other
// rooks on the back rank do not matter.
TEST(Chess960Castle, RightsLost) {
  struct Case {
    const char* fen;
    const char* text;
    const char* field;
  };
  const char* fen = "1r2k1r1/8/8/8/8/8/8/RR2K1R1 w GBgb - 0 1";
  const Case cases[] = {
      {fen, "e1d1", "gb"},    // the king
      {fen, "g1g2", "Bgb"},   // the short rook
      {fen, "b1b2", "Ggb"},   // the long rook
      {fen, "a1a2", "GBgb"},  // a rook that is not a castling rook
      {fen, "g1g8", "Bb"},    // the short rook takes Black's short rook
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 b GBgb - 0 1", "b8b1", "Gg"},  // and Black's long one
  };
  for (const Case& c : cases) {
    Position pos = Chess960FromFen(c.fen);
    const Position before = pos;
    const Move mv = ParseMove(c.text, pos);
    ASSERT_NE(mv, 0u) << c.fen << " " << c.text;
    ASSERT_TRUE(pos.MakeMove(mv));
    EXPECT_EQ(CastleField(pos), c.field) << c.text;
    EXPECT_TRUE(pos.PositionOk()) << c.text;
    pos.UndoMove();
    EXPECT_EQ(CastleField(pos), CastleField(before)) << c.text;
    EXPECT_EQ(pos.PositionKey(), before.PositionKey()) << c.text;
  }
}

// Coordinate text: the king takes its own rook in Chess960 mode, moves two
// files in standard mode; SAN is O-O / O-O-O in both.
TEST(Chess960Notation, CastlingTextInBothModes) {
  const char* fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  Position standard = PositionFromFen(fen);
  EXPECT_EQ(ParseMove("e1g1", standard), CASTLE_WHITE_SHORT);
  EXPECT_EQ(ParseMove("e1c1", standard), CASTLE_WHITE_LONG);
  EXPECT_EQ(ParseMove("e1h1", standard), 0u);
  EXPECT_EQ(ParseMove("e1a1", standard), 0u);

  Position chess960 = Chess960FromFen(fen);
  const Move shortCastle = Chess960CastleMove(E1, H1, WKING);
  const Move longCastle = Chess960CastleMove(E1, A1, WKING);
  EXPECT_EQ(ParseMove("e1h1", chess960), shortCastle);
  EXPECT_EQ(ParseMove("e1a1", chess960), longCastle);
  EXPECT_EQ(ParseMove("e1g1", chess960), 0u);
  EXPECT_EQ(ParseMove("e1c1", chess960), 0u);
  EXPECT_EQ(ParseMove("O-O", chess960), shortCastle);
  EXPECT_EQ(ParseMove("O-O-O", chess960), longCastle);
  EXPECT_EQ(Coord(shortCastle), "e1h1");
  EXPECT_EQ(Coord(longCastle), "e1a1");
  EXPECT_EQ(San(shortCastle, chess960), "O-O");
  EXPECT_EQ(San(longCastle, chess960), "O-O-O");

  // The king on b1 castles long towards the h-file; f1-g1 is a king move and
  // f1-h1 the castling.
  struct Case {
    const char* fen;
    const char* coord;
    const char* san;
  };
  const Case cases[] = {
      {"1k6/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", "O-O-O"},
      {"rk6/8/8/8/8/8/8/1K6 b a - 0 1", "b8a8", "O-O-O"},
      {"5k2/8/8/8/8/8/8/5K1R w H - 0 1", "f1h1", "O-O"},
      {"5k2/8/8/8/8/8/8/5K1R w H - 0 1", "f1g1", "Kg1"},
  };
  for (const Case& c : cases) {
    Position pos = Chess960FromFen(c.fen);
    const Move mv = ParseMove(c.coord, pos);
    ASSERT_NE(mv, 0u) << c.fen << " " << c.coord;
    EXPECT_EQ(San(mv, pos), c.san) << c.fen;
    EXPECT_EQ(ParseMove(c.san, pos), mv) << c.fen;
  }
}

// Mirroring a Chess960 position mirrors its castling rooks: the move tree
// keeps its size, and mirroring twice gives the position back.
TEST(Chess960Position, FlipColors) {
  const char* fen = "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9";
  Position pos = Chess960FromFen(fen);
  Position flipped = pos;
  flipped.FlipColors();
  EXPECT_TRUE(flipped.PositionOk());
  EXPECT_TRUE(flipped.m_chess960);
  EXPECT_EQ(Fen(flipped), "bq1bnrkr/npp1p1pp/p2p4/5p2/2P5/3PPN2/PP3PPP/BQNB1RKR b HFhf -");
  flipped.FlipColors();
  EXPECT_EQ(Fen(flipped), Fen(pos));
  EXPECT_EQ(flipped.m_hashKey, pos.m_hashKey);

  Position asymmetric = Chess960FromFen("1r2k1r1/8/8/8/8/8/8/R3K1R1 w Gb - 0 1");
  asymmetric.FlipColors();
  EXPECT_EQ(Fen(asymmetric), "r3k1r1/8/8/8/8/8/8/1R2K1R1 b Bg -");
  EXPECT_TRUE(asymmetric.PositionOk());
  ExpectMovesKeepViews(asymmetric, "flipped");
}

// Random games from Chess960 start positions: every make and take-back keeps
// all incremental views exact, castlings included.
TEST(Chess960Position, RandomGamesKeepTheViewsExact) {
  const char* fens[] = {
      "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
      "qn1rkrbb/pp1p1ppp/2p1p3/3n4/4P2P/2NP4/PPP2PP1/Q1NRKRBB w FDfd - 1 9",
      "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
      "rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1",
  };
  uint32_t seed = 11;
  int castlings = 0;
  for (const char* fen : fens) {
    for (int game = 0; game < 20; ++game) {
      Position pos = Chess960FromFen(fen);
      std::vector<U64> keys;
      for (int ply = 0; ply < 60; ++ply) {
        MoveList list;
        pos.KingInCheck() ? pos.GenerateEvasions(list) : pos.GenerateAll(list);
        std::vector<Move> legal;
        for (int i = 0; i < list.count; ++i) {
          if (pos.MakeMove(list.entries[i].move)) {
            ASSERT_TRUE(pos.PositionOk()) << fen;
            legal.push_back(list.entries[i].move);
            pos.UndoMove();
          }
        }
        if (legal.empty()) break;
        seed = seed * 1664525u + 1013904223u;
        // Castle whenever possible, to reach positions after castling.
        Move chosen = legal[(seed >> 8) % legal.size()];
        for (Move m : legal)
          if (IsChess960Castle(m)) chosen = m;
        castlings += IsChess960Castle(chosen);
        keys.push_back(pos.PositionKey());
        ASSERT_TRUE(pos.MakeMove(chosen));
      }
      while (!keys.empty()) {
        pos.UndoMove();
        ASSERT_EQ(pos.PositionKey(), keys.back());
        keys.pop_back();
      }
      EXPECT_TRUE(pos.PositionOk());
      EXPECT_EQ(Fen(pos), Fen(Chess960FromFen(fen)));
    }
  }
  EXPECT_GT(castlings, 40);
}

// The position: hash keys, FEN in and out, the colour flip, making and
// taking back moves, attack and draw tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "test_support.h"

// Sets up positions from FEN text and checks the state Position carries beside its board (keys,
// material, piece counts, king squares, castling flags, en-passant square, undo record) after
// reading, flipping, making and taking back moves. The generators may deliver moves that leave the
// king in check: MakeMove returns false for these with the position already restored, so UndoMove
// belongs only after a true result. Fixed numbers pin the keys, while PositionOk and the rewritten
// FEN cover the rest.
TEST(HashKeys, ValuesFromSeed42) {
  InitBoardForTests();
  // The first two draws of Random64 from state 42, pinned to the same numbers in the generator's
  // own test: filling starts at A8 with the piece index running fastest. An extra draw ahead of
  // these would shift them.
  EXPECT_EQ(g_pieceKeys[A8][0], 0xCF248BA230D54445ULL);
  EXPECT_EQ(g_pieceKeys[A8][1], 0x18ECBAA0BFE95A14ULL);
  EXPECT_EQ(g_pieceKeys[A8][WPAWN], 0x743CF005FC3A3E47ULL);
  EXPECT_EQ(g_pawnKeys[A8][WPAWN], 0x173B66FAu);
  EXPECT_EQ(g_pieceKeys[E1][WKING], 0xC0093ED38513867BULL);
  EXPECT_EQ(g_sideKey, 0xF108CC16D095C645ULL);
}

TEST(Position, StartPosition) {
  Position pos = PositionFromFen(START_FEN);
  EXPECT_EQ(pos.m_hashKey, 0x1481CABC1E0B57A8ULL);
  EXPECT_EQ(pos.m_pawnKey, 0x2D9427C0u);
  // Differs from m_hashKey in the low byte only, E7 against A8. The book tables are keyed by this
  // value, so a change here makes saved book files unreadable for the same positions.
  EXPECT_EQ(pos.PositionKey(), 0x1481CABC1E0B57E7ULL);
  for (int s = 0; s < 2; ++s) {
    // A pawn counts 100 and a knight 400, as the promotion test below shows, and the king nothing:
    // 1600 of the 4800 are pawns and knights.
    EXPECT_EQ(pos.m_material[s], 4800);
    EXPECT_EQ(pos.m_pieceUnits[s], 32);
  }
  EXPECT_EQ(pos.m_kingSquare[WHITE], E1);
  EXPECT_EQ(pos.m_kingSquare[BLACK], E8);
  EXPECT_EQ(pos.m_castleFlags, 15);
  EXPECT_TRUE(pos.PositionOk());
  EXPECT_EQ(Fen(pos), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

TEST(Position, ReadFenFields) {
  struct Case {
    const char* fen;
    const char* written;
    int ply;
    int fifty;
  };
  const Case cases[] = {
      {"8/8/8/8/8/8/8/8 w - - 0 1", "8/8/8/8/8/8/8/8 w - -", 0, 0},
      // A bad side field ends the reading: White to move, no rights.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 0, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w qK - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq -", 0, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 7 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - -", 1, 7},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - -3 0",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 30", "4k3/8/8/8/8/8/8/4K3 b - -", 59, 0},
      // En-passant squares: malformed texts give none.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0, 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - e9 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - -", 0, 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - i3 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - -", 0, 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - e 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - -", 0, 0},
      // Only Black may castle: the rights are written as kq, not -.
      {"r3k2r/8/8/8/8/8/8/4K3 w kq - 0 1", "r3k2r/8/8/8/8/8/8/4K3 w kq -", 0, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 0, 0},
  };
  for (const Case& c : cases) {
    Position pos = PositionFromFen(c.fen);
    // Fen writes four fields only, so the two counters need their own checks below. Rights come
    // out in the fixed order KQkq whatever the input order: "qK" is written "Kq".
    EXPECT_EQ(Fen(pos), c.written) << c.fen;
    // Half-moves since the start of the game: Black to move in move 30 gives 2 * (30 - 1) + 1 =
    // 59. Move number 0 gives 0, not -2.
    EXPECT_EQ(pos.m_ply, c.ply) << c.fen;
    EXPECT_EQ(pos.m_fifty, c.fifty) << c.fen;
    EXPECT_TRUE(pos.PositionOk()) << c.fen;
  }
  Position empty = PositionFromFen("8/8/8/8/8/8/8/8 w - - 0 1");
  // Without kings both squares read A8, so m_kingSquare alone does not prove that a king stands
  // there.
  EXPECT_EQ(empty.m_kingSquare[WHITE], A8);
  EXPECT_EQ(empty.m_kingSquare[BLACK], A8);
  EXPECT_EQ(empty.m_material[WHITE], 0);
}

// Malformed text never writes past the board or corrupts the views; the
// position stays consistent whatever the text held.
TEST(Position, ReadFenMalformedText) {
  const char* texts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRRRRRRRRRRRRRRRR w KQkq - 0 1",
      "rnbqkbnr/pppppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQQQQ w - - 0 1",
      "xyz90/////// w",
      "8/8/8/8 b",
      "PPPPPPPP/8/8/8/8/8/8/pppppppp w - - 0 1",  // pawns on impossible ranks
      "k7/8/8/8/8/8/8/7K w KQkq e3 0 1",          // rights without rooks, bad ep
      "K6k/8/8/8/8/8/8/K6k w - - 0 1",            // several kings
      "8/8/8/8/8/8/8/8 w - - 99999999999999999 99999999999999",
  };
  for (const char* text : texts) {
    Position pos = PositionFromFen(text);
    EXPECT_TRUE(pos.PositionOk()) << text;
    // The longest text possible: 64 pieces and 7 slashes make 71, then " w" 2, " KQkq" 5 and " e3"
    // 3, together 81.
    EXPECT_LE(Fen(pos).size(), 81u) << text;
    MoveList list;
    pos.GenerateAll(list);
    for (int i = 0; i < list.count; ++i) {
      if (pos.MakeMove(list.entries[i].move)) pos.UndoMove();
    }
    EXPECT_TRUE(pos.PositionOk()) << text;
  }
  Position pos = PositionFromFen(START_FEN);
  EXPECT_FALSE(pos.ReadFEN("8/8"));
  EXPECT_EQ(pos.m_hashKey, 0x1481CABC1E0B57A8ULL);  // unchanged
  Position castles = PositionFromFen("k7/8/8/8/8/8/8/7K w KQkq e3 0 1");
  // The text claims all four rights, but no king or rook stands on its home square for any of
  // them, so reading must drop them.
  EXPECT_EQ(castles.m_castleFlags, 0);
  EXPECT_EQ(castles.m_epSquare, NOFLD);
}

TEST(Position, FlipColors) {
  Position start = PositionFromFen(START_FEN);
  // The start position is its own mirror image, so one flip must equal the same placement with
  // Black to move. This checks the single flip; the double flips below would also pass if
  // FlipColors did nothing.
  Position flipped = start;
  flipped.FlipColors();
  Position blackToMove =
      PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(flipped.m_side, BLACK);
  EXPECT_EQ(flipped.m_hashKey, blackToMove.m_hashKey);
  EXPECT_TRUE(flipped.PositionOk());

  const char* fens[] = {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "r3k3/8/8/8/8/8/8/4K2R b Kq - 3 9"};
  for (const char* fen : fens) {
    Position pos = PositionFromFen(fen);
    Position twice = pos;
    twice.FlipColors();
    EXPECT_TRUE(twice.PositionOk());
    // The second flip must undo the first in every written field: in the second FEN the en-passant
    // square d6 goes to d3 and back.
    twice.FlipColors();
    EXPECT_EQ(Fen(twice), Fen(pos));
    EXPECT_EQ(twice.m_hashKey, pos.m_hashKey);
    EXPECT_EQ(twice.m_undoCount, 0);
  }
}

TEST(MakeMove, CountersRightsAndKeys) {
  Position pos = PositionFromFen(START_FEN);
  ASSERT_TRUE(pos.MakeMove(FindMove(pos, "e2e4")));
  // Set after any double step shown here, even though no black pawn stands ready to capture on e3.
  EXPECT_EQ(pos.m_epSquare, E3);
  EXPECT_EQ(pos.m_fifty, 0);
  ASSERT_TRUE(pos.MakeMove(FindMove(pos, "g8f6")));
  EXPECT_EQ(pos.m_epSquare, NOFLD);
  EXPECT_EQ(pos.m_fifty, 1);

  Position castle = PositionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Position before = castle;
  ASSERT_TRUE(castle.MakeMove(CASTLE_WHITE_SHORT));
  // White's two rights (0x03) are gone, Black's (0x0C) stay, and castling has set a further bit,
  // 0x10. The flags are therefore more than a mask of rights and must be tested bit by bit.
  EXPECT_EQ(castle.m_castleFlags, 0x1C);
  EXPECT_EQ(castle.m_board[F1], WROOK);
  EXPECT_EQ(castle.m_board[G1], WKING);
  EXPECT_TRUE(castle.PositionOk());
  castle.UndoMove();
  EXPECT_EQ(castle.m_castleFlags, 0x0F);
  EXPECT_EQ(castle.m_hashKey, before.m_hashKey);
  EXPECT_EQ(castle.m_pawnKey, before.m_pawnKey);
  EXPECT_TRUE(castle.PositionOk());

  // Capturing the rook on h8 clears Black's short right.
  Position capture = PositionFromFen("r3k2r/8/8/8/8/8/8/4K2R w Kkq - 0 1");
  // One move clears two rights: the rook leaves h1, and the rook on h8 is taken.
  ASSERT_TRUE(capture.MakeMove(FindMove(capture, "h1h8")));
  EXPECT_FALSE(capture.m_castleFlags & BLACK_SHORT);
  EXPECT_FALSE(capture.m_castleFlags & WHITE_SHORT);
}

TEST(MakeMove, IllegalMoveLeavesEverythingAsBefore) {
  // The knight on d2 is pinned by the bishop on b4.
  Position pos = PositionFromFen("4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
  Position before = pos;
  Move mv = FindMove(pos, "d2f3");
  // FindMove gives 0 for a move it does not find. The pinned knight's move must be found, or the
  // refusal below would prove nothing about MakeMove.
  ASSERT_NE(mv, 0u);
  EXPECT_FALSE(pos.MakeMove(mv));
  // Every field before the move record, and the record's length, as before.
  EXPECT_EQ(std::memcmp(&pos, &before, offsetof(Position, m_undoStack)), 0);
  // A field declared after m_undoStack is outside the memcmp and needs a check of its own.
  EXPECT_EQ(pos.m_undoCount, before.m_undoCount);
}

TEST(MakeMove, EnPassantAndPromotion) {
  Position pos = PositionFromFen(START_FEN);
  for (const char* m : {"e2e4", "a7a6", "e4e5", "d7d5"})
    ASSERT_TRUE(pos.MakeMove(FindMove(pos, m)));
  Move ep = FindMove(pos, "e5d6");
  // The move names the captured pawn although its target d6 is empty; the pawn stands on d5, which
  // MakeMove has to clear and UndoMove to fill again.
  ASSERT_EQ(Captured(ep), BPAWN);
  ASSERT_TRUE(pos.MakeMove(ep));
  EXPECT_EQ(pos.m_board[D5], NOPIECE);
  EXPECT_TRUE(pos.PositionOk());
  pos.UndoMove();
  EXPECT_EQ(pos.m_board[D5], BPAWN);
  // The move value does not hold the earlier en-passant square, so it has to come back from the
  // undo record.
  EXPECT_EQ(pos.m_epSquare, D6);
  EXPECT_TRUE(pos.PositionOk());

  Position promo = PositionFromFen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  Move knight = FindMove(promo, "e7e8n");
  ASSERT_TRUE(promo.MakeMove(knight));
  // The pawn's 100 goes and the knight's 400 comes: 100 - 100 + 400.
  EXPECT_EQ(promo.m_material[WHITE], 400);
  EXPECT_EQ(promo.m_pieceCount[WKNIGHT], 1);
  EXPECT_EQ(promo.m_pieceCount[WPAWN], 0);
  promo.UndoMove();
  EXPECT_EQ(promo.m_material[WHITE], 100);
  EXPECT_EQ(promo.m_pieceCount[WKNIGHT], 0);
  EXPECT_EQ(promo.m_pieceCount[WPAWN], 1);
}

// Random games: every make and take-back keeps all incremental views exact.
TEST(MakeMove, RandomGamesKeepTheViewsExact) {
  const char* fens[] = {START_FEN,
                        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
  uint32_t seed = 7;
  for (const char* fen : fens) {
    for (int game = 0; game < 20; ++game) {
      Position pos = PositionFromFen(fen);
      std::vector<U64> keys;
      for (int ply = 0; ply < 80; ++ply) {
        MoveList list;
        // In check only the evasions are tried, so both generators are exercised; the loop below
        // filters either list through MakeMove.
        pos.KingInCheck() ? pos.GenerateEvasions(list) : pos.GenerateAll(list);
        std::vector<Move> legal;
        for (int i = 0; i < list.count; ++i) {
          if (pos.MakeMove(list.entries[i].move)) {
            ASSERT_TRUE(pos.PositionOk());
            legal.push_back(list.entries[i].move);
            pos.UndoMove();
          }
        }
        if (legal.empty()) break;
        // The seed runs on from game to game, so the twenty games from one FEN can differ, yet
        // each run repeats the same ones. The lowest bit merely alternates, hence the shift by 8
        // before the remainder.
        seed = seed * 1664525u + 1013904223u;
        // Stored before the move is made, so that the last key is the one each UndoMove below must
        // bring back.
        keys.push_back(pos.m_hashKey);
        ASSERT_TRUE(pos.MakeMove(legal[(seed >> 8) % legal.size()]));
      }
      while (!keys.empty()) {
        pos.UndoMove();
        ASSERT_EQ(pos.m_hashKey, keys.back());
        keys.pop_back();
      }
      EXPECT_TRUE(pos.PositionOk());
      EXPECT_EQ(Fen(pos), Fen(PositionFromFen(fen)));
    }
  }
}

TEST(DrawTests, RepetitionAndNullMoves) {
  Position pos = PositionFromFen(START_FEN);
  for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"})
    ASSERT_TRUE(pos.MakeMove(FindMove(pos, m)));
  // The current occurrence counts too: the start position has stood on the board twice.
  EXPECT_EQ(pos.RepetitionCount(), 2);
  // Two null moves give the turn back to the same side on the same board, yet the count drops to
  // 0: occurrences before a null move do not count.
  pos.MakeNull();
  pos.MakeNull();
  EXPECT_EQ(pos.RepetitionCount(), 0);
  pos.UndoNull();
  pos.UndoNull();
  EXPECT_EQ(pos.RepetitionCount(), 2);
}

TEST(DrawTests, InsufficientMaterial) {
  struct Case {
    const char* fen;
    bool draw;
  };
  // Only bare kings or a single minor piece on the whole board are a draw. Two knights, or a minor
  // piece on each side, still allow a mate if the opponent helps, and a pawn can promote.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},    {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/4KN2 b - - 0 1", true},   {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false}, {"4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PositionFromFen(c.fen).InsufficientMaterial(), c.draw) << c.fen;
}

TEST(GameMoves, TheRecordKeepsRoomForASearch) {
  Position pos = PositionFromFen(START_FEN);
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  int played = 0;
  for (int i = 0; i < GAME_RECORD_LIMIT + 100; ++i) {
    if (pos.PlayGameMove(FindMove(pos, shuffle[i % 4]))) ++played;
  }
  // Beyond the limit PlayGameMove returns false and records nothing, so the 100 extra tries leave
  // both counts at the limit.
  EXPECT_EQ(played, GAME_RECORD_LIMIT);
  EXPECT_EQ(pos.m_undoCount, GAME_RECORD_LIMIT);
  EXPECT_TRUE(pos.PositionOk());
}

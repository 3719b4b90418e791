// Move generation: order, promotions, castling, evasions and quiet checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Runs the move generators on small positions and compares the results as coordinate text. All
// reads a FEN, calls GenerateAll and hands the list to Texts, which keeps the generated order;
// Contains is for tests where only presence matters. Generated moves may still leave the king in
// check, and MakeMove is what refuses those, while castling through attacked squares must already
// be absent from the list.
std::vector<std::string> Texts(const MoveList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; ++i) out.push_back(Coord(list.entries[i].move));
  return out;
}

std::vector<std::string> All(const char* fen) {
  Position pos = PositionFromFen(fen);
  MoveList list;
  pos.GenerateAll(list);
  return Texts(list);
}

bool Contains(const std::vector<std::string>& moves, const std::string& m) {
  for (const std::string& x : moves)
    if (x == m) return true;
  return false;
}

}  // namespace

TEST(MoveGeneration, StartPositionOrder) {
  // The order itself is checked, not just the set: pieces and targets run from the h-file to the
  // a-file, each pawn's single step precedes its double step, and pawns come before knights.
  const std::vector<std::string> expected = {"h2h3", "h2h4", "g2g3", "g2g4", "f2f3", "f2f4", "e2e3",
                                             "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                                             "a2a3", "a2a4", "g1h3", "g1f3", "b1c3", "b1a3"};
  EXPECT_EQ(All(START_FEN), expected);
}

TEST(MoveGeneration, PromotionsComeQueenFirstThenCaptures) {
  Position pos = PositionFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  MoveList all, captures;
  pos.GenerateAll(all);
  pos.GenerateCaptures(captures);
  // GenerateCaptures must also return the promotions on the empty b8. White has no other capture,
  // so its list is exactly these eight, while GenerateAll adds the king moves after them.
  const std::vector<std::string> pawn = {"b7b8q", "b7b8r", "b7b8b", "b7b8n",
                                         "b7a8q", "b7a8r", "b7a8b", "b7a8n"};
  std::vector<std::string> allTexts = Texts(all);
  EXPECT_EQ(std::vector<std::string>(allTexts.begin(), allTexts.begin() + 8), pawn);
  EXPECT_EQ(Texts(captures), pawn);
}

TEST(MoveGeneration, CastlingNeedsSafeEmptySquares) {
  struct Case {
    const char* fen;
    bool shortCastle, longCastle;
  };
  // The king crosses only d1 and c1 when castling long, so b1 has to be empty but may be attacked.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", false, false},  // in check
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", false, true},   // f1 attacked
      {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", false, true},   // g1 attacked
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},    // b1 occupied
      {"4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1", true, true},    // only b1 attacked
      {"4k3/8/8/8/8/8/r7/R3K2R w KQ - 0 1", true, true},     // only a1 attacked
  };
  for (const Case& c : cases) {
    std::vector<std::string> moves = All(c.fen);
    EXPECT_EQ(Contains(moves, "e1g1"), c.shortCastle) << c.fen;
    EXPECT_EQ(Contains(moves, "e1c1"), c.longCastle) << c.fen;
  }
}

TEST(MoveGeneration, EvasionsAnswerTheCheck) {
  // A knight on f3 checks the king on e1; e2 is free, d2 pawn can't take.
  Position knight = PositionFromFen("4k3/8/8/8/8/5n2/8/R3K1B1 w - - 0 1");
  MoveList list;
  knight.GenerateEvasions(list);
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    // A knight's check cannot be blocked, which leaves taking it on f3 or moving the king.
    EXPECT_TRUE(To(mv) == F3 || Piece(mv) == WKING) << Coord(mv);
  }
  EXPECT_TRUE(Contains(Texts(list), "g1f3") == false);  // bishop g1 cannot reach f3

  // A rook checking from a distance can be blocked.
  Position rook = PositionFromFen("4k3/8/8/8/4r3/8/8/3QK3 w - - 0 1");
  rook.GenerateEvasions(list);
  // Only e2 and e3 lie between rook and king, so Qe2 answers the check and Qd2 does not.
  EXPECT_TRUE(Contains(Texts(list), "d1e2"));
  EXPECT_TRUE(Contains(Texts(list), "d1d2") == false);

  // The pawn that just moved two squares gives check and is taken en passant.
  Position ep = PositionFromFen("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1");
  ep.GenerateEvasions(list);
  // The capture lands on d3 although the checking pawn stands on d4, so a filter on the checker's
  // square and the squares between would lose this move.
  EXPECT_TRUE(Contains(Texts(list), "e4d3"));
}

TEST(MoveGeneration, QuietChecksOfARook) {
  Position pos = PositionFromFen("4k3/8/8/8/8/8/8/R6K w - - 0 1");
  MoveList list;
  // Texts reads entries up to count, so starting from zero leaves just what AddQuietChecks puts
  // in.
  list.count = 0;
  pos.AddQuietChecks(list);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a1e1", "a1a8"}));
}

TEST(MoveGeneration, PinnedPiecesAreGeneratedButRefused) {
  Position pos = PositionFromFen("4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
  MoveList list;
  pos.GenerateAll(list);
  int knightMoves = 0;
  for (int i = 0; i < list.count; ++i) {
    Move mv = list.entries[i].move;
    if (Piece(mv) != WKNIGHT) continue;
    ++knightMoves;
    // The bishop on b4 pins the knight along c3-d2-e1, and no knight move stays on that line. No
    // UndoMove follows, because a refused move must leave the position as it was.
    EXPECT_FALSE(pos.MakeMove(mv)) << Coord(mv);
  }
  // Guards against the loop passing with no knight moves at all: b1, b3, c4, e4, f1 and f3 make
  // six.
  EXPECT_EQ(knightMoves, 6);
}

TEST(MoveGeneration, MoreMovesThanTheListHoldsAreDropped) {
  // A ring of 26 queens has more than 256 pseudo-legal moves.
  Position pos = PositionFromFen("kQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q5QQ/QQQQQQQK w - - 0 1");
  MoveList list;
  pos.GenerateAll(list);
  // Generation must stop exactly at the list's capacity and leave the position consistent.
  EXPECT_EQ(list.count, MAX_MOVES);
  EXPECT_TRUE(pos.PositionOk());
}

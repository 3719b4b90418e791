// Properties of the tables InitEvalTables derives from the weights: the
// ramps that the evaluation indexes by a count rise from minus to plus their
// weight and are long enough for every count it can look up, the square
// tables have the shape the terms rely on, and every piece on every square
// scores the same for either colour. The exact values are pinned by the
// search signature and the scored positions of eval_terms_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "board/bitboards.h"
#include "eval/eval_tables.h"
#include "eval_test_util.h"

namespace {

// Steps from square f's file or rank to the four central ones (0 to 3).
int FromCentre(int line) { return line <= 3 ? 3 - line : line - 4; }

// A ramp indexed by a count, with what the evaluation needs of it.
struct Ramp {
  const char* name;
  const int* table;
  int size;
  int low;   // value at count 0
  int high;  // value at the largest count
};

// The mobility ramps: strictly rising, from exactly minus the weight to
// exactly the weight, and odd around the middle count, so that a piece with
// average mobility earns nothing. The bishop ramp is computed in doubles
// whose ends lie a hair beyond -60 and 60: a build that rounds the steps
// differently truncates them to -59 and 59 and fails here.
TEST(EvalTables, MobilityRampsRiseFromMinusToPlusTheirWeight) {
  InitEvalForTests();
  const Ramp ramps[] = {
      {"KnightMobility", KnightMobility, int(std::size(KnightMobility)), -MobKnight, MobKnight},
      {"BishopMobility", BishopMobility, int(std::size(BishopMobility)), -MobBishop, MobBishop},
      {"RookMobility", RookMobility, int(std::size(RookMobility)), -MobRook, MobRook},
  };
  for (const Ramp& r : ramps) {
    EXPECT_EQ(r.table[0], r.low) << r.name;
    EXPECT_EQ(r.table[r.size - 1], r.high) << r.name;
    for (int n = 1; n < r.size; ++n) EXPECT_LT(r.table[n - 1], r.table[n]) << r.name << " " << n;
    for (int n = 0; n < r.size; ++n)
      EXPECT_EQ(r.table[n], -r.table[r.size - 1 - n]) << r.name << " " << n;
  }
}

// Every count the evaluation can look up has an entry, and the largest one
// is reached: a knight attacks at most 8 squares, a bishop 13 and a rook 14
// (on an empty board; the rook's mobility sees through its partner, so that
// count is reached too).
TEST(EvalTables, MobilityRampsCoverEveryAttackCount) {
  InitEvalForTests();
  int knight = 0, bishop = 0, rook = 0;
  for (int f = 0; f < 64; ++f) {
    knight = std::max(knight, CountBits(g_knightAttacks[f]));
    bishop = std::max(bishop, CountBits(BishopAttacks(f, 0)));
    rook = std::max(rook, CountBits(RookAttacks(f, 0)));
  }
  EXPECT_EQ(knight + 1, int(std::size(KnightMobility)));
  EXPECT_EQ(bishop + 1, int(std::size(BishopMobility)));
  EXPECT_EQ(rook + 1, int(std::size(RookMobility)));
}

// The queen's closeness to the enemy king: the full weight next to it,
// falling with every step, and nothing (never a penalty) from the farthest
// distance, 7, which is the last entry. The shelter penalty: nothing for an
// intact shelter, worse with every defect, the full weight for 9, the most
// that three files of at most 3 defects each can give.
TEST(EvalTables, TropismAndShelterFallToTheirEnds) {
  InitEvalForTests();
  const Ramp ramps[] = {
      {"QueenTropism", QueenTropism, int(std::size(QueenTropism)), QueenKingTropism, 0},
      {"ShelterPenalty", ShelterPenalty, int(std::size(ShelterPenalty)), 0, -KingShelter},
  };
  for (const Ramp& r : ramps) {
    EXPECT_EQ(r.table[0], r.low) << r.name;
    EXPECT_EQ(r.table[r.size - 1], r.high) << r.name;
    for (int n = 1; n < r.size; ++n) EXPECT_GT(r.table[n - 1], r.table[n]) << r.name << " " << n;
  }
  int farthest = 0;
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b)
      farthest = std::max(farthest, std::max(std::abs(Row(a) - Row(b)), std::abs(Col(a) - Col(b))));
  EXPECT_EQ(farthest + 1, int(std::size(QueenTropism)));
  EXPECT_EQ(3 * 3 + 1, int(std::size(ShelterPenalty)));
}

// The square tables the terms rely on: knights, bishops and the endgame
// king gain with every step towards the centre and are the same on all four
// quarters of the board; pawns earn nothing on their first two ranks (and
// the last two) and never lose; the middle-game king is never rewarded
// away from home, and is best on its first rank, then its second.
TEST(EvalTables, SquareTablesHaveTheirShapes) {
  InitEvalForTests();
  struct Central {
    const char* name;
    const int* table;
  };
  const Central central[] = {
      {"KnightTable", KnightTable}, {"BishopTable", BishopTable}, {"KingEndTable", KingEndTable}};
  for (const Central& t : central) {
    for (int f = 0; f < 64; ++f) {
      EXPECT_EQ(t.table[f], t.table[f ^ 7]) << t.name << " " << f;   // files mirrored
      EXPECT_EQ(t.table[f], t.table[f ^ 56]) << t.name << " " << f;  // ranks mirrored
      const int r = Row(f), c = Col(f);
      // One step nearer the centre along the rank and along the file.
      const int nearerCol = c <= 3 ? c + 1 : c - 1;
      const int nearerRow = r <= 3 ? r + 1 : r - 1;
      if (FromCentre(c) > 0) {
        EXPECT_LT(t.table[f], t.table[r * 8 + nearerCol]) << t.name << " " << f;
      }
      if (FromCentre(r) > 0) {
        EXPECT_LT(t.table[f], t.table[nearerRow * 8 + c]) << t.name << " " << f;
      }
    }
  }

  for (int f = 0; f < 64; ++f) {
    EXPECT_GE(PawnTable[f], 0) << f;
    EXPECT_EQ(PawnTable[f], PawnTable[f ^ 7]) << f;
    const int rank = 8 - Row(f);
    if (rank <= 2 || rank >= 7) {
      EXPECT_EQ(PawnTable[f], 0) << f;
    }
  }
  EXPECT_GT(PawnTable[E4], 0);

  for (int c = 0; c < 8; ++c) {
    const int first = KingMidTable[A1 + c], second = KingMidTable[A2 + c];
    EXPECT_LE(first, 0) << c;
    EXPECT_GT(first, second) << c;
    for (int f = c; f < A2; f += 8) EXPECT_GT(second, KingMidTable[f]) << c << " " << f;
  }
}

// The blended king tables at their ends: a full set of opposing pieces gives
// the middle-game table and the full shelter penalty, bare kings the
// endgame table and no shelter term. In between, each product is truncated
// toward zero on its own (b8 with 3 units: -120/32 = -3 and -754/32 = -23,
// so -26; one division of the sum would give -27, flooring -28). A position
// with more units than a full set (after promotions) scores by the same
// formula.
TEST(EvalTables, KingBlendsAreTheTruncatedProducts) {
  InitEvalForTests();
  for (int f = 0; f < 64; ++f) {
    EXPECT_EQ(KingBlendTable[BLEND_UNITS][f], KingMidTable[f]) << f;
    EXPECT_EQ(KingBlendTable[0][f], KingEndTable[f]) << f;
  }
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(ShelterBlend[BLEND_UNITS][k], ShelterPenalty[k]) << k;
    EXPECT_EQ(ShelterBlend[0][k], 0) << k;
  }
  struct Case {
    int units;
    int index;  // a square, or a shelter defect count
    int expected;
  };
  const Case kingCases[] = {
      {16, A1, -25},  // -5 + -20
      {3, B8, -26},   // -3 + -23
      {5, D4, 27},    // -200/32 = -6, 1080/32 = 33
  };
  for (const Case& c : kingCases)
    EXPECT_EQ(KingBlendTable[c.units][c.index], c.expected) << c.units << " units, " << c.index;
  const Case shelterCases[] = {
      {16, 9, -50}, {3, 1, -1},  // -33/32, truncated toward zero
  };
  for (const Case& c : shelterCases)
    EXPECT_EQ(ShelterBlend[c.units][c.index], c.expected)
        << c.units << " units, " << c.index << " missing";
  // 37 units against 32: Black's king term is blended beyond the table.
  const int promoted = EvalFen("rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/QNBQKBNR w Kkq - 0 1");
  const int mirrored = EvalFen("qnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b Qkq - 0 1");
  EXPECT_EQ(promoted, mirrored);
}

// The FEN of a board given as 64 letters (A8 first, '.' for empty).
std::string FenOf(const std::string& squares, char side) {
  std::string fen;
  for (int r = 0; r < 8; ++r) {
    int empty = 0;
    for (int c = 0; c < 8; ++c) {
      const char p = squares[r * 8 + c];
      if (p == '.') {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += p;
    }
    if (empty) fen += char('0' + empty);
    if (r < 7) fen += '/';
  }
  return fen + ' ' + side + " - - 0 1";
}

// Black reads every White-view table flipped: each piece on each square,
// beside a few pawns and against a king that gives the shelter, passed-pawn
// and tropism terms something to measure, scores for its side exactly as
// the same piece of the other colour on the mirrored square.
TEST(EvalTables, EveryPieceOnEverySquareScoresTheSameForEitherColour) {
  InitEvalForTests();
  const std::string base =
      "......k."
      ".....ppp"
      "........"
      "........"
      "........"
      "........"
      "PP......"
      ".K......";
  int checked = 0;
  for (const char piece : std::string("PNBRQ")) {
    for (int f = 0; f < 64; ++f) {
      if (base[f] != '.') continue;
      const int rank = 8 - Row(f);
      if (piece == 'P' && (rank == 1 || rank == 8)) continue;
      std::string squares = base;
      squares[f] = piece;
      for (const char side : {'w', 'b'}) {
        Position pos = EvalPosition(FenOf(squares, side).c_str());
        if (pos.Impossibility()) continue;  // the piece gives check to the side not to move
        const int score = EvalFull(pos);
        pos.FlipColors();
        EXPECT_EQ(EvalFull(pos), score) << FenOf(squares, side);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 500);
}

}  // namespace

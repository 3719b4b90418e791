// The tables InitEvalTables derives from the weights, compared with their
// values written out in full. Integer division truncates toward zero, which
// shows in entries such as -20 / 3 = -6 and -240 / 7 = -34.
#include <gtest/gtest.h>

#include <vector>

#include "eval/eval_tables.h"
#include "eval_test_util.h"

namespace {

std::vector<int> Row(const int* table, int count) { return std::vector<int>(table, table + count); }

// Eight entries of a 64-square table starting at rank (8 = top row).
std::vector<int> RankOf(const int* table, int rank) { return Row(table + (8 - rank) * 8, 8); }

TEST(EvalTables, RampsByIndex) {
  InitEvalForTests();
  struct Case {
    const char* name;
    const int* table;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"KnightMobility", KnightMobility, {-20, -15, -10, -5, 0, 5, 10, 15, 20}},
      // 60 * 2/13 * (n - 6.5) in doubles, truncated: the ends are a hair
      // beyond -60 and 60 and still truncate to them.
      {"BishopMobility",
       BishopMobility,
       {-60, -50, -41, -32, -23, -13, -4, 4, 13, 23, 32, 41, 50, 60}},
      {"RookMobility",
       RookMobility,
       {-40, -34, -28, -22, -17, -11, -5, 0, 5, 11, 17, 22, 28, 34, 40}},
      // A distant queen earns nothing, never a penalty.
      {"QueenTropism", QueenTropism, {60, 51, 42, 34, 25, 17, 8, 0}},
      {"ShelterPenalty", ShelterPenalty, {0, -11, -22, -33, -44, -55, -66, -77, -88, -100}},
  };
  for (const Case& c : cases) EXPECT_EQ(Row(c.table, int(c.expected.size())), c.expected) << c.name;
}

TEST(EvalTables, PieceSquareTablesByRank) {
  InitEvalForTests();
  struct Case {
    const char* name;
    const int* table;
    int rank;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"PawnTable", PawnTable, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"PawnTable", PawnTable, 7, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"PawnTable", PawnTable, 6, {0, 0, 0, 10, 10, 0, 0, 0}},
      {"PawnTable", PawnTable, 5, {0, 0, 5, 10, 10, 5, 0, 0}},
      {"PawnTable", PawnTable, 4, {0, 0, 5, 10, 10, 5, 0, 0}},
      {"PawnTable", PawnTable, 3, {0, 0, 5, 5, 5, 5, 0, 0}},
      {"PawnTable", PawnTable, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"PawnTable", PawnTable, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
      // -30 / 3 = -10 on a8, -20 / 3 = -6 (not -7) on b8.
      {"KnightTable", KnightTable, 8, {-10, -6, -3, 0, 0, -3, -6, -10}},
      {"KnightTable", KnightTable, 7, {-6, -3, 0, 3, 3, 0, -3, -6}},
      {"KnightTable", KnightTable, 6, {-3, 0, 3, 6, 6, 3, 0, -3}},
      {"KnightTable", KnightTable, 5, {0, 3, 6, 10, 10, 6, 3, 0}},
      {"KnightTable", KnightTable, 4, {0, 3, 6, 10, 10, 6, 3, 0}},
      {"KnightTable", KnightTable, 3, {-3, 0, 3, 6, 6, 3, 0, -3}},
      {"KnightTable", KnightTable, 2, {-6, -3, 0, 3, 3, 0, -3, -6}},
      {"KnightTable", KnightTable, 1, {-10, -6, -3, 0, 0, -3, -6, -10}},
      {"KingMidTable", KingMidTable, 8, {-40, -40, -40, -40, -40, -40, -40, -40}},
      {"KingMidTable", KingMidTable, 3, {-40, -40, -40, -40, -40, -40, -40, -40}},
      {"KingMidTable", KingMidTable, 2, {-20, -20, -20, -20, -20, -20, -20, -20}},
      {"KingMidTable", KingMidTable, 1, {-10, 0, 0, -10, 0, -10, 0, -10}},
      // -80 / 3 = -26 on b8.
      {"KingEndTable", KingEndTable, 8, {-40, -26, -13, 0, 0, -13, -26, -40}},
      {"KingEndTable", KingEndTable, 7, {-26, -13, 0, 13, 13, 0, -13, -26}},
      {"KingEndTable", KingEndTable, 6, {-13, 0, 13, 26, 26, 13, 0, -13}},
      {"KingEndTable", KingEndTable, 5, {0, 13, 26, 40, 40, 26, 13, 0}},
      {"KingEndTable", KingEndTable, 4, {0, 13, 26, 40, 40, 26, 13, 0}},
      {"KingEndTable", KingEndTable, 3, {-13, 0, 13, 26, 26, 13, 0, -13}},
      {"KingEndTable", KingEndTable, 2, {-26, -13, 0, 13, 13, 0, -13, -26}},
      {"KingEndTable", KingEndTable, 1, {-40, -26, -13, 0, 0, -13, -26, -40}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RankOf(c.table, c.rank), c.expected) << c.name << " rank " << c.rank;

  // Middle-game king table is -40 on every square of ranks 3 to 8.
  for (int f = A8; f <= H3; ++f) EXPECT_EQ(KingMidTable[f], -40) << int(f);
  // Knights and bishops share the centre shape and the weight.
  for (int f = 0; f < 64; ++f) EXPECT_EQ(BishopTable[f], KnightTable[f]) << f;
}

// The blended king tables: g units of material weigh the middle-game table by
// g/32 and the endgame table by the rest, each product truncated toward zero
// on its own (b8 with 3 units: -120/32 = -3 and -754/32 = -23, so -26; one
// division of the sum would give -27, flooring -28). A position with more
// units than a full set (after promotions) scores by the same formula.
TEST(EvalTables, KingBlendsAreTheTruncatedProducts) {
  InitEvalForTests();
  struct Case {
    int units;
    int index;  // a square, or a shelter defect count
    int expected;
  };
  const Case kingCases[] = {
      {32, A1, -10},  // a full set: the middle-game table
      {0, B8, -26},   // bare kings: the endgame table
      {16, A1, -25},  // -5 + -20
      {3, B8, -26},   // -3 + -23
      {5, D4, 27},    // -200/32 = -6, 1080/32 = 33
  };
  for (const Case& c : kingCases)
    EXPECT_EQ(KingBlendTable[c.units][c.index], c.expected) << c.units << " units, " << c.index;
  const Case shelterCases[] = {
      {32, 5, -55},  // the full penalty
      {16, 9, -50},
      {3, 1, -1},  // -33/32, truncated toward zero
      {0, 9, 0},   // no material, no shelter term
  };
  for (const Case& c : shelterCases)
    EXPECT_EQ(ShelterBlend[c.units][c.index], c.expected)
        << c.units << " units, " << c.index << " missing";
  // 37 units against 32: Black's king term is blended beyond the table.
  const int promoted = EvalFen("rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/QNBQKBNR w Kkq - 0 1");
  const int mirrored = EvalFen("qnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b Qkq - 0 1");
  EXPECT_EQ(promoted, mirrored);
}

}  // namespace

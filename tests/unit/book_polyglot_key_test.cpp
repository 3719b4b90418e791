// The Polyglot key of a position: the format's published test keys, reached
// both from FEN text and by playing the moves, and the table of numbers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "book/polyglot_book.h"
#include "test_support.h"

namespace {

// The format's nine test positions with the moves that lead to each from the
// initial position.
struct KeyCase {
  const char* fen;
  const char* moves;
  U64 key;
};
const KeyCase KEY_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 0x463b96181691fc9cULL},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e2e4", 0x823c9b50fd114196ULL},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e2e4 d7d5",
     0x0756b94461c50fb0ULL},
    {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "e2e4 d7d5 e4e5",
     0x662fafb965db29d4ULL},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e2e4 d7d5 e4e5 f7f5",
     0x22a48b5a8e47ff78ULL},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", "e2e4 d7d5 e4e5 f7f5 e1e2",
     0x652a607ca3f242c1ULL},
    {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", "e2e4 d7d5 e4e5 f7f5 e1e2 e8f7",
     0x00fdd303c946bdd9ULL},
    {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", "a2a4 b7b5 h2h4 b5b4 c2c4",
     0x3c8123ea7b067637ULL},
    {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
     "a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560ULL},
};

void PlayAll(Position& pos, const std::string& moves) {
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    Move mv = FindMove(pos, word.c_str());
    ASSERT_NE(mv, 0u) << word;
    ASSERT_TRUE(pos.PlayGameMove(mv)) << word;
  }
}

}  // namespace

TEST(PolyglotKey, TestKeysFromFen) {
  for (const KeyCase& c : KEY_CASES) {
    Position pos = PositionFromFen(c.fen);
    EXPECT_EQ(PolyglotKey(pos), c.key) << c.fen;
  }
}

// After a double push the engine keeps the en-passant square whether or not
// a pawn can take (after e2e4, d7d5 and the first c2c4 no pawn can); the key
// counts it only when one can (after f7f5, and after c2c4 of the second line).
TEST(PolyglotKey, TestKeysByPlayingTheMoves) {
  for (const KeyCase& c : KEY_CASES) {
    Position pos = PositionFromFen(START_FEN);
    PlayAll(pos, c.moves);
    EXPECT_EQ(PolyglotKey(pos), c.key) << c.fen << " after " << c.moves;
  }
}

// An en-passant square written in the FEN counts only with a pawn beside the
// advanced one, whatever the FEN says; the capture's legality does not matter.
TEST(PolyglotKey, EnPassantFileOnlyWithACapturingPawnBeside) {
  struct Case {
    const char* withSquare;
    const char* without;
    int file;  // the file whose number the key takes in, -1 for none
  };
  const Case cases[] = {
      // Black pawn on d4 beside the white pawn just arrived on e4.
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", 4},
      // The black pawn is on d5, not beside it.
      {"4k3/8/8/3p4/4P3/8/8/4K3 b - e3 0 1", "4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", -1},
      // A white pawn beside is not of the side to move.
      {"4k3/8/8/8/3PP3/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3PP3/8/8/4K3 b - - 0 1", -1},
      // Beside, but the capture would leave the king in check along the rank.
      {"8/8/8/8/k2pP2Q/8/8/4K3 b - e3 0 1", "8/8/8/8/k2pP2Q/8/8/4K3 b - - 0 1", 4},
      // Edge files: a white pawn on b5 beside the black pawn just on a5.
      {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", "4k3/8/8/pP6/8/8/8/4K3 w - - 0 1", 0},
  };
  for (const Case& c : cases) {
    const U64 with = PolyglotKey(PositionFromFen(c.withSquare));
    const U64 without = PolyglotKey(PositionFromFen(c.without));
    if (c.file >= 0) {
      EXPECT_EQ(with ^ without, POLYGLOT_RANDOM[POLYGLOT_EN_PASSANT_INDEX + c.file])
          << c.withSquare;
    } else {
      EXPECT_EQ(with, without) << c.withSquare;
    }
  }
}

// Two order-sensitive sums over the 781 numbers, taken from the format's list
// (one hexadecimal number a line): a number mistyped, left out or moved
// changes them.
TEST(PolyglotKey, TableMatchesTheFormatsList) {
  U64 weighted = 0, folded = 0;
  for (int i = 0; i < POLYGLOT_RANDOM_COUNT; ++i) {
    weighted += U64(i + 1) * POLYGLOT_RANDOM[i];
    folded ^= POLYGLOT_RANDOM[i];
  }
  EXPECT_EQ(weighted, 0x9ed769c526b32c64ULL);
  EXPECT_EQ(folded, 0xeaa4dc0dd06542b6ULL);
  EXPECT_EQ(POLYGLOT_RANDOM[0], 0x9D39247E33776D41ULL);
  EXPECT_EQ(POLYGLOT_RANDOM[POLYGLOT_RANDOM_COUNT - 1], 0xF8D626AAAF278509ULL);
}

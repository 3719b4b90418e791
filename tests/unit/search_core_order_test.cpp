// Static exchange evaluation, ordering values and the selection step.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "search_core_fixture.h"

namespace {

TEST(StaticExchange, ExamplesOfCapturesPromotionsAndQuietMoves) {
  struct Case {
    const char* fen;
    Move move;
    int see;
    const char* what;
  } cases[] = {
      {"4k3/8/4p3/3q4/4P3/8/8/4K3 w - - 0 1", MakeMoveValue(E4, D5, WPAWN, BQUEEN), 1100,
       "pawn takes a queen defended by a pawn"},
      {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", MakeMoveValue(D1, D5, WQUEEN, BPAWN), -1100,
       "queen takes a pawn defended by a pawn"},
      {"3rk3/8/3p4/8/8/8/3R4/3RK3 w - - 0 1", MakeMoveValue(D2, D6, WROOK, BPAWN), 100,
       "second rook joins through the x-ray"},
      {"3rk3/8/3p4/8/8/8/3R4/4K3 w - - 0 1", MakeMoveValue(D2, D6, WROOK, BPAWN), -500,
       "lone rook takes a defended pawn"},
      {"7k/P7/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(A7, A8, WPAWN, NOPIECE, WQUEEN), 1100,
       "promotion on an undefended square"},
      {"7r/P7/8/8/8/8/k7/4K3 w - - 0 1", MakeMoveValue(A7, A8, WPAWN, NOPIECE, WQUEEN), -100,
       "promotion on a square defended by a rook"},
      {"r6k/1P6/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(B7, A8, WPAWN, BROOK, WQUEEN), 1700,
       "capturing promotion, undefended"},
      {"4k3/8/8/2p5/8/8/4N3/4K3 w - - 0 1", MakeMoveValue(E2, D4, WKNIGHT), -400,
       "quiet move onto a square a pawn attacks"},
      {"4k3/8/8/2p5/8/8/4N3/4K3 w - - 0 1", MakeMoveValue(E2, G3, WKNIGHT), 0, "safe quiet move"},
      {"4k3/8/8/8/8/2p5/3p4/4K3 w - - 0 1", MakeMoveValue(E1, D2, WKING, BPAWN), -19900,
       "king captures onto a defended square"},
      {"4k3/8/8/3p4/2N1N3/8/8/4K3 b - - 0 1", MakeMoveValue(D5, E4, BPAWN, WKNIGHT), 400,
       "black pawn takes a knight defended by a knight"},
  };
  InitSearchTables();
  for (const Case& c : cases) {
    Position pos;
    ASSERT_TRUE(pos.ReadFEN(c.fen)) << c.fen;
    const Position before = pos;
    EXPECT_EQ(SEE(pos, c.move), c.see) << c.what;
    EXPECT_EQ(std::memcmp(&before, &pos, sizeof(Position)), 0) << "board changed: " << c.what;
  }
}

TEST(StaticExchange, EqualAttackersCaptureInPopLsbOrder) {
  // After Nxd5 both black rooks, d4 and a5, can recapture. PopLSB meets d4
  // first, and its leaving uncovers White's rook on d1, so White recaptures
  // with the rook and keeps the queen for last: +100. Had a5 gone first,
  // White's queen would have had to recapture and be lost: -300.
  const Position pos = PositionFromFen("4k3/8/8/r2p4/3r4/2N2Q2/8/3RK3 w - - 0 1");
  EXPECT_EQ(SEE(pos, MakeMoveValue(C3, D5, WKNIGHT, BPAWN)), 100);
}

// clang-format off
const int REFERENCE_VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 20000, 20000};
// clang-format on

// The exchange as a plain recursion: every step looks up the attackers of
// the square for the occupancy left and takes the least valuable one, the
// first met in PopLSB order among equals.
int ReferenceExchange(const Position& pos, FLD sq, COLOR side, int balance, int victim,
                      U64 occupied) {
  U64 attackers = pos.AttacksTo(sq, side, occupied) & occupied;
  if (!attackers) return balance;
  int lowest = 1 << 30;
  FLD from = NOFLD;
  while (attackers) {
    const FLD f = PopLSB(attackers);
    if (REFERENCE_VALUE[pos.m_board[f]] < lowest) {
      lowest = REFERENCE_VALUE[pos.m_board[f]];
      from = f;
    }
  }
  const int r = ReferenceExchange(pos, sq, COLOR(side ^ 1), -balance - victim, lowest,
                                  occupied & ~SquareBit(from));
  return balance > -r ? balance : -r;
}

int ReferenceSee(const Position& pos, Move m) {
  const PIECE promotion = Promotion(m);
  const int* value = REFERENCE_VALUE;
  const int gain = value[Captured(m)] + (promotion ? value[promotion] - value[WPAWN] : 0);
  const int victim = promotion ? value[promotion] : value[Piece(m)];
  return -ReferenceExchange(pos, To(m), COLOR(ColorOf(Piece(m)) ^ 1), -gain, victim,
                            pos.Occupied() & ~SquareBit(From(m)));
}

// Every move of every position of the perft and bench suites and of the
// positions one move further: exchanges with x-rays, pins ignored, kings in
// the chain, equal attackers, promotions and en passant.
class StaticExchangeSuite : public testing::TestWithParam<const char*> {};

TEST_P(StaticExchangeSuite, AgreesWithThePlainRecursion) {
  InitSearchTables();
  std::ifstream file(std::string(VELTA_TEST_DATA) + "/" + GetParam());
  ASSERT_TRUE(file.good()) << GetParam();
  std::string line;
  int moves = 0;
  MoveList list, replies;
  while (std::getline(file, line)) {
    Position pos;
    if (!pos.ReadFEN(line.substr(0, line.find(';')).c_str())) continue;
    pos.GenerateAll(list);
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.entries[i].move;
      ASSERT_EQ(SEE(pos, m), ReferenceSee(pos, m)) << line << " " << MoveText(m);
      ++moves;
      if (!pos.MakeMove(m)) continue;
      pos.GenerateAll(replies);
      for (int j = 0; j < replies.count; ++j) {
        const Move r = replies.entries[j].move;
        ASSERT_EQ(SEE(pos, r), ReferenceSee(pos, r))
            << line << " " << MoveText(m) << " " << MoveText(r);
        ++moves;
      }
      pos.UndoMove();
    }
  }
  EXPECT_GT(moves, 20000);
}

INSTANTIATE_TEST_SUITE_P(Suites, StaticExchangeSuite, testing::Values("perft.epd", "bench.epd"));

class MoveOrderTest : public testing::Test {
 protected:
  // White: Ke1 Qd1 Ng1 Pe4; Black: Ke8 Pd5 Pe6.
  void SetUp() override { PrepareSearch("4k3/8/4p3/3p4/4P3/8/8/3QK1N1 w - - 0 1"); }

  Move Find(const char* text) {
    const Move m = ParseMove(text, Worker().m_pos);
    EXPECT_NE(m, 0u) << text;
    return m;
  }
  static int ValueOf(const MoveList& list, Move m) {
    for (int i = 0; i < list.count; ++i)
      if (list.entries[i].move == m) return list.entries[i].value;
    ADD_FAILURE() << "move not in list";
    return 0;
  }
};

TEST_F(MoveOrderTest, OrderingClassesAndTheirSelection) {
  SearchWorker& w = Worker();
  const int ply = 3;
  const Move hash = Find("g1f3");
  const Move winning = Find("e4d5");  // pawn takes pawn: SEE +100
  const Move losing = Find("d1d5");   // queen takes pawn: SEE -1000
  const Move mateKiller = Find("g1h3");
  const Move killer = Find("d1d2");
  const Move historic = Find("d1d3");
  w.m_mateKillers[ply] = mateKiller;
  w.m_killers[ply] = killer;
  // Tried at depths 6 and 5, succeeded once at depth 6.
  w.m_histTry[WQUEEN][D3] = 6 + 5;
  w.m_histSuccess[WQUEEN][D3] = 6;

  MoveList list;
  w.m_pos.GenerateAll(list);
  ScoreMoves(w, list, hash, ply);
  EXPECT_EQ(ValueOf(list, hash), 1 << 30);
  EXPECT_EQ(ValueOf(list, winning), (1 << 29) + 100);
  EXPECT_EQ(ValueOf(list, losing), (1 << 29) - 1000);
  EXPECT_EQ(ValueOf(list, mateKiller), 3 << 27);
  EXPECT_EQ(ValueOf(list, killer), 1 << 28);
  EXPECT_EQ(ValueOf(list, historic), 54);
  EXPECT_EQ(ValueOf(list, Find("e1f1")), 0);

  const Move expected[] = {hash, winning, losing, mateKiller, killer, historic};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(MoveText(SelectMove(list, i)), MoveText(expected[i])) << "pick " << i;
  for (int i = 6; i < list.count; ++i) {
    SelectMove(list, i);
    EXPECT_EQ(list.entries[i].value, 0) << MoveText(list.entries[i].move);
  }

  // Killers belong to their ply: at another ply the same moves are quiet.
  w.m_pos.GenerateAll(list);
  ScoreMoves(w, list, 0, ply + 1);
  EXPECT_EQ(ValueOf(list, mateKiller), 0);
  EXPECT_EQ(ValueOf(list, killer), 0);
  EXPECT_EQ(ValueOf(list, hash), 0);
}

TEST_F(MoveOrderTest, HashMoveOutranksEvenACapture) {
  SearchWorker& w = Worker();
  const Move losing = Find("d1d5");
  w.m_killers[0] = losing;  // a capture never takes a killer's value
  MoveList list;
  w.m_pos.GenerateAll(list);
  ScoreMoves(w, list, 0, 0);
  EXPECT_EQ(ValueOf(list, losing), (1 << 29) - 1000);
  ScoreMoves(w, list, losing, 0);
  EXPECT_EQ(ValueOf(list, losing), 1 << 30);
}

TEST_F(MoveOrderTest, ClearingEmptiesHistoryAndKillers) {
  SearchWorker& w = Worker();
  w.m_histTry[WQUEEN][D3] = 11;
  w.m_histSuccess[WQUEEN][D3] = 6;
  w.m_killers[5] = 77;
  w.m_mateKillers[63] = 78;
  ClearHistory(w);
  ClearKillers(w);
  EXPECT_EQ(w.m_histTry[WQUEEN][D3], 0);
  EXPECT_EQ(w.m_histSuccess[WQUEEN][D3], 0);
  EXPECT_EQ(w.m_killers[5], 0u);
  EXPECT_EQ(w.m_mateKillers[63], 0u);
}

TEST(SelectMove, SwapsEachBetterEntryInPlaceWhichIsNotStable) {
  // Values a=1, b=2, c=2, d=3. Picking index 0 swaps b in, then d, leaving
  // c ahead of b: the order is d, c, b, a (a stable selection gives d, b, c, a).
  MoveList list;
  const int values[] = {1, 2, 2, 3};
  for (int i = 0; i < 4; ++i) {
    list.Add(Move(100 + i));
    list.entries[i].value = values[i];
  }
  std::vector<Move> picked;
  for (int i = 0; i < list.count; ++i) picked.push_back(SelectMove(list, i));
  EXPECT_EQ(picked, (std::vector<Move>{103, 102, 101, 100}));
}

}  // namespace

// The error model of the weakest levels: its parameters by level, and the
// moves that every level must still find (a mate in one, a hanging queen
// taken back, the mate with king and rook or queen against a bare king),
// played as the engine plays them: a search of a few hundred nodes, the node
// budget of the 1200 rate on a short clock, then the model's choice.
#include <gtest/gtest.h>

#include "search/error_model.h"
#include "search_core_fixture.h"

namespace {

// About what the 1200 node rate (1124 per second) searches in half a second.
const U64 LEVEL_NODES = 600;
// The defending side searches more, so that it defends well.
const U64 DEFENDER_NODES = 4000;

// The levels that the model weakens, and 1200, where it is off.
const int LEVELS[] = {600, 700, 800, 900, 1000, 1100, 1200};

// A thinking search of the game position within a node budget; returns the
// move the level plays there.
Move PlayAtLevel(const Position& game, int elo, U64 nodes) {
  SearchEngine& engine = TestEngine();
  SearchLimits& limits = engine.m_shared.m_limits;
  limits = SearchLimits();
  limits.hardLimit = limits.softLimit = 0;
  limits.nodeLimit = nodes;
  StartSearch(engine, game, THINK_POLICY, SearchHooks());
  RunSearch(engine, THINK_POLICY);
  SearchWorker& main = MainWorker(engine);
  const Move best = main.m_bestPV.First();
  if (elo >= NODE_RATE_ELO_FLOOR) return best;
  return ChooseWeakMove(main.m_pos, main.m_pawnCache, best, elo);
}

Position FromFen(const char* fen, std::initializer_list<const char*> moves = {}) {
  TestEngine();  // the tables (the keys among them) before any position is read
  Position pos;
  EXPECT_TRUE(pos.ReadFEN(fen)) << fen;
  for (const char* text : moves) {
    const Move m = ParseMove(text, pos);
    EXPECT_NE(m, 0u) << text;
    pos.PlayGameMove(m);
  }
  return pos;
}

}  // namespace

TEST(ErrorModel, WeakensMoreAsTheLevelFallsAndNotAtTheNodeRateLevels) {
  ErrorModelParams last = ErrorModelAt(WEAKEST_ELO);
  EXPECT_GT(last.noiseCp, 0);
  EXPECT_GT(last.blindPercent, 0);
  EXPECT_GT(last.secondPercent, 0);
  for (int elo = WEAKEST_ELO + 50; elo <= NODE_RATE_ELO_FLOOR; elo += 50) {
    const ErrorModelParams p = ErrorModelAt(elo);
    EXPECT_LE(p.noiseCp, last.noiseCp) << elo;
    EXPECT_LE(p.blindPercent, last.blindPercent) << elo;
    EXPECT_LE(p.secondPercent, last.secondPercent) << elo;
    last = p;
  }
  for (int elo : {NODE_RATE_ELO_FLOOR, 1800, 2400}) {
    const ErrorModelParams p = ErrorModelAt(elo);
    EXPECT_EQ(p.noiseCp + p.blindPercent + p.secondPercent, 0) << elo;
  }
  // Below the weakest level the weakest level's errors, no more.
  EXPECT_EQ(ErrorModelAt(0).noiseCp, ErrorModelAt(WEAKEST_ELO).noiseCp);
}

bool Mates(Position pos, Move m) {
  if (m == 0 || !pos.PlayGameMove(m)) return false;
  return pos.KingInCheck() && !pos.HasLegalMove();
}

// Each position many times over, so that the model's draws go different ways.
// An empty expected move means any mate.
TEST(ErrorModel, EveryLevelMatesInOneAndTakesBack) {
  struct Case {
    const char* what;
    const char* fen;
    std::initializer_list<const char*> moves;  // played before the level moves
    const char* expected;
  };
  const Case cases[] = {
      {"back-rank mate", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {}, ""},
      {"queen mate beside the king", "7k/8/6KQ/8/8/8/8/8 w - - 0 1", {}, ""},
      {"smothered mate, a queen to take instead",
       "6rk/6pp/8/6N1/8/8/1q4PP/6K1 w - - 0 1",
       {},
       "g5f7"},
      {"mate with the queen attacked", "k7/2K5/8/8/8/8/5q2/1Q6 w - - 0 1", {}, ""},
      {"queen takes a knight and is taken back",
       "4k3/8/8/3q4/3N4/4P3/8/4K3 b - - 0 1",
       {"d5d4"},
       "e3d4"},
      {"bishop takes a knight and is taken back",
       "4k3/8/8/2b5/3N4/4P3/8/4K3 b - - 0 1",
       {"c5d4"},
       "e3d4"},
      {"queen takes a pawn and is taken back",
       "r1b1kbnr/pppp1ppp/2n5/4p1q1/4P3/3P1N2/PPP2PPP/RNBQKB1R b KQkq - 0 1",
       {"g5g2"},
       "f1g2"},
  };
  for (const Case& c : cases) {
    const Position game = FromFen(c.fen, c.moves);
    for (int elo : LEVELS) {
      for (int run = 0; run < 12; ++run) {
        SeedErrorModel();
        g_errorModelState += uint32_t(run) * 7919u;
        const Move m = PlayAtLevel(game, elo, LEVEL_NODES);
        if (*c.expected)
          EXPECT_EQ(MoveText(m), c.expected) << c.what << ", level " << elo << ", run " << run;
        else
          EXPECT_TRUE(Mates(game, m)) << c.what << ": " << MoveText(m) << ", level " << elo;
      }
    }
  }
}

// Fifty moves of the level against a defence that searches more.
TEST(ErrorModel, EveryLevelMatesWithARookOrAQueenAgainstABareKing) {
  const char* const starts[] = {
      "8/8/3k4/8/8/8/8/R3K3 w - - 0 1",
      "8/8/8/4k3/8/8/1R6/6K1 w - - 0 1",
      "8/8/2k5/8/8/8/8/3QK3 w - - 0 1",
  };
  for (const char* fen : starts) {
    for (int elo : LEVELS) {
      SeedErrorModel();
      Position game = FromFen(fen);
      bool mated = false;
      for (int ply = 0; ply < 100 && !mated; ++ply) {
        const bool attacker = ply % 2 == 0;
        const Move m =
            PlayAtLevel(game, attacker ? elo : 2400, attacker ? LEVEL_NODES : DEFENDER_NODES);
        ASSERT_NE(m, 0u) << fen << ", level " << elo << ", ply " << ply;
        ASSERT_TRUE(game.PlayGameMove(m));
        const bool canMove = game.HasLegalMove();
        mated = !canMove && game.KingInCheck();
        if (!mated) {
          ASSERT_TRUE(canMove) << "stalemate: " << fen << ", level " << elo;
        }
      }
      EXPECT_TRUE(mated) << fen << ", level " << elo;
    }
  }
}

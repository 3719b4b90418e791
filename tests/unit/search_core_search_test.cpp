// Root, alpha-beta and quiescence searches: mates, draws below the root,
// MultiPV records, the transposition-table stores and the quiescence rules.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "search_core_fixture.h"
#include "shell/shell.h"
#include "shell/think.h"

namespace {

const int FULL = INFINITY_SCORE;
// White mates in one with Ra8 (or, with the a8 rook of Black, Rxa8).
const char* const BACK_RANK = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char* const MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
const char* const STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

// Plays the line on a copy of the search position and tells whether it ends
// in checkmate.
bool LineEndsInMate(const PVLine& line) {
  Position pos = Worker().m_pos;
  for (int i = 0; i < line.length; ++i)
    if (!pos.MakeMove(line.moves[i])) return false;
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    if (pos.MakeMove(list.entries[i].move)) return false;
  }
  return pos.KingInCheck();
}

// The node's check answer, kept in the position's record, walked three plies
// deep with null moves between: asked before the moves of a level are made
// (as the search does), it must still agree with a fresh test after every
// make and take-back below it.
int CheckWalk(Position& pos, int depth, bool nullAllowed) {
  const bool inCheck = pos.InCheck();
  EXPECT_EQ(inCheck, pos.KingInCheck());
  if (depth == 0) return 1;
  int nodes = 1;
  if (nullAllowed && !inCheck) {
    pos.MakeNull();
    nodes += CheckWalk(pos, depth - 1, false);
    pos.UndoNull();
    EXPECT_EQ(pos.InCheck(), pos.KingInCheck());
  }
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count; ++i) {
    if (!pos.MakeMove(list.entries[i].move)) continue;
    nodes += CheckWalk(pos, depth - 1, true);
    pos.UndoMove();
    EXPECT_EQ(pos.InCheck(), inCheck);
  }
  return nodes;
}

TEST(NodeChecks, KeptCheckAnswerFollowsMakeUndoAndNullMoves) {
  InitSearchTables();
  for (const char* fen :
       {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"}) {
    Position pos;
    ASSERT_TRUE(pos.ReadFEN(fen));
    EXPECT_GT(CheckWalk(pos, 3, true), 1000) << fen;
  }
}

// The key the move loop prefetches for is the key after the move for every
// move but promotions, en passant and moves that change the castling rights.
TEST(NodeChecks, PrefetchKeyIsTheKeyAfterOrdinaryMoves) {
  InitSearchTables();
  std::ifstream file(VELTA_TEST_DATA "/perft.epd");
  ASSERT_TRUE(file.good());
  std::string line;
  int exact = 0;
  while (std::getline(file, line)) {
    Position pos;
    if (!pos.ReadFEN(line.substr(0, line.find(';')).c_str())) continue;
    MoveList list;
    pos.GenerateAll(list);
    for (int i = 0; i < list.count; ++i) {
      const Move m = list.entries[i].move;
      const U64 predicted = KeyAfterMove(pos, m);
      const uint8_t rights = pos.m_castleFlags;
      const bool enPassant = KindOf(Piece(m)) == PAWN && To(m) == pos.m_epSquare;
      if (!pos.MakeMove(m)) continue;
      if (!Promotion(m) && !enPassant && pos.m_castleFlags == rights) {
        EXPECT_EQ(predicted, pos.PositionKey()) << line << " " << MoveText(m);
        ++exact;
      }
      pos.UndoMove();
    }
  }
  EXPECT_GT(exact, 1000);
}

int LegalMoveCount(Position pos) {
  MoveList list;
  pos.GenerateAll(list);
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    if (pos.MakeMove(list.entries[i].move)) {
      pos.UndoMove();
      ++legal;
    }
  }
  return legal;
}

// The root search reports through the shell's hooks, which read the
// protocol; it is put back after every test.
class RootSearch : public testing::Test {
 protected:
  void SetUp() override { m_savedProtocol = g_protocol; }
  void TearDown() override { g_protocol = m_savedProtocol; }
  int m_savedProtocol = CONSOLE;
};

TEST_F(RootSearch, FindsMatesWithExactScores) {
  // Searched depth by depth, as the thinking loop does.
  struct Case {
    const char* fen;
    int depth, score, length;
  } cases[] = {
      {BACK_RANK, 1, 32767, 1},
      {BACK_RANK, 3, 32767, 1},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1, 32767, 1},
      {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 3, 32765, 3},  // Rb7 (or Ra7), Kg8, mate
      {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 5, 32765, 3},
  };
  for (const Case& c : cases) {
    PrepareSearch(c.fen);
    int score = 0;
    for (int depth = 1; depth <= c.depth; ++depth) score = SearchRoot(Worker(), -FULL, FULL, depth);
    EXPECT_EQ(score, c.score) << c.fen << " depth " << c.depth;
    EXPECT_EQ(Worker().m_PV[0].length, c.length) << c.fen << " depth " << c.depth;
    EXPECT_TRUE(LineEndsInMate(Worker().m_PV[0])) << c.fen << " depth " << c.depth;
  }
}

TEST_F(RootSearch, MateInTwoAtDepthThreeFromAnEmptyTable) {
  PrepareSearch("7k/8/8/8/8/8/R7/1R4K1 w - - 0 1");
  EXPECT_EQ(SearchRoot(Worker(), -FULL, FULL, 3), 32765);
}

TEST_F(RootSearch, RootWithoutLegalMovesStoresMoveZero) {
  struct Case {
    const char* fen;
    int score;
  } cases[] = {{MATED, -32768}, {STALEMATE, 0}};
  for (const Case& c : cases) {
    PrepareSearch(c.fen);
    EXPECT_EQ(SearchRoot(Worker(), -FULL, FULL, 2), c.score) << c.fen;
    EXPECT_TRUE(Worker().m_PV[0].Empty());
    HashHit e;
    ASSERT_TRUE(ProbeHere(e));
    EXPECT_EQ(e.move, 0u);
    EXPECT_EQ(e.score, c.score);
    EXPECT_EQ(e.flags & 0xF0, HASH_ALPHA);
  }
}

TEST_F(RootSearch, StoresItsResultAndSearchesTheHashMoveFirst) {
  PrepareSearch(BACK_RANK);
  ASSERT_EQ(SearchRoot(Worker(), -FULL, FULL, 1), 32767);
  HashHit e;
  ASSERT_TRUE(ProbeHere(e));
  EXPECT_EQ(MoveText(e.move), "a1a8");
  EXPECT_EQ(e.score, 32767);
  EXPECT_EQ(e.depth, 1);
  EXPECT_EQ(e.flags & 0xF0, HASH_EXACT);

  // Any stored move goes first, whatever its depth and bound.
  ClearHash(Shared().m_table);
  const Move kingMove = ParseMove("g1h1", Worker().m_pos);
  RecordHere(kingMove, -1, 0, HASH_ALPHA, 0);
  SearchRoot(Worker(), -FULL, FULL, 1);
  EXPECT_EQ(MoveText(Shared().m_multiPVLines[0].line.First()), "g1h1");
}

TEST_F(RootSearch, KeepsOneRecordPerLegalRootMove) {
  PrepareSearch(BACK_RANK);
  Shared().m_multiPV = 3;
  ASSERT_EQ(SearchRoot(Worker(), -FULL, FULL, 2), 32767);
  const int legal = LegalMoveCount(Worker().m_pos);
  ASSERT_EQ(legal, 17);
  int mates = 0;
  for (int k = 0; k < legal; ++k) {
    const MultiPVRecord& r = Shared().m_multiPVLines[k];
    EXPECT_FALSE(r.line.Empty()) << k;
    EXPECT_GT(r.score, -FULL) << k;
    if (r.score == 32767) {
      ++mates;
      EXPECT_EQ(MoveText(r.line.First()), "a1a8");
    }
  }
  EXPECT_EQ(mates, 1);
  EXPECT_TRUE(Shared().m_multiPVLines[legal].line.Empty());
  EXPECT_EQ(Shared().m_multiPVLines[legal].score, -FULL);
}

// Behind a mate the other lines are searched in windows of their own: the
// best of them show exact scores of their own, not the mate less the margin.
// A move that fails below its window says its score is only a bound.
TEST_F(RootSearch, LinesBehindAMateGetScoresOfTheirOwnAndBoundsSaySo) {
  PrepareSearch(BACK_RANK);
  Shared().m_multiPV = 3;
  ASSERT_EQ(SearchRoot(Worker(), -FULL, FULL, 3), 32767);
  const int legal = LegalMoveCount(Worker().m_pos);
  std::vector<const MultiPVRecord*> records;
  for (int k = 0; k < legal; ++k) records.push_back(&Shared().m_multiPVLines[k]);
  std::stable_sort(
      records.begin(), records.end(),
      [](const MultiPVRecord* a, const MultiPVRecord* b) { return a->score > b->score; });
  EXPECT_EQ(MoveText(records[0]->line.First()), "a1a8");
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(records[k]->bound, BOUND_EXACT) << k;
    EXPECT_GT(records[k]->score, -1000) << k;
    EXPECT_LT(records[k]->score, 1000) << k;
  }

  // A window far above every move: each fails low, an upper bound.
  PrepareSearch(START_FEN);
  Shared().m_multiPV = 3;
  EXPECT_EQ(SearchRoot(Worker(), 1300, 1400, 2), 1300);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(Shared().m_multiPVLines[k].bound, BOUND_UPPER) << k;
    EXPECT_LE(Shared().m_multiPVLines[k].score, 1300 - 1200) << k;
  }
  // The full window: exact scores.
  EXPECT_LT(SearchRoot(Worker(), -FULL, FULL, 2), 100);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(Shared().m_multiPVLines[k].bound, BOUND_EXACT) << k;
}

TEST_F(RootSearch, StoppedSearchKeepsNothing) {
  PrepareSearch(BACK_RANK);
  Shared().Stop();
  EXPECT_EQ(SearchRoot(Worker(), -FULL, FULL, 3), -FULL);
  EXPECT_TRUE(Worker().m_PV[0].Empty());
  HashHit e;
  EXPECT_FALSE(ProbeHere(e));
}

TEST_F(RootSearch, ReportsTheCurrentMoveToUciAfterTheFirstSecond) {
  struct Case {
    int protocol;
    int64_t elapsedMs;
    bool reports;
  } cases[] = {{UCI, 0, false}, {UCI, 1001, true}, {XBOARD, 5000, false}, {CONSOLE, 5000, false}};
  for (const Case& c : cases) {
    PrepareSearch(BACK_RANK);
    // The hooks the shell searches with; no input is read here.
    Shared().m_hooks = ReportingHooks();
    Shared().m_hooks.m_poll = nullptr;
    Shared().m_startTime = NowMs() - c.elapsedMs;
    g_protocol = c.protocol;
    testing::internal::CaptureStdout();
    SearchRoot(Worker(), -FULL, FULL, 1);
    fflush(stdout);
    const std::string text = testing::internal::GetCapturedStdout();
    if (!c.reports) {
      EXPECT_EQ(text, "") << c.protocol << " after " << c.elapsedMs;
      continue;
    }
    // One line per legal root move, numbered in search order.
    EXPECT_EQ(text.rfind("info currmove ", 0), 0u) << text;
    EXPECT_NE(text.find(" currmovenumber 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("info currmove a1a8 currmovenumber "), std::string::npos) << text;
    int lines = 0;
    for (char ch : text) lines += ch == '\n';
    EXPECT_EQ(lines, LegalMoveCount(Worker().m_pos)) << text;
  }
}

// A helper worker searches the same root into the shared table but keeps its
// line to itself: no MultiPV records, no root-move reports.
TEST_F(RootSearch, HelperKeepsItsLineAndLeavesTheSharedRecordsAlone) {
  PrepareSearch(BACK_RANK);
  static SearchWorker* helper = new SearchWorker;
  helper->m_shared = &Shared();
  helper->m_id = 1;
  helper->m_pos = Worker().m_pos;
  helper->m_nodes = 0;
  ClearHistory(*helper);
  ClearKillers(*helper);
  for (MultiPVRecord& r : Shared().m_multiPVLines) {
    r.line.Clear();
    r.score = 123;
  }
  Shared().m_multiPV = 3;
  static int reports = 0;
  reports = 0;
  Shared().m_hooks.m_rootMove = [](SearchWorker&, Move, int) { ++reports; };

  EXPECT_EQ(SearchRoot(*helper, -FULL, FULL, 2), 32767);
  EXPECT_EQ(MoveText(helper->m_PV[0].First()), "a1a8");
  EXPECT_GT(helper->m_nodes, 1u);
  EXPECT_EQ(Worker().m_nodes, 0u);
  EXPECT_EQ(reports, 0);
  for (const MultiPVRecord& r : Shared().m_multiPVLines) {
    EXPECT_TRUE(r.line.Empty());
    EXPECT_EQ(r.score, 123);
  }
  HashHit e;
  ASSERT_TRUE(ProbeHere(e));
  EXPECT_EQ(MoveText(e.move), "a1a8");

  // The main worker on the same root reports every legal move.
  SearchRoot(Worker(), -FULL, FULL, 2);
  EXPECT_EQ(reports, LegalMoveCount(Worker().m_pos));
}

TEST_F(RootSearch, NodeCountsRepeatExactly) {
  U64 nodes[2];
  int scores[2];
  for (int run = 0; run < 2; ++run) {
    PrepareSearch("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    Shared().m_table.m_age = 0;
    int s = 0;
    for (int depth = 1; depth <= 5; ++depth) s = SearchRoot(Worker(), -FULL, FULL, depth);
    nodes[run] = Worker().m_nodes;
    scores[run] = s;
  }
  EXPECT_EQ(nodes[0], nodes[1]);
  EXPECT_EQ(scores[0], scores[1]);
}

// --- Below the root ----------------------------------------------------------

enum History { NONE, REPEAT, REPEAT_PAST_NULL };

TEST(AlphaBeta, MatesAndDrawsBelowTheRoot) {
  struct Case {
    const char* fen;
    History history;
    int ply, depth, score;
    const char* what;
  } cases[] = {
      {BACK_RANK, NONE, 1, 2, 32766, "mate in one, found at ply 1"},
      {BACK_RANK, REPEAT, 1, 2, 0, "the position occurred once before"},
      {BACK_RANK, REPEAT_PAST_NULL, 1, 2, 32766, "the earlier occurrence lies behind a null move"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", NONE, 1, 2, 32766, "fifty-move counter at 99"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", NONE, 1, 2, 0, "fifty-move counter at 100"},
      {MATED, NONE, 1, 2, -32767, "mated at ply 1"},
      {MATED, NONE, 3, 0, -32765, "mated at ply 3, at the horizon"},
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", NONE, 1, 2, -32767, "mated with the counter at 100"},
      {STALEMATE, NONE, 1, 2, 0, "stalemate"},
      {BACK_RANK, NONE, 64, 2, 0, "ply limit"},
  };
  for (const Case& c : cases) {
    PrepareSearch(c.fen);
    Position& pos = Worker().m_pos;
    if (c.history == REPEAT) {
      PlayMoves({"g1h1", "g8h8", "h1g1", "h8g8"});
    } else if (c.history == REPEAT_PAST_NULL) {
      PlayMoves({"g1h1"});
      pos.MakeNull();
      PlayMoves({"h1g1"});
      pos.MakeNull();
    }
    EXPECT_EQ(AlphaBeta(Worker(), -FULL, FULL, c.depth, c.ply, false), c.score) << c.what;
  }
}

TEST(AlphaBeta, FiftyMoveDrawIsStoredAsZero) {
  PrepareSearch("6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80");
  ASSERT_EQ(AlphaBeta(Worker(), -FULL, FULL, 2, 1, false), 0);
  HashHit e;
  ASSERT_TRUE(ProbeHere(e));
  EXPECT_EQ(e.score, 0);
  EXPECT_EQ(MoveText(e.move), "a1a8");
}

TEST(AlphaBeta, MateScoreIsStoredRelativeToTheNode) {
  PrepareSearch(BACK_RANK);
  ASSERT_EQ(AlphaBeta(Worker(), -FULL, FULL, 2, 3, false), 32764);
  HashHit e;
  ASSERT_TRUE(ProbeHere(e));
  EXPECT_EQ(e.score, 32767);  // mate one ply below the node
  // Met again nearer the root, the same entry gives the nearer mate.
  Worker().m_nodes = 0;
  EXPECT_EQ(AlphaBeta(Worker(), -FULL, FULL, 2, 1, false), 32766);
  EXPECT_EQ(Worker().m_nodes, 1u);
}

TEST(AlphaBeta, InsufficientMaterialIsADrawBeforeTheTable) {
  // Each position gets an exact table entry of 777 first: a drawn position
  // returns 0 without looking at it, a playable one takes the entry.
  struct Case {
    const char* fen;
    int score;
  } cases[] = {
      {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", 0},      {"8/8/8/4k3/8/8/8/4KN2 w - - 0 1", 0},
      {"8/8/8/4k3/8/8/8/4KB2 b - - 0 1", 0},     {"8/8/8/4k3/8/8/8/3NKN2 w - - 0 1", 777},
      {"8/8/8/4k3/4n3/8/8/4KB2 w - - 0 1", 777}, {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 777},
  };
  for (const Case& c : cases) {
    PrepareSearch(c.fen);
    RecordHere(0, 10, 777, HASH_EXACT, 1);
    EXPECT_EQ(AlphaBeta(Worker(), -FULL, FULL, 2, 1, false), c.score) << c.fen;
    EXPECT_EQ(Worker().m_nodes, 1u) << c.fen;
  }
}

TEST(AlphaBeta, TableBoundsCutOnlyOutsideTheWindow) {
  struct Case {
    int type, stored, alpha, beta, depth;
    bool cut;
    int score;
  } cases[] = {
      {HASH_EXACT, 40, -100, 100, 3, true, 40},
      {HASH_ALPHA, -150, -100, 100, 3, true, -100},
      {HASH_ALPHA, -50, -100, 100, 3, false, 0},
      {HASH_BETA, 150, -100, 100, 3, true, 100},
      {HASH_BETA, 50, -100, 100, 3, false, 0},
      {HASH_EXACT, 40, -100, 100, 4, false, 0},  // too shallow
  };
  for (const Case& c : cases) {
    PrepareSearch("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1");
    RecordHere(0, 3, c.stored, c.type, 1);
    const int s = AlphaBeta(Worker(), c.alpha, c.beta, c.depth, 1, false);
    EXPECT_EQ(Worker().m_nodes == 1, c.cut) << "type " << c.type << " score " << c.stored;
    if (c.cut) {
      EXPECT_EQ(s, c.score) << "type " << c.type << " score " << c.stored;
    }
  }
}

TEST(AlphaBeta, LateQuietMovesOfNullWindowNodesAreReduced) {
  // A window just above what White can reach, so every move fails low and
  // none is searched again; each child then keeps the depth it was searched
  // at in its table entry. No captures and equal ordering values: the moves
  // are searched in generation order.
  struct Case {
    int width;
    bool f3Succeeded;
    int depths[7];
    const char* what;
  } cases[] = {
      {1, false, {4, 4, 4, 4, 3, 3, 3}, "null window: from the fifth legal move on"},
      {300, false, {4, 4, 4, 4, 4, 4, 4}, "principal-variation node: never"},
      {1, true, {4, 4, 4, 4, 4, 3, 3}, "a move with a good history is not reduced"},
  };
  for (const Case& c : cases) {
    PrepareSearch("4k3/pp3ppp/8/8/8/8/PP3PPP/R3K3 w - - 0 1");
    Position& pos = Worker().m_pos;
    if (c.f3Succeeded) Worker().m_histSuccess[WPAWN][F3] = 100;
    const int alpha = Evaluate(pos, Worker().m_pawnCache, -FULL, FULL) + 100;
    EXPECT_LE(AlphaBeta(Worker(), alpha, alpha + c.width, 5, 1, false), alpha) << c.what;
    MoveList list;
    pos.GenerateAll(list);
    int legal = 0;
    for (int i = 0; i < list.count && legal < 7; ++i) {
      const Move m = list.entries[i].move;
      if (!pos.MakeMove(m)) continue;
      HashHit e;
      EXPECT_TRUE(ProbeHere(e)) << c.what << ": " << MoveText(m);
      EXPECT_EQ(e.depth, c.depths[legal])
          << c.what << ": legal move " << legal + 1 << " " << MoveText(m);
      pos.UndoMove();
      ++legal;
    }
    EXPECT_EQ(MoveText(list.entries[4].move), "f2f3");
  }
}

// --- Quiescence -----------------------------------------------------------------

TEST(Quiescence, StandPatAtOrAboveBetaReturnsBeta) {
  PrepareSearch("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  const int e = Evaluate(Worker().m_pos, Worker().m_pawnCache, -FULL, FULL);
  EXPECT_EQ(Quiescence(Worker(), e - 100, e - 50, 1, 0), e - 50);
  EXPECT_EQ(Quiescence(Worker(), e - 100, e, 1, 0), e);
  EXPECT_EQ(Worker().m_nodes, 2u);
}

TEST(Quiescence, WhichMovesAreSearched) {
  struct Case {
    const char* fen;
    int qply;
    bool searchesMoves;
    const char* what;
  } cases[] = {
      {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", 2, false, "queen takes a defended pawn: skipped"},
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", 2, true, "queen takes a free pawn"},
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", 1, true,
       "quiet knight check at the second quiescence ply"},
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", 2, false, "no quiet checks at the third"},
      {"4k3/6p1/8/8/6N1/8/8/4K3 w - - 0 1", 0, false,
       "knight check onto a square that loses it: skipped"},
      {"4k3/8/4p3/3p4/4K3/8/8/3Q4 w - - 0 1", 2, true, "in check every evasion is searched"},
  };
  for (const Case& c : cases) {
    PrepareSearch(c.fen);
    Quiescence(Worker(), -FULL, FULL, 1, c.qply);
    EXPECT_EQ(Worker().m_nodes > 1, c.searchesMoves) << c.what;
  }
}

TEST(Quiescence, LosingCaptureIsTriedWhenItIsTheOnlyEvasion) {
  // Black's pawn on d5 checks the king on e4 and is defended by e6; every
  // square around the king is covered, so the losing Qxd5 (exchange value
  // -1100) is the only evasion. It is searched, and exd5 then mates at ply 3.
  PrepareSearch("4kr2/8/1b2p3/3p3r/4K3/r7/8/3Q4 w - - 0 1");
  EXPECT_EQ(Quiescence(Worker(), -FULL, FULL, 1, 0), -32765);
  EXPECT_EQ(MoveText(Worker().m_PV[1].First()), "d1d5");
}

TEST(Quiescence, MatesAreScoredByPly) {
  struct Case {
    const char* fen;
    int ply, score;
    const char* what;
  } cases[] = {
      {"r5k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, 32766, "mate by a capture"},
      {MATED, 5, -32763, "in check without a legal move"},
  };
  for (const Case& c : cases) {
    PrepareSearch(c.fen);
    EXPECT_EQ(Quiescence(Worker(), -FULL, FULL, c.ply, 0), c.score) << c.what;
  }
  // Stalemate is not recognised: the side simply stands pat.
  PrepareSearch(STALEMATE);
  EXPECT_EQ(Quiescence(Worker(), -FULL, FULL, 1, 0),
            Evaluate(Worker().m_pos, Worker().m_pawnCache, -FULL, FULL));
}

}  // namespace

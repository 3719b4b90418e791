// Shared set-up for the search unit tests: tables built once, and a search
// engine of the tests' own (its shared state with a 1 MB table and its main
// worker), reset to a quiet THINK search without limits, hooks or input.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "eval_test_util.h"
#include "search/search.h"
#include "search/search_core.h"

inline void InitSearchTables() { InitEvalForTests(); }

// Made once and kept for the process (a worker is too large for the stack).
inline SearchEngine& TestEngine() {
  static SearchEngine* engine = nullptr;
  if (!engine) {
    InitSearchTables();
    engine = new SearchEngine;
    InitSearchEngine(*engine);
    SetHashSize(engine->m_shared.m_table, 1);
  }
  return *engine;
}
inline SearchWorker& Worker() { return MainWorker(TestEngine()); }
inline SharedSearch& Shared() { return TestEngine().m_shared; }

// Resets the test engine and sets up fen as the search position.
inline void PrepareSearch(const char* fen) {
  SearchWorker& w = Worker();
  SharedSearch& shared = Shared();
  ASSERT_TRUE(w.m_pos.ReadFEN(fen)) << fen;
  shared.m_mode = THINK;
  shared.m_stop = false;
  shared.m_helperNodes = 0;
  shared.m_limits = SearchLimits();
  shared.m_limits.hardLimit = 0;
  shared.m_limits.softLimit = 0;
  shared.m_multiPV = 1;
  shared.m_hooks = SearchHooks();
  shared.m_startTime = NowMs();
  shared.m_table.m_age = 0;
  ClearHash(shared.m_table);
  w.m_nodes = 0;
  w.m_publishedNodes = 0;
  w.m_selDepth = 0;
  w.m_bestPV.Clear();
  ClearHistory(w);
  ClearKillers(w);
}

// Plays moves given in coordinate form on the search position.
inline void PlayMoves(std::initializer_list<const char*> moves) {
  for (const char* text : moves) {
    const Move m = ParseMove(text, Worker().m_pos);
    ASSERT_NE(m, 0u) << text;
    ASSERT_TRUE(Worker().m_pos.MakeMove(m)) << text;
  }
}

// The table slot of the search position: true when it holds this position.
inline bool ProbeHere(HashHit& hit) {
  return ProbeHash(Shared().m_table, Worker().m_pos.PositionKey(), hit);
}
inline void RecordHere(Move move, int depth, int score, int type, int ply) {
  RecordHash(Shared().m_table, Worker().m_pos.PositionKey(), move, depth, score, type, ply);
}

// Coordinate text of a move, "0000" for none.
inline std::string MoveText(Move m) { return m ? Coord(m) : "0000"; }

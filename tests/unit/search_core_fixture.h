// Shared set-up for the search-core unit tests: tables built once, a small
// transposition table, and a search engine reset to a quiet THINK search
// without limits.
#pragma once

#include <gtest/gtest.h>

#include "board/position.h"
#include "eval/evaluate.h"
#include "search/search_engine.h"
#include "shell/shell.h"

inline void InitSearchTables() {
  static bool done = false;
  if (done) return;
  done = true;
  InitBoardTables();
  InitHashKeys();
  InitEvalTables();
  const int saved = g_protocol;
  g_protocol = UCI;  // size quietly
  SetHashSize(1);
  g_protocol = saved;
}

// Resets the search engine and sets up fen as the search position.
inline void PrepareSearch(const char* fen) {
  InitSearchTables();
  SearchEngine& se = g_search;
  ASSERT_TRUE(se.m_pos.ReadFEN(fen)) << fen;
  se.m_mode = THINK;
  se.m_stop = false;
  se.m_nodes = 0;
  se.m_limits = SearchLimits();
  se.m_limits.hardLimit = 0;
  se.m_limits.softLimit = 0;
  se.m_bestPV.Clear();
  se.multiPV = 1;
  se.m_startTime = NowMs();
  ClearHash();
  ClearHistory();
  ClearKillers();
}

// Plays moves given in coordinate form on the search position.
inline void PlayMoves(std::initializer_list<const char*> moves) {
  for (const char* text : moves) {
    const Move m = ParseMove(text, g_search.m_pos);
    ASSERT_NE(m, 0u) << text;
    ASSERT_TRUE(g_search.m_pos.MakeMove(m)) << text;
  }
}

inline std::string Coord(Move m) {
  char buffer[16];
  return m ? MoveToCoord(m, buffer) : "0000";
}

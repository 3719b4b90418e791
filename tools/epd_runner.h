// The EPD test-suite runner: a file of positions, each naming the move to
// find (bm) or to avoid (am), is searched one position at a time for a fixed
// time; every completed iteration is judged right or wrong, a position ends
// early once its answer has been right at N depths in a row, and a running
// score with the mean squared solution time is reported after each one.
#pragma once

#include <cstdio>

#include "board/position.h"
#include "search/search.h"

// What the runner takes from the program around it: where its text goes,
// how a thinking line is shown, and the input watch of its searches.
struct EpdConsole {
  void (*m_out)(const char* format, ...) = nullptr;  // printf-style text
  void (*m_highlight)(bool on) = nullptr;            // verdicts and the solving line stand out
  // The line of one iteration: depth, score, mark and principal variation.
  void (*m_thinkingLine)(SearchWorker& main, const IterationReport& report) = nullptr;
  // The search hooks for input and root-move reports (m_poll, m_rootMove).
  SearchHooks m_hooks;
  // Called after each search has started and before it runs (it may already
  // stop it).
  void (*m_searchStarts)(SharedSearch& shared) = nullptr;
  // Whether the run is to end at once, without another word, after the
  // search that has just returned (the program is quitting).
  bool (*m_runEnds)() = nullptr;
};

// Tests every line of file with n right answers in a row to solve and
// seconds per position. game is the game position: each position is set up
// in it while it is tested (so that it can be shown), and it is the same
// afterwards as before. Sets and leaves the engine's limits to the time per
// position. A line that is no position ends the run; a position that no
// game can reach is passed over with a word.
void RunEpdTest(SearchEngine& engine, Position& game, bool chess960, FILE* file, int n,
                double seconds, const EpdConsole& console);

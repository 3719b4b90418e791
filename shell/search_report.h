// The report of a search: "info" lines for UCI interfaces, thinking lines
// with the best line in algebraic notation otherwise.
#pragma once

#include "search/worker.h"

// One iteration's report: after the strength-limiting pause, the UCI lines of
// every MultiPV record or the thinking line of the main worker's best line.
void PrintPV(SearchWorker& main, int depth, int score, const char* mark);

// Search hooks: the iteration report (never ends the search; outside UCI only
// while post is on) and the UCI progress line of each root move once a
// second has passed.
bool ReportIteration(SearchWorker& main, const IterationReport& report);
void ReportRootMove(SearchWorker& main, Move move, int number);

// The number among the legal root moves of the one the main worker searches
// (for the analysis progress line).
int RootMoveNumber();

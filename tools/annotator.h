// The annotator: every game of a PGN file searched position by position and
// written again with the evaluation after each move, the marks of the moves
// that lowered their side's win chance (see tools/game_review.h), the better
// move of each mistake and blunder, and a summary of each side.
#pragma once

#include <cstdio>
#include <vector>

#include "search/search.h"
#include "tools/pgn_game.h"

// What the annotator takes from the program around it.
struct AnnotateConsole {
  void (*m_out)(const char* format, ...) = nullptr;  // printf-style text, whole lines
  SearchHooks m_hooks;                               // m_poll: input during the searches
  // Called after each search has started and before it runs (it may already
  // stop it).
  void (*m_searchStarts)(SharedSearch& shared) = nullptr;
  // Whether the work is to end (exit or quit was given): asked after every
  // search.
  bool (*m_stopped)() = nullptr;
};

struct AnnotateSettings {
  double seconds = 1.0;  // per position
  int depth = 0;         // above 0: each position is searched to this depth instead
  bool chess960 = false;
};

// Annotates games into out (the games are written in full as each is done).
// False when the console's stop came: out then holds part of the work.
bool AnnotateGames(SearchEngine& engine, const std::vector<PgnGame>& games, FILE* out,
                   const AnnotateSettings& settings, const AnnotateConsole& console);

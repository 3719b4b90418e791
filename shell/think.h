// Thinking on a move of the game.
#pragma once

#include "board/position.h"
#include "search/worker.h"

// The result line of a finished game ("1-0 {White mates}\n" and the like) in
// buffer (64 bytes); false while the game goes on.
bool GameResult(Position& pos, char* buffer);

// The hooks of a search that reports to the interface and reads its input.
SearchHooks ReportingHooks();

// Thinks on the game position within the search limits, announces the move
// ("bestmove" or "move") and plays it; in a finished game prints the result.
void Think();

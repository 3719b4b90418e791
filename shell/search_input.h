// Input while a search runs, and while a finished search waits to be stopped.
#pragma once

#include "search/worker.h"

// Called as a search starts: no stop word has arrived yet. With a move
// (xboard pondering), the search ponders on the game position after that
// expected reply of the opponent.
void BeginSearchInput(Move ponderMove = 0);

// The search's poll hook: reads a waiting line, if any, and acts on it.
void PollInput(SharedSearch& shared);

// Whether the running (or last) search was stopped by a line: a stop word,
// or during xboard pondering any line that ends the pondering.
bool StopCommanded();
// Whether the opponent played the expected move while the search pondered.
bool PonderHit();

// For a search that does not end by itself (UCI infinite and ponder) but has
// done all it can: reads lines as the search would, until one stops it (or,
// pondering, until the expected move is played).
void WaitForStop(SharedSearch& shared);

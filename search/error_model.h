// Weak play below the node-rate scale: an error model that weakens the
// choice of the move at Elo levels under 1200, where slowing the search
// further would only make it play at random. Its parameters, by level, are
// the table at the top of error_model.cpp.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/pawn_hash.h"

// The weakest level, and the lowest level that the node rate alone gives:
// from here up a level is its node rate and nothing else.
const int WEAKEST_ELO = 600;
const int NODE_RATE_ELO_FLOOR = 1200;

// What the model does at one level.
struct ErrorModelParams {
  int noiseCp;         // standard deviation of the noise added to every move's score
  int blindPercent;    // chance per move of a shallow look at the opponent's threats
  int secondPercent;   // chance per move of preferring the second-best move ...
  int secondMarginCp;  // ... when it scores at most this much below the best
};

// The parameters of a level, interpolated between the table's rows; levels
// below WEAKEST_ELO play as WEAKEST_ELO, levels from NODE_RATE_ELO_FLOOR up
// make no errors.
ErrorModelParams ErrorModelAt(int elo);

// The model's own stream of draws from the engine's generator. Seeded when a
// game starts (and at start-up), so that games at one level differ.
extern uint32_t g_errorModelState;
void SeedErrorModel();

// The move to play at level elo, given the root position and the move the
// search found best there. The search's move stands when it mates at once,
// when it takes back on the square of the opponent's last capture, when the
// opponent has a bare king, and when there is no other legal move; a mate in
// one is always played. Otherwise every legal move is scored by a short look
// (two plies and captures, or with blindPercent only the move and the
// exchange on its square), the search's move put first, noise added, and the
// best taken or, with secondPercent, a close second. pos is left as given.
Move ChooseWeakMove(Position& pos, PawnCache& pawns, Move searchBest, int elo);

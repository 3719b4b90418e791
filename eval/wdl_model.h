// What a score says about the result: the win, draw and loss rates that
// velta's own self-play games showed for a score at a given move of the game.
// The coefficients are fitted by tests/scripts/fit_wdl.py (see README.md,
// "Win, draw and loss figures"); this file holds all of them.
#pragma once

// Per mille, for the side the score belongs to; the three sum to 1000.
struct WinDrawLoss {
  int win;
  int draw;
  int loss;
};

// The model is two logistic curves in the score s (centipawns):
//   win = 1 / (1 + exp((a - s) / b)),  loss = 1 / (1 + exp((a + s) / b))
// where a (centre) and b (width) are quadratics in t = clamp(move, 8, 120) / 64.
// Fitted by tests/scripts/fit_wdl.py to 47143 scored positions of 400 of 500
// self-play games at 2 s a game plus 0.02 s a move (the other 100 held out).
const double WDL_CENTRE[3] = {138.654, -249.038, 330.965};
const double WDL_WIDTH[3] = {187.644, -270.398, 209.088};
const int WDL_MOVE_MIN = 8;
const int WDL_MOVE_MAX = 120;
const double WDL_MOVE_SCALE = 64.0;
const int WDL_SCORE_CAP = 2000;

// The figures for score (the side to move's, mates included: a mate to give
// is 1000/0/0, one to suffer 0/0/1000) at the given move number.
WinDrawLoss WdlFromScore(int score, int moveNumber);

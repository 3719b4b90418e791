// The win/draw/loss model: two logistic curves whose centre and width follow
// the move number.
#include "eval/wdl_model.h"

#include <cmath>

#include "board/types.h"

namespace {

double Quadratic(const double (&c)[3], double t) { return c[0] + c[1] * t + c[2] * t * t; }

double Logistic(double x) { return 1.0 / (1.0 + std::exp(x)); }

}  // namespace

WinDrawLoss WdlFromScore(int score, int moveNumber) {
  if (score >= MATE_SCORE) return {1000, 0, 0};
  if (score <= -MATE_SCORE) return {0, 0, 1000};
  int move = moveNumber < WDL_MOVE_MIN ? WDL_MOVE_MIN : moveNumber;
  if (move > WDL_MOVE_MAX) move = WDL_MOVE_MAX;
  const double t = move / WDL_MOVE_SCALE;
  const double centre = Quadratic(WDL_CENTRE, t);
  double width = Quadratic(WDL_WIDTH, t);
  if (width < 1.0) width = 1.0;
  const double s = score > WDL_SCORE_CAP    ? WDL_SCORE_CAP
                   : score < -WDL_SCORE_CAP ? -WDL_SCORE_CAP
                                            : score;
  int win = int(std::lround(1000.0 * Logistic((centre - s) / width)));
  int loss = int(std::lround(1000.0 * Logistic((centre + s) / width)));
  // A centre below zero would let the curves overlap: the draw share is
  // never negative.
  if (win + loss > 1000) {
    if (s >= 0)
      win = 1000 - loss;
    else
      loss = 1000 - win;
  }
  return {win, 1000 - win - loss, loss};
}

// Game review: win chances from velta's W/D/L model, the marks and the
// accuracy of each move, and the summary of each side.
#include "tools/game_review.h"

#include <cmath>
#include <cstdio>

#include "eval/wdl_model.h"

namespace {

bool IsMate(int score) { return score >= MATE_SCORE || score <= -MATE_SCORE; }

// Mate scores are tested before the cap, so throwing away a forced mate for a level position costs
// 1000 and not a figure built from the mate distance.
int Capped(int score) {
  if (score >= MATE_SCORE || score > REVIEW_CENTIPAWN_CAP) return REVIEW_CENTIPAWN_CAP;
  if (score <= -MATE_SCORE || score < -REVIEW_CENTIPAWN_CAP) return -REVIEW_CENTIPAWN_CAP;
  return score;
}

}  // namespace

// The model's shares are per thousand: win 400 and draw 400 give (400 + 200) / 10 = 60.
double WinChance(int score, int fullMove) {
  const WinDrawLoss wdl = WdlFromScore(score, fullMove);
  return (wdl.win + wdl.draw / 2.0) / 10.0;
}

MoveReview ReviewMove(int scoreBefore, int fullBefore, int scoreAfter, int fullAfter, bool forced,
                      bool best) {
  MoveReview review;
  review.before = WinChance(scoreBefore, fullBefore);
  // scoreAfter belongs to the opponent, so the mover's chance is the complement.
  review.after = 100.0 - WinChance(scoreAfter, fullAfter);
  review.drop = review.before > review.after ? review.before - review.after : 0.0;
  // A drop of 20 gives about 40; beyond a drop of about 80 the formula turns negative, hence the
  // clamp.
  double accuracy =
      REVIEW_ACCURACY_A * std::exp(-REVIEW_ACCURACY_K * review.drop) - REVIEW_ACCURACY_C;
  review.accuracy = accuracy < 0 ? 0 : accuracy > 100 ? 100 : accuracy;
  const int loss = Capped(scoreBefore) + Capped(scoreAfter);  // before - (-after)
  review.centipawnLoss = loss > 0 ? loss : 0;

  const double lost = 100.0 - REVIEW_DECIDED_CHANCE;
  const bool stillWon =
      review.before >= REVIEW_DECIDED_CHANCE && review.after >= REVIEW_DECIDED_CHANCE;
  const bool stillLost = review.before <= lost && review.after <= lost;
  // Only the mark is withheld here: drop, accuracy and centipawn loss are already set and still
  // count in the side's averages.
  if (forced || best || stillWon || stillLost) return review;
  // Largest threshold first, since a drop of 35 passes all three tests.
  if (review.drop >= REVIEW_BLUNDER_DROP)
    review.mark = MARK_BLUNDER;
  else if (review.drop >= REVIEW_MISTAKE_DROP)
    review.mark = MARK_MISTAKE;
  else if (review.drop >= REVIEW_INACCURACY_DROP)
    review.mark = MARK_INACCURACY;
  return review;
}

void SideReview::Add(const MoveReview& move) {
  moves += 1;
  accuracySum += move.accuracy;
  centipawnLossSum += move.centipawnLoss;
  counts[move.mark] += 1;
}

// The division is done in double so that lround can round: 5 over 2 moves gives 3, not 2.
long SideReview::AverageLoss() const {
  return moves ? std::lround(double(centipawnLossSum) / moves) : 0;
}

std::string SideSummaryText(const char* side, const SideReview& review) {
  char text[200];
  const int i = review.counts[MARK_INACCURACY];
  const int m = review.counts[MARK_MISTAKE];
  const int b = review.counts[MARK_BLUNDER];
  snprintf(text, sizeof text,
           "%s: accuracy %.1f, %d inaccurac%s, %d mistake%s, %d blunder%s, average centipawn "
           "loss %ld",
           side, review.Accuracy(), i, i == 1 ? "y" : "ies", m, m == 1 ? "" : "s", b,
           b == 1 ? "" : "s", review.AverageLoss());
  return text;
}

const char* MarkNag(ReviewMark mark) {
  switch (mark) {
    case MARK_INACCURACY: return "$6";
    case MARK_MISTAKE: return "$2";
    case MARK_BLUNDER: return "$4";
    case MARK_NONE: break;
  }
  return "";
}

char* EvalText(int score, bool whiteToMove, char* buffer) {
  if (IsMate(score)) {
    // Moves to the mate, and whether the side to move gives it.
    const bool gives = score > 0;
    // CHECKMATE - 3 (three plies) gives 3 / 2 + 1 = 2 moves; 2 - CHECKMATE gives 2 / 2 = 1.
    int moves = gives ? (CHECKMATE - score) / 2 + 1 : (score + CHECKMATE) / 2;
    if (moves < 1) moves = 1;  // mated now: the mate just given
    // White mates when White is to move and gives mate, or Black is to move and suffers it.
    const bool whiteMates = gives == whiteToMove;
    snprintf(buffer, 16, "#%s%d", whiteMates ? "" : "-", moves);
    return buffer;
  }
  const int white = whiteToMove ? score : -score;
  // The sign is written apart because -35 / 100 is 0 and would lose it: -35 becomes "-0.35".
  snprintf(buffer, 16, "%s%d.%02d", white < 0 ? "-" : "", std::abs(white) / 100,
           std::abs(white) % 100);
  return buffer;
}

// Game review: from the search's score of every position of a game to the
// marks of its moves (?!, ?, ??), each move's accuracy and each side's
// summary. All thresholds and formula constants are here; the web page's
// review computes the same figures with the same numbers.
#pragma once

#include <string>

#include "board/types.h"

// A move that lowers its side's win chance by at least this many percentage
// points is an inaccuracy, a mistake or a blunder.
const double REVIEW_INACCURACY_DROP = 10.0;
const double REVIEW_MISTAKE_DROP = 20.0;
const double REVIEW_BLUNDER_DROP = 30.0;
// A position with a win chance at or above this is decided (won); at or
// below 100 minus it, lost. A move that leaves it decided the same way is
// not marked.
const double REVIEW_DECIDED_CHANCE = 90.0;
// Per-move accuracy from the drop d: A * exp(-K * d) - C, clamped to 0..100.
const double REVIEW_ACCURACY_A = 103.1668;
const double REVIEW_ACCURACY_K = 0.04354;
const double REVIEW_ACCURACY_C = 3.1669;
// Centipawn loss counts scores clamped to this range, a mate as its edge.
const int REVIEW_CENTIPAWN_CAP = 1000;

// The search's score of a position for its side to move: centipawns or a
// mate distance as the search gives them (CHECKMATE - plies for a mate to
// give, plies - CHECKMATE for one to suffer). A position whose side to move
// is checkmated scores -CHECKMATE (mated now), a stalemate 0.
const int MATED_NOW = -CHECKMATE;

enum ReviewMark { MARK_NONE = 0, MARK_INACCURACY, MARK_MISTAKE, MARK_BLUNDER };

// The win chance, 0..100, of score for its side at the given full move.
double WinChance(int score, int fullMove);

// One move judged: the chances of its side before and after it, the drop,
// the mark and the accuracy.
struct MoveReview {
  double before = 0;
  double after = 0;
  double drop = 0;
  ReviewMark mark = MARK_NONE;
  double accuracy = 100;
  int centipawnLoss = 0;
};

// The move from a position scored scoreBefore (for the mover, at full move
// fullBefore) to one scored scoreAfter (for the opponent, at fullAfter).
// forced: it was the only legal move; best: it was the search's best move.
MoveReview ReviewMove(int scoreBefore, int fullBefore, int scoreAfter, int fullAfter, bool forced,
                      bool best);

// A side's moves summed up.
struct SideReview {
  int moves = 0;
  double accuracySum = 0;
  long centipawnLossSum = 0;
  int counts[4] = {};  // by ReviewMark (counts[MARK_NONE] unused)

  void Add(const MoveReview& move);
  double Accuracy() const { return moves ? accuracySum / moves : 100.0; }
  long AverageLoss() const;
};

// "White: accuracy 87.3, 1 inaccuracy, 0 mistakes, 1 blunder, average
// centipawn loss 35" (side is "White" or "Black").
std::string SideSummaryText(const char* side, const SideReview& review);

// The NAG of a mark: "$6", "$2", "$4"; "" for none.
const char* MarkNag(ReviewMark mark);

// The [%eval] value of score (the side to move's) seen from White: "0.35",
// "-1.20", "#3" (White mates in 3), "#-3" (Black mates in 3); a position
// whose side to move is mated (MATED_NOW) gives #1 or #-1 for the mate just
// given. Writes into buffer (at least 16 bytes) and returns it.
char* EvalText(int score, bool whiteToMove, char* buffer);

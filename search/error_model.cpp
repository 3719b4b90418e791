// The error model of the weakest levels: noise on the scores of the moves, an
// occasional shallow look at the opponent's threats and a chance to prefer a
// plausible second-best move, with the few moves that every player finds
// (a mate in one, a clear recapture, the mate against a bare king) kept.
#include "search/error_model.h"

#include "board/random.h"
#include "search/limits.h"
#include "search/search_core.h"

namespace {

// --- The model's parameters, in one place ------------------------------------
//
// One row per level; levels between rows are interpolated, levels below the
// first play as the first, and the last row (the node-rate floor) makes no
// errors, so that the scale joins the node-rate levels without a step. Tuned
// by games (README, "Playing weaker").
struct ErrorModelRow {
  int elo;
  ErrorModelParams params;
};

const ErrorModelRow ERROR_MODEL_TABLE[] = {
    // elo   noise  blind%  second%  margin
    {600, {125, 40, 30, 140}},
    {800, {63, 21, 16, 89}},
    {1000, {38, 11, 9, 55}},
    {NODE_RATE_ELO_FLOOR, {0, 0, 0, 0}},
};
const int ERROR_MODEL_ROWS = int(sizeof ERROR_MODEL_TABLE / sizeof ERROR_MODEL_TABLE[0]);

// The short look at a move never goes deeper than this many captures.
const int CAPTURE_PLIES = 8;

// Piece values on the scale of the exchange evaluation (SEE).
const int EXCHANGE_VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 0, 0};

int Interpolate(int a, int b, int num, int den) { return a + (b - a) * num / den; }

// A draw in [0, 1) from the top bits of the model's stream.
double Uniform() { return double(Random32(g_errorModelState) >> 8) / double(1 << 24); }

// Roughly normal noise of the given standard deviation (three uniform draws).
int Noise(int sigma) {
  if (sigma <= 0) return 0;
  const double sum = Uniform() + Uniform() + Uniform();  // mean 1.5, variance 1/4
  return int((sum - 1.5) * 2.0 * sigma);
}

bool Chance(int percent) { return percent > 0 && Uniform() * 100.0 < percent; }

// Captures (all evasions in check) until the position is quiet, with the
// stand-pat score of the quiescence search; no limits, no table.
int ResolveCaptures(Position& pos, PawnCache& pawns, int alpha, int beta, int ply) {
  const bool inCheck = pos.KingInCheck();
  int best = -INFINITY_SCORE;
  MoveList list;
  if (inCheck) {
    pos.GenerateEvasions(list);
  } else {
    best = Evaluate(pos, pawns, alpha, beta);
    if (best >= beta || ply >= CAPTURE_PLIES) return best;
    if (best > alpha) alpha = best;
    pos.GenerateCaptures(list);
  }
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move m = list.entries[i].move;
    if (!inCheck && SEE(pos, m) < 0) continue;
    if (!pos.MakeMove(m)) continue;
    legal += 1;
    const int s = -ResolveCaptures(pos, pawns, -beta, -alpha, ply + 1);
    pos.UndoMove();
    if (s > best) {
      best = s;
      if (s > alpha) alpha = s;
      if (s >= beta) break;
    }
  }
  if (inCheck && legal == 0) return ply - CHECKMATE;
  return best;
}

// The score of the move just made, for the side that made it: every reply of
// the opponent, then captures.
int TwoPlyScore(Position& pos, PawnCache& pawns) {
  MoveList list;
  pos.GenerateAll(list);
  int best = -INFINITY_SCORE;
  int legal = 0;
  for (int i = 0; i < list.count; ++i) {
    const Move r = list.entries[i].move;
    if (!pos.MakeMove(r)) continue;
    legal += 1;
    const int s = -ResolveCaptures(pos, pawns, -INFINITY_SCORE, -best, 2);
    pos.UndoMove();
    if (s > best) best = s;
  }
  if (legal == 0) return pos.KingInCheck() ? CHECKMATE - 1 : 0;
  return -best;
}

// The shallow look: the position after the move as the evaluation sees it,
// less what the exchange on the moved piece's square loses. Threats to the
// other pieces go unseen; a piece is not simply put where it is taken.
int ShallowScore(Position& pos, PawnCache& pawns, Move m, int exchange) {
  const int loss = exchange - EXCHANGE_VALUE[Captured(m)];
  return -Evaluate(pos, pawns, -INFINITY_SCORE, INFINITY_SCORE) + (loss < 0 ? loss : 0);
}

bool Mates(Position& pos) {
  if (!pos.KingInCheck()) return false;
  MoveList list;
  pos.GenerateEvasions(list);
  for (int i = 0; i < list.count; ++i) {
    if (pos.MakeMove(list.entries[i].move)) {
      pos.UndoMove();
      return false;
    }
  }
  return true;
}

struct Candidate {
  Move move;
  int score;
};

}  // namespace

uint32_t g_errorModelState = 0;

void SeedErrorModel() { g_errorModelState ^= uint32_t(NowUs()) * 2654435761u + 1u; }

ErrorModelParams ErrorModelAt(int elo) {
  const ErrorModelRow* t = ERROR_MODEL_TABLE;
  if (elo <= t[0].elo) return t[0].params;
  for (int i = 1; i < ERROR_MODEL_ROWS; ++i) {
    if (elo >= t[i].elo) continue;
    const ErrorModelParams& a = t[i - 1].params;
    const ErrorModelParams& b = t[i].params;
    const int num = elo - t[i - 1].elo, den = t[i].elo - t[i - 1].elo;
    return {Interpolate(a.noiseCp, b.noiseCp, num, den),
            Interpolate(a.blindPercent, b.blindPercent, num, den),
            Interpolate(a.secondPercent, b.secondPercent, num, den),
            Interpolate(a.secondMarginCp, b.secondMarginCp, num, den)};
  }
  return t[ERROR_MODEL_ROWS - 1].params;
}

Move ChooseWeakMove(Position& pos, PawnCache& pawns, Move searchBest, int elo) {
  if (searchBest == 0) return 0;
  const ErrorModelParams params = ErrorModelAt(elo);
  const COLOR opponent = COLOR(pos.m_side ^ 1);

  // 1. The moves that every level plays: a clear recapture (the search's
  // move, taking on the square of the opponent's last capture) and the mate
  // against a bare king
  if (pos.m_undoCount > 0) {
    const Move last = pos.m_undoStack[pos.m_undoCount - 1].move;
    if (last != 0 && IsCapture(last) && IsCapture(searchBest) && To(searchBest) == To(last))
      return searchBest;
  }
  if (pos.m_material[opponent] == 0) return searchBest;

  // 2. Every legal move: a mate in one is played at once; the others are
  // scored by the look of this move
  const bool blind = Chance(params.blindPercent);
  Candidate candidates[MAX_MOVES];
  int count = 0;
  int top = -INFINITY_SCORE;
  MoveList list;
  pos.GenerateAll(list);
  for (int i = 0; i < list.count && count < MAX_MOVES; ++i) {
    const Move m = list.entries[i].move;
    const int exchange = blind ? SEE(pos, m) : 0;
    if (!pos.MakeMove(m)) continue;
    if (Mates(pos)) {
      pos.UndoMove();
      return m;
    }
    const int score = blind ? ShallowScore(pos, pawns, m, exchange) : TwoPlyScore(pos, pawns);
    pos.UndoMove();
    candidates[count++] = {m, score};
    if (score > top) top = score;
  }
  if (count <= 1) return searchBest;

  // 3. The search's move heads the list unless the look was shallow; then
  // noise, and the best or a close second
  Candidate first = {0, -INFINITY_SCORE};
  Candidate second = {0, -INFINITY_SCORE};
  for (int i = 0; i < count; ++i) {
    Candidate c = candidates[i];
    if (!blind && c.move == searchBest) c.score = top + 1;
    c.score += Noise(params.noiseCp);
    if (c.score > first.score) {
      second = first;
      first = c;
    } else if (c.score > second.score) {
      second = c;
    }
  }
  if (second.move != 0 && first.score - second.score <= params.secondMarginCp &&
      Chance(params.secondPercent))
    return second.move;
  return first.move;
}

// Game review: from the engine's score of every position of a game to the
// marks of its moves (?!, ?, ??), each move's accuracy and each side's
// summary. Every threshold and formula constant of the page's review is here;
// the console's annotate command computes the same figures with the same
// numbers (tools/game_review.h), and web/tests/review_check.mjs compares the
// two on a game.
//
// A score is the side to move's: {cp: centipawns} or {mate: moves} (UCI's
// sign: positive when the side to move mates), or {mated: true} for a
// position whose side to move is checkmated.

// A move that lowers its side's win chance by at least this many percentage
// points is an inaccuracy, a mistake or a blunder.
export const INACCURACY_DROP = 10;
export const MISTAKE_DROP = 20;
export const BLUNDER_DROP = 30;
// A win chance at or above this is a won position, at or below 100 minus it
// a lost one; a move that leaves it decided the same way is not marked.
export const DECIDED_CHANCE = 90;
// Per-move accuracy from the drop d: A * exp(-K * d) - C, clamped to 0..100.
export const ACCURACY_A = 103.1668;
export const ACCURACY_K = 0.04354;
export const ACCURACY_C = 3.1669;
// Centipawn loss counts scores clamped to this range, a mate as its edge.
export const CENTIPAWN_CAP = 1000;

export const MARKS = {
  inaccuracy: { symbol: '?!', nag: '$6', name: 'inaccuracy', plural: 'inaccuracies' },
  mistake: { symbol: '?', nag: '$2', name: 'mistake', plural: 'mistakes' },
  blunder: { symbol: '??', nag: '$4', name: 'blunder', plural: 'blunders' },
};

// velta's win/draw/loss model (eval/wdl_model.cpp, the same coefficients):
// two logistic curves in the score whose centre and width are quadratics in
// the move number.
const WDL_CENTRE = [138.654, -249.038, 330.965];
const WDL_WIDTH = [187.644, -270.398, 209.088];
const WDL_MOVE_MIN = 8;
const WDL_MOVE_MAX = 120;
const WDL_MOVE_SCALE = 64.0;
const WDL_SCORE_CAP = 2000;

const quadratic = (c, t) => c[0] + c[1] * t + c[2] * t * t;
const logistic = (x) => 1.0 / (1.0 + Math.exp(x));

export function isMate(score) {
  return Boolean(score) && (score.mated === true || score.mate !== undefined);
}

// True when the side to move of score gives the mate.
function givesMate(score) {
  return score.mate !== undefined && score.mate > 0 && !score.mated;
}

// Win, draw and loss per mille for the side the score belongs to.
export function wdlFromScore(score, moveNumber) {
  if (isMate(score)) return givesMate(score) ? { win: 1000, draw: 0, loss: 0 } : { win: 0, draw: 0, loss: 1000 };
  const move = Math.min(WDL_MOVE_MAX, Math.max(WDL_MOVE_MIN, moveNumber));
  const t = move / WDL_MOVE_SCALE;
  const centre = quadratic(WDL_CENTRE, t);
  const width = Math.max(1.0, quadratic(WDL_WIDTH, t));
  const s = Math.min(WDL_SCORE_CAP, Math.max(-WDL_SCORE_CAP, score.cp));
  let win = Math.round(1000.0 * logistic((centre - s) / width));
  let loss = Math.round(1000.0 * logistic((centre + s) / width));
  if (win + loss > 1000) {
    if (s >= 0) win = 1000 - loss;
    else loss = 1000 - win;
  }
  return { win, draw: 1000 - win - loss, loss };
}

// The win chance, 0..100, of score for its side at full move moveNumber.
export function winChance(score, moveNumber) {
  const wdl = wdlFromScore(score, moveNumber);
  return (wdl.win + wdl.draw / 2) / 10;
}

function capped(score) {
  if (isMate(score)) return givesMate(score) ? CENTIPAWN_CAP : -CENTIPAWN_CAP;
  return Math.min(CENTIPAWN_CAP, Math.max(-CENTIPAWN_CAP, score.cp));
}

// One move: before = the score of the position it was played from (the
// mover's), after = the score of the position it led to (the opponent's),
// with their full-move numbers; forced: the only legal move; best: the
// engine's own best move of the position before.
export function reviewMove({ before, fullBefore, after, fullAfter, forced = false, best = false }) {
  const chanceBefore = winChance(before, fullBefore);
  const chanceAfter = 100 - winChance(after, fullAfter);
  const drop = Math.max(0, chanceBefore - chanceAfter);
  const accuracy = Math.min(100, Math.max(0, ACCURACY_A * Math.exp(-ACCURACY_K * drop) - ACCURACY_C));
  const centipawnLoss = Math.max(0, capped(before) + capped(after));
  const lost = 100 - DECIDED_CHANCE;
  const stillWon = chanceBefore >= DECIDED_CHANCE && chanceAfter >= DECIDED_CHANCE;
  const stillLost = chanceBefore <= lost && chanceAfter <= lost;
  let mark = null;
  if (!forced && !best && !stillWon && !stillLost) {
    if (drop >= BLUNDER_DROP) mark = 'blunder';
    else if (drop >= MISTAKE_DROP) mark = 'mistake';
    else if (drop >= INACCURACY_DROP) mark = 'inaccuracy';
  }
  return { before: chanceBefore, after: chanceAfter, drop, accuracy, centipawnLoss, mark };
}

// The figures of one side from its reviewed moves.
export function sideSummary(moves) {
  const counts = { inaccuracy: 0, mistake: 0, blunder: 0 };
  let accuracySum = 0;
  let lossSum = 0;
  for (const m of moves) {
    accuracySum += m.accuracy;
    lossSum += m.centipawnLoss;
    if (m.mark) counts[m.mark]++;
  }
  const n = moves.length;
  return {
    moves: n,
    accuracy: n ? accuracySum / n : 100,
    averageLoss: n ? Math.round(lossSum / n) : 0,
    counts,
  };
}

// x with one decimal, as C's printf("%.1f") writes it (an exact tie goes to
// the even digit there, where toFixed would round up).
export function oneDecimal(x) {
  // toFixed rounds the exact value of x, as printf does, except on an exact
  // tie (87.25), where printf takes the even digit
  const exact = x.toFixed(30);
  if (/^\d+\.\d50*$/.test(exact)) {
    const tenths = Math.floor(x * 10);
    return ((tenths % 2 === 0 ? tenths : tenths + 1) / 10).toFixed(1);
  }
  return x.toFixed(1);
}

// "White: accuracy 87.3, 1 inaccuracy, 0 mistakes, 1 blunder, average
// centipawn loss 35", the annotated PGN's end-of-game comment.
export function summaryText(side, summary) {
  const count = (kind) => {
    const n = summary.counts[kind];
    return `${n} ${n === 1 ? MARKS[kind].name : MARKS[kind].plural}`;
  };
  return `${side}: accuracy ${oneDecimal(summary.accuracy)}, ${count('inaccuracy')}, ${count('mistake')}, ` +
    `${count('blunder')}, average centipawn loss ${summary.averageLoss}`;
}

// The [%eval] value of score (its side to move is white when whiteToMove)
// from White's side: "0.35", "-1.20", "#3" (White mates in 3), "#-3"; a
// checkmated side gives "#1" or "#-1" (the mate just given).
export function evalText(score, whiteToMove) {
  if (isMate(score)) {
    const gives = givesMate(score);
    const moves = score.mated ? 1 : Math.max(1, Math.abs(score.mate));
    return `#${gives === whiteToMove ? '' : '-'}${moves}`;
  }
  const white = whiteToMove ? score.cp : -score.cp;
  const a = Math.abs(white);
  return `${white < 0 ? '-' : ''}${Math.floor(a / 100)}.${String(a % 100).padStart(2, '0')}`;
}

// The score for the side to move read back from an [%eval] value: null if
// the text is none.
export function scoreFromEval(text, whiteToMove) {
  const m = /^\s*(#)?(-)?(\d+)(?:\.(\d{1,2}))?\s*$/.exec(text);
  if (!m) return null;
  if (m[1]) {
    const whiteMates = !m[2];
    const moves = Number(m[3]);
    return { mate: whiteMates === whiteToMove ? moves : -moves };
  }
  const cp = (m[2] ? -1 : 1) * (Number(m[3]) * 100 + Number((m[4] || '0').padEnd(2, '0')));
  return { cp: whiteToMove ? cp : -cp };
}

// The score of the side to move as White's, in pawns for the graph
// (a mate as +-capPawns).
export function whitePawns(score, whiteToMove, capPawns = 10) {
  const s = isMate(score) ? (givesMate(score) ? 1 : -1) * capPawns : Math.max(-capPawns, Math.min(capPawns, score.cp / 100));
  return whiteToMove ? s : -s;
}

// A whole game: positions[i] = {score, fullMove, whiteToMove, best (UCI move
// or ''), forced (the move played from it was the only one)} for the
// position before ply i and the last one after the game; moves[i] = {uci}
// of ply i. Returns {plies: [...per move figures, with whiteChance after the
// move], white: summary, black: summary}.
export function reviewGame(positions, moves) {
  const plies = [];
  for (let i = 0; i < moves.length; i++) {
    const p = positions[i];
    const q = positions[i + 1];
    const r = reviewMove({
      before: p.score,
      fullBefore: p.fullMove,
      after: q.score,
      fullAfter: q.fullMove,
      forced: p.forced,
      best: Boolean(p.best) && p.best === moves[i].uci,
    });
    r.white = p.whiteToMove;
    // White's win chance after the move, for the graph.
    r.whiteChance = p.whiteToMove ? r.after : 100 - r.after;
    plies.push(r);
  }
  return {
    plies,
    white: sideSummary(plies.filter((r) => r.white)),
    black: sideSummary(plies.filter((r) => !r.white)),
  };
}

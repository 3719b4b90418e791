// The page's review figures (web/lib/review.mjs) against the native
// program's, under node:
//
//   node tests/review_check.mjs --native build/velta [--seconds 0.1]
//
// 1. The W/D/L model: the native program's UCI_ShowWDL figures of the
//    positions it searches (several move numbers, a mate) equal
//    wdlFromScore of the same score and move number.
// 2. A game annotated by the native program (velta annotate FILE SECONDS OUT):
//    the marks, accuracy and average centipawn loss are computed again
//    from its [%eval] comments by the page's module and compared with the
//    native NAGs and end-of-game comments. When the native program has no
//    annotate command, this part says it cannot run and the script ends
//    with status 77 after part 1 passed.
//
// The game starts from a position where White mates in one (so the score
// of the first position, which the annotated file does not show, is known:
// a mate to give) and goes on with hung pieces and a mate.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import { Chess } from 'chess.js';
import { readPgn, evalOfComment } from '../lib/pgn.mjs';
import { wdlFromScore, reviewGame, summaryText, scoreFromEval, MARKS } from '../lib/review.mjs';

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

const native = path.resolve(option('--native', 'build/velta'));
const seconds = option('--seconds', '0.1');
let failures = 0;
function check(condition, text) {
  if (!condition) failures++;
  console.log(`${condition ? 'ok' : 'FAILED'}: ${text}`);
}

// --- 1. The W/D/L model ------------------------------------------------------

const WDL_POSITIONS = [
  'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1',
  'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4',
  'r3k2r/pp1n1ppp/2p1pn2/q7/3P4/2N1BN2/PP3PPP/R2QK2R w KQkq - 0 12',
  '8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - - 0 41',
  '8/8/4k3/8/2R5/4K3/8/8 w - - 0 75',
  '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 130',
  'r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4',
];

// The native program's answer to every position's search, one after the
// other (the next position is sent once bestmove has come).
async function nativeSearches(fens, go) {
  const child = spawn(native, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const answers = fens.map(() => []);
  let index = 0;
  let pending = '';
  const done = new Promise((resolve) => child.on('close', resolve));
  const next = () => {
    if (index < fens.length) child.stdin.write(`position fen ${fens[index]}\n${go}\n`);
    else child.stdin.end('quit\n');
  };
  child.stdout.on('data', (data) => {
    pending += data;
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) {
      if (index >= fens.length) continue;
      answers[index].push(line);
      if (line.startsWith('bestmove')) {
        index++;
        next();
      }
    }
  });
  child.stdin.write('uci\nsetoption name UCI_ShowWDL value true\n');
  next();
  await done;
  return answers;
}

{
  const answers = await nativeSearches(WDL_POSITIONS, 'go depth 7');
  let compared = 0;
  let mates = 0;
  const wrong = [];
  for (const [fenIndex, lines] of answers.entries()) for (const line of lines) {
    const m = /score (cp|mate) (-?\d+).* wdl (\d+) (\d+) (\d+)/.exec(line);
    if (!m) continue;
    const fullMove = Number(WDL_POSITIONS[fenIndex].split(' ')[5]);
    const score = m[1] === 'cp' ? { cp: Number(m[2]) } : { mate: Number(m[2]) };
    if (m[1] === 'mate') mates++;
    const ours = wdlFromScore(score, fullMove);
    compared++;
    if (ours.win !== Number(m[3]) || ours.draw !== Number(m[4]) || ours.loss !== Number(m[5]))
      wrong.push(`${m[1]} ${m[2]} at move ${fullMove}: native ${m[3]} ${m[4]} ${m[5]}, page ${ours.win} ${ours.draw} ${ours.loss}`);
  }
  check(compared >= 30 && mates > 0 && wrong.length === 0,
    `W/D/L of ${compared} native info lines (${mates} with a mate) equal the page's model` +
      (wrong.length ? `: ${wrong.slice(0, 5).join('; ')}` : ''));
}

// --- 2. An annotated game ------------------------------------------------------

const GAME = `[Event "Review check"]
[Site "?"]
[Date "????.??.??"]
[Round "1"]
[White "A"]
[Black "B"]
[Result "0-1"]
[SetUp "1"]
[FEN "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"]

4. Nc3 Nxh5 5. Bxf7+ Kxf7 6. a4 Qh4 7. b4 Bxb4 8. Nd5 Bc3 9. dxc3 Nf6 10. Nxc7 b5
11. Nxb5 Nxe4 12. c4 Qxf2+ 13. Kd1 Qf1# 0-1
`;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velta-review-'));
const input = path.join(dir, 'game.pgn');
const output = path.join(dir, 'game-annotated.pgn');
fs.writeFileSync(input, GAME);
const run = spawnSync(native, ['annotate', input, seconds, output], {
  cwd: dir,
  input: '',
  encoding: 'utf8',
  timeout: 300000,
});
if (!fs.existsSync(output)) {
  console.log(`cannot run: ${native} wrote no annotated file (no annotate command?); its output ended:`);
  console.log((run.stdout || '').split('\n').slice(-4).join('\n'));
  fs.rmSync(dir, { recursive: true, force: true });
  process.exit(failures ? 1 : 77);
}
const text = fs.readFileSync(output, 'utf8');
console.log(text);
fs.rmSync(dir, { recursive: true, force: true });

const game = readPgn(text);
const chess = new Chess(game.tags.FEN);
// s_0: White mates in one there, so the search's score is a mate to give.
const mateInOne = chess.moves({ verbose: true }).some((m) => {
  const c = new Chess(chess.fen());
  c.move(m.san);
  return c.isCheckmate();
});
check(mateInOne, 'the first position has a mate in one (its score is a mate to give)');

const positions = [];
const moves = [];
const nativeMarks = [];
let evalsOk = true;
let variationsOk = true;
positions.push({ score: { mate: 1 }, fullMove: chess.moveNumber(), whiteToMove: true, best: '' });
for (const [i, move] of game.moves.entries()) {
  const here = positions[i];
  here.forced = chess.moves().length === 1;
  let played;
  try {
    played = chess.move(move.san);
  } catch {
    check(false, `move ${i + 1} of the annotated file (${move.san}) is legal`);
    process.exit(1);
  }
  moves.push({ uci: played.lan, san: played.san });
  const value = move.comments.map(evalOfComment).find((v) => v !== null);
  const whiteToMove = chess.turn() === 'w';
  const score = value === undefined ? null : scoreFromEval(value, whiteToMove);
  if (!score) evalsOk = false;
  positions.push({ score: score || { cp: 0 }, fullMove: chess.moveNumber(), whiteToMove, best: '' });
  const nag = move.nags.find((n) => ['$2', '$4', '$6'].includes(n));
  nativeMarks.push(Object.keys(MARKS).find((k) => MARKS[k].nag === nag) || null);
  // The better move's evaluation is the position's own score.
  if (nag === '$2' || nag === '$4') {
    const v = move.variations[0] ? evalOfComment(move.variations[0]) : null;
    const s = v && scoreFromEval(v, here.whiteToMove);
    const same = s && (s.mate !== undefined
      ? here.score.mate !== undefined && Math.sign(s.mate) === Math.sign(here.score.mate)
      : s.cp === here.score.cp);
    if (!same) variationsOk = false;
  }
}
check(evalsOk, `every one of the ${moves.length} moves has an [%eval] comment`);
check(chess.isCheckmate() && positions[positions.length - 1].score.mate < 0,
  'the last move mates and its [%eval] says so');
check(variationsOk, "each better move's [%eval] is the evaluation of the position it is played from");

const review = reviewGame(positions, moves);
const exempt = [];
let marksOk = true;
review.plies.forEach((r, i) => {
  if (r.mark === nativeMarks[i]) return;
  // Unmarked there because the move was the search's own best move: the
  // annotated file does not say which move that was.
  if (nativeMarks[i] === null) exempt.push({ i, mark: r.mark });
  else marksOk = false;
});
const markList = review.plies.map((r, i) => `${moves[i].san}${r.mark ? MARKS[r.mark].symbol : ''}/${nativeMarks[i] ? MARKS[nativeMarks[i]].symbol : '-'}`);
check(marksOk, `marks (page/native): ${markList.join(' ')}` +
  (exempt.length ? `; marked here only (the native best move, presumably): ${exempt.map((e) => moves[e.i].san).join(', ')}` : ''));

const comments = game.moves.flatMap((m) => m.comments).concat(game.comments);
for (const [side, summary, white] of [['White', review.white, true], ['Black', review.black, false]]) {
  const nativeText = comments.find((c) => c.startsWith(`${side}: accuracy`));
  // The page's counts, less the moves the native program left unmarked as its best.
  const adjusted = { ...summary, counts: { ...summary.counts } };
  for (const e of exempt) if (review.plies[e.i].white === white) adjusted.counts[e.mark]--;
  const ours = summaryText(side, adjusted);
  check(nativeText === ours, `${side}: native "${nativeText}", page "${ours}"`);
  const nagCounts = { inaccuracy: 0, mistake: 0, blunder: 0 };
  nativeMarks.forEach((m, i) => {
    if (m && review.plies[i].white === white) nagCounts[m]++;
  });
  check(JSON.stringify(nagCounts) === JSON.stringify(adjusted.counts), `${side}: the native counts are its NAGs`);
}

process.exit(failures ? 1 : 0);

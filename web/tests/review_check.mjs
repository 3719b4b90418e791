// The page's review figures (web/lib/review.mjs) against the native
// program's, under node:
//
//   node tests/review_check.mjs --native build/velta [--seconds 0.1]
//
// 1. The W/D/L model: the native program's UCI_ShowWDL figures of the
//    positions it searches (several move numbers, a mate) equal
//    wdlFromScore of the same score and move number.
// 2. Two games annotated by the native program (velta annotate FILE SECONDS
//    OUT): the marks, accuracy and average centipawn loss are computed again
//    from its [%eval] comments by the page's module and compared with the
//    native NAGs and end-of-game comments. When the native program has no
//    annotate command, this part says it cannot run and the script ends
//    with status 77 after part 1 passed.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import { Chess } from 'chess.js';
import { readPgnGames, evalOfComment } from '../lib/pgn.mjs';
import { wdlFromScore, reviewGame, reviewMove, summaryText, scoreFromEval, evalText, oneDecimal, MARKS } from '../lib/review.mjs';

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

// --- The [%eval] form, both ways -------------------------------------------------

{
  const cases = [
    [{ cp: 35 }, true, '0.35'],
    [{ cp: 35 }, false, '-0.35'],
    [{ cp: -5 }, true, '-0.05'],
    [{ cp: -120 }, true, '-1.20'],
    [{ cp: 0 }, false, '0.00'],
    [{ cp: 1234 }, false, '-12.34'],
    [{ mate: 3 }, true, '#3'],
    [{ mate: 3 }, false, '#-3'],
    [{ mate: -2 }, true, '#-2'],
    [{ mated: true }, true, '#-1'],
    [{ mated: true }, false, '#1'],
  ];
  const wrong = [];
  for (const [score, whiteToMove, text] of cases) {
    const written = evalText(score, whiteToMove);
    const read = scoreFromEval(text, whiteToMove);
    const back = score.mated ? { mate: -1 } : score;
    if (written !== text || JSON.stringify(read) !== JSON.stringify(back)) wrong.push(`${JSON.stringify(score)}: ${written}, read ${JSON.stringify(read)}`);
  }
  for (const bad of ['', 'abc', '1.2.3', '#', '--1']) if (scoreFromEval(bad, true) !== null) wrong.push(`"${bad}" read as a score`);
  check(wrong.length === 0, `the [%eval] form of ${cases.length} scores, written and read back; bad values refused` +
    (wrong.length ? `: ${wrong.join('; ')}` : ''));
}

// --- One decimal as printf("%.1f") writes it ------------------------------------------

{
  // (the exact ties 87.25 and 87.75 go to the even digit; 87.35 and 0.15 lie
  // just below their ties as doubles)
  const cases = [[87.25, '87.2'], [87.75, '87.8'], [87.35, '87.3'], [0.15, '0.1'], [12.45, '12.4'], [99.9999, '100.0'], [0.05, '0.1']];
  const wrong = cases.filter(([x, text]) => oneDecimal(x) !== text).map(([x, text]) => `${x}: ${oneDecimal(x)}, not ${text}`);
  check(wrong.length === 0, `one decimal as printf writes it, ${cases.length} values` + (wrong.length ? `: ${wrong.join('; ')}` : ''));
}

// --- What keeps a move unmarked ----------------------------------------------------

{
  // From a level position to one where the opponent is a piece up: a blunder,
  // unless it was the only move or the engine's own choice. At move 20 a
  // score of -2.98 is a chance of exactly 10 (-2.97: 10.1), so a drop of
  // exactly 10 that stays won (100 to 90) or lost (10 to 0) is unmarked, and
  // one a tenth more that leaves the decided band is an inaccuracy.
  const base = { before: { cp: 0 }, fullBefore: 20, after: { cp: 300 }, fullAfter: 20 };
  const rows = [
    ['a piece lost', base, 'blunder'],
    ['the only legal move', { ...base, forced: true }, null],
    ["the engine's own best move", { ...base, best: true }, null],
    ['won, still won (100 to 90)', { before: { mate: 1 }, fullBefore: 20, after: { cp: -298 }, fullAfter: 20 }, null],
    ['won, then 89.9', { before: { mate: 1 }, fullBefore: 20, after: { cp: -297 }, fullAfter: 20 }, 'inaccuracy'],
    ['lost, still lost (10 to 0)', { before: { cp: -298 }, fullBefore: 20, after: { mate: 2 }, fullAfter: 20 }, null],
    ['10.1, then lost', { before: { cp: -297 }, fullBefore: 20, after: { mate: 2 }, fullAfter: 20 }, 'inaccuracy'],
    ['a mate walked into', { before: { cp: 0 }, fullBefore: 20, after: { mate: 2 }, fullAfter: 20 }, 'blunder'],
  ];
  const wrong = rows.filter(([, args, mark]) => reviewMove(args).mark !== mark).map(([name, args]) => `${name}: ${reviewMove(args).mark}`);
  check(wrong.length === 0, `marks of ${rows.length} moves: forced, best and decided moves unmarked` + (wrong.length ? `: ${wrong.join('; ')}` : ''));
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

// Game 1 starts where White mates in one (so the score of its first
// position, which the annotated file does not show, is known: a mate to
// give) and goes on with hung pieces and mates. Game 2, velta at a low level
// against itself, has marks of every kind in balanced positions; the score of
// its first position is found as the one that gives the native figures.
const GAMES = `[Event "Review check"]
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

[Event "Review check"]
[Site "?"]
[Date "????.??.??"]
[Round "2"]
[White "velta 700"]
[Black "velta 700"]
[Result "*"]

1. d3 Na6 2. Nc3 g6 3. Bg5 d6 4. Nh3 Bf5 5. Be3 Nc5 6. Bf4 Rc8 7. e4 Be6 8. Rg1 Rb8
9. Ng5 Bd7 10. Qf3 Nh6 11. b4 Na4 12. Nb1 Nb2 13. Nc3 Bg4 14. Qg3 Qc8 15. Nb5 a6
16. Nc3 Kd8 17. Rh1 Bd7 18. h4 Bg7 19. Be2 Na4 20. d4 Ra8 *
`;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velta-review-'));
const input = path.join(dir, 'games.pgn');
const output = path.join(dir, 'games-annotated.pgn');
fs.writeFileSync(input, GAMES);
const started = Date.now();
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
console.log(`velta annotate games.pgn ${seconds} (${((Date.now() - started) / 1000).toFixed(1)} s):`);
console.log(text);
fs.rmSync(dir, { recursive: true, force: true });

const SIDES = [['White', true], ['Black', false]];

// The page's figures of a game from its [%eval] comments, the first
// position scored s0: {review, exempt (moves marked here, not there),
// texts: {White, Black} with the counts less those moves}.
function recompute(prepared, s0) {
  const positions = prepared.positions.map((p, i) => (i === 0 ? { ...p, score: s0 } : p));
  const review = reviewGame(positions, prepared.moves);
  const exempt = [];
  let marksOk = true;
  review.plies.forEach((r, i) => {
    if (r.mark === prepared.nativeMarks[i]) return;
    // Unmarked there because the move was the search's own best move: the
    // annotated file does not say which move that was.
    if (prepared.nativeMarks[i] === null) exempt.push({ i, mark: r.mark });
    else marksOk = false;
  });
  const texts = {};
  for (const [side, white] of SIDES) {
    const summary = white ? review.white : review.black;
    const adjusted = { ...summary, counts: { ...summary.counts } };
    for (const e of exempt) if (review.plies[e.i].white === white) adjusted.counts[e.mark]--;
    texts[side] = summaryText(side, adjusted);
  }
  return { review, exempt, marksOk, texts };
}

function checkGame(number, game) {
  console.log(`game ${number}:`);
  const startFen = game.tags.FEN || new Chess().fen();
  const chess = new Chess(startFen);
  const positions = [{ score: null, fullMove: chess.moveNumber(), whiteToMove: chess.turn() === 'w', best: '' }];
  const moves = [];
  const nativeMarks = [];
  const betterEvals = [];
  let evalsOk = true;
  for (const [i, move] of game.moves.entries()) {
    positions[i].forced = chess.moves().length === 1;
    let played;
    try {
      played = chess.move(move.san);
    } catch {
      check(false, `move ${i + 1} of the annotated file (${move.san}) is legal`);
      return;
    }
    moves.push({ uci: played.lan, san: played.san });
    const value = move.comments.map(evalOfComment).find((v) => v !== null);
    const whiteToMove = chess.turn() === 'w';
    const score = value === undefined ? null : scoreFromEval(value, whiteToMove);
    if (!score) evalsOk = false;
    positions.push({ score: score || { cp: 0 }, fullMove: chess.moveNumber(), whiteToMove, best: '' });
    const nag = move.nags.find((n) => ['$2', '$4', '$6'].includes(n));
    nativeMarks.push(Object.keys(MARKS).find((k) => MARKS[k].nag === nag) || null);
    if (nag === '$2' || nag === '$4') {
      const v = move.variations[0] ? evalOfComment(move.variations[0]) : null;
      betterEvals.push({ i, score: v && scoreFromEval(v, positions[i].whiteToMove) });
    }
  }
  check(evalsOk && moves.length > 0, `every one of the ${moves.length} moves has an [%eval] comment`);
  const prepared = { positions, moves, nativeMarks };

  // The first position's score: a mate to give where the side to move
  // mates in one, the better move's [%eval] when the first move has one, or
  // else every score that gives the native figures.
  const mateInOne = new Chess(startFen).moves({ verbose: true }).some((m) => {
    const c = new Chess(startFen);
    c.move(m.san);
    return c.isCheckmate();
  });
  const first = betterEvals.find((b) => b.i === 0);
  let s0;
  const comments = game.moves.flatMap((m) => m.comments).concat(game.comments);
  const nativeTexts = Object.fromEntries(SIDES.map(([side]) => [side, comments.find((c) => c.startsWith(`${side}: accuracy`))]));
  if (mateInOne) {
    s0 = { mate: 1 };
    console.log('  the first position has a mate in one: its score is a mate to give');
  } else if (first && first.score) {
    s0 = first.score;
    console.log(`  the first position's score from the better move's [%eval]: ${JSON.stringify(s0)}`);
  } else {
    const side = positions[0].whiteToMove ? 'White' : 'Black';
    const fits = [];
    for (let cp = -3000; cp <= 3000; cp++) {
      const r = recompute(prepared, { cp });
      if (r.marksOk && r.texts[side] === nativeTexts[side]) fits.push(cp);
    }
    check(fits.length > 0, `some score of the first position gives ${side}'s native figures (${fits.length ? `cp ${fits[0]} to ${fits[fits.length - 1]}` : 'none'})`);
    if (!fits.length) return;
    s0 = { cp: fits[0] };
  }
  positions[0].score = s0;

  // The better move's evaluation is the score of the position it is played from.
  const sameScore = (a, b) =>
    a && (a.mate !== undefined ? b.mate !== undefined && Math.sign(a.mate) === Math.sign(b.mate) : a.cp === b.cp);
  const wrongBetter = betterEvals.filter((b) => !sameScore(b.score, positions[b.i].score));
  check(betterEvals.length > 0 === (nativeMarks.some((m) => m === 'mistake' || m === 'blunder')) && wrongBetter.length === 0,
    `each of the ${betterEvals.length} better moves' [%eval] is the evaluation of the position it is played from`);

  const r = recompute(prepared, s0);
  const markList = r.review.plies.map((p, i) => `${moves[i].san}${p.mark ? MARKS[p.mark].symbol : ''}` +
    (p.mark === nativeMarks[i] ? '' : `(native ${nativeMarks[i] ? MARKS[nativeMarks[i]].symbol : 'none'})`));
  check(r.marksOk, `marks: ${markList.join(' ')}` +
    (r.exempt.length ? `; marked here only (the native best move, presumably): ${r.exempt.map((e) => moves[e.i].san).join(', ')}` : ''));
  for (const [side, white] of SIDES) {
    check(nativeTexts[side] === r.texts[side], `${side}: native "${nativeTexts[side]}", page "${r.texts[side]}"`);
    const nagCounts = { inaccuracy: 0, mistake: 0, blunder: 0 };
    nativeMarks.forEach((m, i) => {
      if (m && r.review.plies[i].white === white) nagCounts[m]++;
    });
    check(summaryText(side, { ...r.review[white ? 'white' : 'black'], counts: nagCounts }) === nativeTexts[side],
      `${side}: the native counts are its NAGs`);
  }
  return chess;
}

const games = readPgnGames(text);
check(games.length === 2, `the annotated file holds ${games.length} games`);
const end1 = games[0] && checkGame(1, games[0]);
check(Boolean(end1) && end1.isCheckmate() && games[0].moves.at(-1).comments.some((c) => evalOfComment(c) === '#-1'),
  'game 1: the last move mates and its [%eval] is #-1');
if (games[1]) checkGame(2, games[1]);

process.exit(failures ? 1 : 0);

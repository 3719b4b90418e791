// The page in headless Chromium (puppeteer-core): it loads and starts the
// engine, a game of ten moves is played against velta by clicks and drags
// with the analysis on, a move is taken back, the game is copied as PGN, a
// FEN is set and analysed, a pawn is promoted through the dialog, a game as
// Black starts with the engine's move; the level field from 600 with its
// named steps; a review of the game played and of a pasted PGN (cancelled,
// then whole: graph, marks, better moves, a click on the graph); a game on a
// clock kept across a reload, and one to a flag; and the UCI console page
// talks to the engine until quit.
// Screenshots are kept in the output folder.
//
//   node tests/browser_test.mjs [--out folder] [--chromium path]
//
// Chromium is found as --chromium, $VELTA_CHROMIUM, or chromium (or
// chromium-browser) on PATH. The page and the engine files are served by a
// server started here; the engine must have been built (make wasm).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { Chess } from 'chess.js';
import { serve, WEB_ROOT } from '../tools/serve.mjs';
import { readPgn } from '../lib/pgn.mjs';

const USER_MOVES = 10;
const STEP_MS = 60000; // the longest wait for one step (a loaded machine)

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

function findChromium() {
  const given = option('--chromium', process.env.VELTA_CHROMIUM);
  if (given) return given;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH: try the next name
    }
  }
  throw new Error('chromium not found: install it, or give --chromium or VELTA_CHROMIUM');
}

function check(condition, text) {
  if (!condition) throw new Error(text);
  console.log(`ok: ${text}`);
}

const out = path.resolve(option('--out', path.join(WEB_ROOT, 'test-output')));
fs.mkdirSync(out, { recursive: true });
if (!fs.existsSync(path.join(WEB_ROOT, 'engine', 'velta.wasm'))) {
  console.error('web/engine/velta.wasm is missing: run make wasm first');
  process.exit(1);
}

const { server, url } = await serve(WEB_ROOT, 0);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velta-chromium-'));
const args = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-dev-shm-usage',
  `--user-data-dir=${profile}`,
];
if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
const problems = [];
let failed = false;
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (msg) => {
    if (msg.type() === 'error') problems.push(`console error: ${msg.text()}`);
  });
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  await page.setViewport({ width: 1000, height: 820 });
  await page.goto(url, { waitUntil: 'load' });

  const state = () => page.evaluate(() => ({ ...document.body.dataset }));
  const waitState = (value, extra = 'true') =>
    page.waitForFunction(`document.body.dataset.state === '${value}' && (${extra})`, { timeout: STEP_MS });

  await waitState('your-move');
  check((await state()).plies === '0', 'the page loads, the engine starts, the user (White) is to move');

  await page.select('#movetime', '300');
  await page.$eval('#elo', (input) => {
    input.value = '1400';
  });
  await page.click('#analyse');

  // The centre of a square in page coordinates.
  const squareCentre = (square) =>
    page.$eval(`#board [data-square="${square}"]`, (el) => {
      const r = el.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });

  // The user's move: the analysis's best move once it has searched a little
  // (so that the game lasts), otherwise any legal move.
  async function chooseMove(fen) {
    try {
      const handle = await page.waitForFunction(
        (f) => {
          const row = document.querySelector('#analysis .line');
          return row && row.dataset.fen === f && Number(row.dataset.depth) >= 5 && row.dataset.move;
        },
        { timeout: 8000 },
        fen,
      );
      return await handle.jsonValue();
    } catch {
      const move = new Chess(fen).moves({ verbose: true })[0];
      return move.lan;
    }
  }

  // The promotion dialog: the piece is clicked (q, r, b or n).
  async function choosePromotion(piece) {
    const button = `.promotion-dialog-button-group[data-piece="w${piece}"]`;
    await page.waitForSelector(button, { visible: true, timeout: STEP_MS });
    await new Promise((resolve) => setTimeout(resolve, 200)); // the dialog's animation
    const box = await (await page.$(button)).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }

  // Until the analysis shows a line of the position fen, at least minDepth deep.
  const waitAnalysis = (fen, minDepth) =>
    page.waitForFunction(
      (f, d) => {
        const row = document.querySelector('#analysis .line');
        return row && row.dataset.fen === f && Number(row.dataset.depth) >= d;
      },
      { timeout: STEP_MS },
      fen,
      minDepth,
    );

  let sawAnalysis = false;
  for (let n = 0; n < USER_MOVES; n++) {
    await waitState('your-move');
    const before = await state();
    const move = await chooseMove(before.fen);
    const rows = await page.$$eval('#analysis .line', (els) => els.map((el) => el.textContent));
    if (rows.length > 0 && /\d/.test(rows[0])) sawAnalysis = true;
    const from = await squareCentre(move.slice(0, 2));
    const to = await squareCentre(move.slice(2, 4));
    if (n % 2 === 0) {
      // click the piece, then its square
      await page.mouse.click(from.x, from.y);
      await page.mouse.click(to.x, to.y);
    } else {
      // drag it
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
      await page.mouse.move(to.x, to.y, { steps: 4 });
      await page.mouse.up();
    }
    if (move.length === 5) await choosePromotion(move[4]);
    await page.waitForFunction(
      (p) => Number(document.body.dataset.plies) > p,
      { timeout: STEP_MS },
      Number(before.plies),
    );
    const after = await state();
    if (after.state === 'over') break;
    // the engine answers
    await waitState('your-move', `Number(document.body.dataset.plies) >= ${Number(before.plies) + 2}`).catch(() => {});
  }
  let s = await state();
  check(Number(s.plies) >= 2 * USER_MOVES, `a game of ${USER_MOVES} moves each was played (${s.plies} plies)`);
  check(sawAnalysis, 'the analysis showed a line during the game');
  await waitAnalysis(s.fen, 2);
  const analysis = await page.$eval('#analysis .line', (el) => [...el.children].map((c) => c.textContent).join(' '));
  check(/[+-]\d+\.\d\d|#-?\d/.test(analysis) && /d\d+/.test(analysis), `the analysis shows score, depth and line: ${analysis}`);
  await new Promise((resolve) => setTimeout(resolve, 500)); // the last move's animation
  await page.screenshot({ path: path.join(out, 'game.png') });

  // MultiPV 3: three lines.
  await page.select('#multipv', '3');
  await page.waitForFunction(() => document.querySelectorAll('#analysis .line').length === 3, { timeout: STEP_MS });
  check(true, 'MultiPV 3 shows three lines');

  // Take back: the user's last move and the answer.
  const plies = Number(s.plies);
  await page.click('#take-back');
  await waitState('your-move', `Number(document.body.dataset.plies) === ${plies - 2}`);
  check(true, 'take back returns to the user\'s move before');

  // The game as PGN.
  await page.click('#copy-pgn');
  const pgn = await page.$eval('#pgn', (el) => el.value);
  const replay = new Chess();
  replay.loadPgn(pgn);
  check(replay.history().length === plies - 2, 'the PGN holds the game');

  // Set a FEN: the position is taken and analysed.
  const fen = 'r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4';
  await page.$eval('#fen', (input) => {
    input.value = '';
  });
  await page.type('#fen', fen);
  await page.click('#set-fen');
  await waitState('your-move', `document.body.dataset.fen === '${fen}'`);
  await waitAnalysis(fen, 3);
  const best = await page.$eval('#analysis .line', (el) => [...el.children].map((c) => c.textContent).join(' '));
  check(/^[+-]\d+\.\d\d[+-]? d\d+ 4\. \S+/.test(best), `the FEN is set and analysed: ${best}`);
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.screenshot({ path: path.join(out, 'fen.png') });

  // A bad FEN is refused with a message.
  await page.$eval('#fen', (input) => {
    input.value = 'not a fen';
  });
  await page.click('#set-fen');
  const refused = await page.$eval('#message', (el) => el.textContent);
  s = await state();
  check(refused.startsWith('Not a valid FEN') && s.fen === fen, 'a bad FEN is refused');

  // A pawn reaching the last rank becomes the piece chosen in the dialog.
  const promotion = '8/4P3/8/8/8/2k5/8/K7 w - - 0 1';
  await page.$eval('#fen', (input) => {
    input.value = '';
  });
  await page.type('#fen', promotion);
  await page.click('#set-fen');
  await waitState('your-move', `document.body.dataset.fen === '${promotion}'`);
  const e7 = await squareCentre('e7');
  const e8 = await squareCentre('e8');
  await page.mouse.click(e7.x, e7.y);
  await page.mouse.click(e8.x, e8.y);
  await choosePromotion('n');
  await page.waitForFunction(() => Number(document.body.dataset.plies) >= 1, { timeout: STEP_MS });
  const promoted = await page.$eval('#moves', (el) => el.innerText.replace(/\s+/g, ' ').trim());
  check(promoted.includes('e8=N'), `the promotion dialog gives the chosen piece: ${promoted}`);

  // Take back while the engine thinks (10 s a move): the search is stopped
  // in the worker and its move is not played.
  await page.select('#movetime', '10000');
  await page.click('#new-game');
  await waitState('your-move', "document.body.dataset.plies === '0'");
  const d2 = await squareCentre('d2');
  const d4 = await squareCentre('d4');
  await page.mouse.click(d2.x, d2.y);
  await page.mouse.click(d4.x, d4.y);
  await waitState('thinking');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const takeBackStarted = Date.now();
  await page.click('#take-back');
  await waitState('your-move', "document.body.dataset.plies === '0'");
  await new Promise((resolve) => setTimeout(resolve, 1000));
  s = await state();
  check(s.plies === '0' && s.state === 'your-move', `take back while the engine thinks (${Date.now() - takeBackStarted} ms)`);
  await page.select('#movetime', '300');

  // As Black: the engine opens the new game.
  await page.click('#analyse');
  await page.select('#side', 'b');
  await page.click('#new-game');
  await waitState('your-move', "document.body.dataset.plies === '1'");
  check(true, 'playing Black, the engine makes the first move');

  // The level: every value from 600, with named steps.
  await page.select('#side', 'w');
  const eloMin = await page.$eval('#elo', (el) => el.min);
  await page.select('#level-step', '600');
  const beginner = await page.$eval('#elo', (el) => el.value);
  await page.$eval('#elo', (el) => {
    el.value = '1000';
    el.dispatchEvent(new Event('change'));
  });
  const casual = await page.$eval('#level-step', (el) => el.selectedOptions[0].textContent);
  await page.$eval('#elo', (el) => {
    el.value = '1250';
    el.dispatchEvent(new Event('change'));
  });
  const other = await page.$eval('#level-step', (el) => el.value);
  check(eloMin === '600' && beginner === '600' && casual === 'Casual (1000)' && other === '',
    `the level field starts at ${eloMin}; Beginner sets 600, 1000 shows as ${casual}, 1250 as no named step`);
  await page.select('#level-step', '600');

  // The pieces the board shows, as the placement field of a FEN.
  const boardPlacement = () =>
    page.$$eval('#board g[data-piece][data-square]', (els) => {
      const at = {};
      for (const el of els) at[el.dataset.square] = el.dataset.piece;
      const rows = [];
      for (let rank = 8; rank >= 1; rank--) {
        let row = '';
        let empty = 0;
        for (const file of 'abcdefgh') {
          const p = at[file + rank];
          if (!p) {
            empty++;
            continue;
          }
          if (empty) row += empty;
          empty = 0;
          row += p[0] === 'w' ? p[1].toUpperCase() : p[1];
        }
        rows.push(row + (empty ? empty : ''));
      }
      return rows.join('/');
    });

  // Until the board shows the game's position (its pieces are drawn after
  // an animation).
  async function waitBoard() {
    const deadline = Date.now() + STEP_MS;
    for (;;) {
      const fen = (await state()).fen;
      if ((await boardPlacement()) === fen.split(' ')[0]) return;
      if (Date.now() > deadline) throw new Error(`the board does not show ${fen}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  // A game played at 600, then reviewed: a point per move in the graph.
  await page.click('#new-game');
  await waitState('your-move', "document.body.dataset.plies === '0'");
  for (let n = 0; n < 3; n++) {
    await waitBoard();
    const before = await state();
    const move = new Chess(before.fen).moves({ verbose: true }).find((m) => !m.promotion);
    const from = await squareCentre(move.from);
    const to = await squareCentre(move.to);
    await page.mouse.click(from.x, from.y);
    await page.mouse.click(to.x, to.y);
    await waitState('your-move', `Number(document.body.dataset.plies) >= ${Number(before.plies) + 2}`);
  }
  s = await state();
  const playedPlies = Number(s.plies);
  await page.select('#review-time', '0.2');
  await page.click('#review-game');
  await page.waitForFunction(() => document.body.dataset.review === 'done', { timeout: STEP_MS });
  const points = await page.$$eval('#review-graph circle.point', (els) => els.length);
  const rows = await page.$$eval('#review-moves .review-ply', (els) => els.length);
  check(points === playedPlies && rows === playedPlies, `the game just played is reviewed: ${points} points, ${rows} moves`);
  await waitState('your-move');

  // A pasted PGN with known errors: the missed mate in one and the hung
  // queen are blunders with the better move given, the mates are shown.
  const REVIEW_PGN = `[White "Hasty"]
[Black "Greedy"]
[FEN "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4"]
[SetUp "1"]

4. Nc3 {a comment} Nxh5 5. Bxf7+ Kxf7 6. a4 Qh4 7. b4 Bxb4 8. Nd5 Bc3 9. dxc3 Nf6 10. Nxc7 b5
11. Nxb5 Nxe4 12. c4 Qxf2+ 13. Kd1 Qf1# 0-1`;
  await page.$eval('#review summary', (el) => el.click());
  await page.$eval('#review-text', (el, text) => {
    el.value = text;
  }, REVIEW_PGN);
  // Cancelled part-way: the page takes up the game again.
  await page.select('#review-time', '1');
  await page.click('#review-pgn');
  await page.waitForFunction(() => document.getElementById('review-progress').value >= 1, { timeout: STEP_MS });
  const progressShown = await page.$eval('#review-progress-box', (el) => !el.hidden);
  await page.click('#review-cancel');
  await page.waitForFunction(() => document.body.dataset.review === 'cancelled', { timeout: STEP_MS });
  await waitState('your-move');
  check(progressShown, 'a review shows its progress and can be cancelled');
  await page.select('#review-time', '0.2');
  await page.click('#review-pgn');
  await page.waitForFunction(() => document.body.dataset.review === 'done', { timeout: STEP_MS });
  const reviewed = await page.$$eval('#review-moves .review-ply', (els) =>
    els.map((el) => ({ text: el.textContent, mark: el.dataset.mark || '' })));
  check(reviewed.length === 20, `the PGN's 20 moves are reviewed`);
  check(reviewed[0].mark === 'blunder' && /4\. Nc3\?\?/.test(reviewed[0].text) && /better 4\. Qxf7# \(#1\)/.test(reviewed[0].text),
    `the missed mate in one is a blunder with the mate as the better move: ${reviewed[0].text}`);
  check(/#-1/.test(reviewed[19].text), `the mate at the end shows as #-1: ${reviewed[19].text}`);
  const marked = await page.$$eval('#review-graph circle.point[class*="mark-"]', (els) => els.length);
  check(marked === reviewed.filter((r) => r.mark).length && marked >= 1, `the graph marks the ${marked} marked moves`);
  const summaries = [await page.$eval('#summary-white', (el) => el.textContent), await page.$eval('#summary-black', (el) => el.textContent)];
  check(/^White: accuracy \d+\.\d, \d+ inaccurac(y|ies), \d+ mistakes?, [1-9]\d* blunders?, average centipawn loss \d+$/.test(summaries[0]) &&
    /^Black: accuracy \d+\.\d, /.test(summaries[1]), `both sides' figures: ${summaries.join(' / ')}`);
  // The review as an annotated PGN, in the console's annotate form.
  await page.click('#copy-review');
  const annotated = await page.$eval('#pgn', (el) => el.value);
  const readBack = readPgn(annotated);
  const flat = annotated.replace(/\s+/g, ' ');
  check(readBack.moves.length === 20 && readBack.moves.every((m) => m.comments.some((c) => c.startsWith('[%eval '))) &&
    flat.includes('4. Nc3 $4 {[%eval -') && flat.includes('(4. Qxf7# {[%eval #1]}) 4... Nxh5') &&
    flat.includes(`{${summaries[0]}} {${summaries[1]}} 0-1`) && readBack.tags.White === 'Hasty' && readBack.tags.FEN !== undefined,
    'the review is copied as an annotated PGN (NAGs, [%eval] after every move, the better move, both summaries)');

  // A click on the point of 6. a4 (the fifth move) sets the board there.
  const replay5 = new Chess('r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4');
  for (const san of ['Nc3', 'Nxh5', 'Bxf7+', 'Kxf7', 'a4']) replay5.move(san);
  await page.click('#review-graph circle.point[data-ply="5"]');
  await page.waitForFunction(() => document.body.dataset.view === '5', { timeout: STEP_MS });
  await new Promise((resolve) => setTimeout(resolve, 300));
  const shown = await boardPlacement();
  check(shown === replay5.fen().split(' ')[0], `a click on a point of the graph sets the board to that position (${shown})`);
  await page.screenshot({ path: path.join(out, 'review.png'), fullPage: true });
  await page.click('#back-to-game');
  await new Promise((resolve) => setTimeout(resolve, 300));
  check((await boardPlacement()) === (await state()).fen.split(' ')[0], 'back to the game: the board shows the game again');

  // A real game reviewed: velta at 1000 against velta at 1800 (10+0.1),
  // the board set to its first blunder from the graph.
  await page.$eval('#review-text', (el, text) => {
    el.value = text;
  }, fs.readFileSync(path.join(WEB_ROOT, 'tests', 'data', 'velta1000-velta1800.pgn'), 'utf8'));
  await page.click('#review-pgn');
  await page.waitForFunction(() => document.body.dataset.review === 'done' &&
    document.getElementById('review-title').textContent === 'velta1000 – velta1800', { timeout: 4 * STEP_MS });
  const realPoints = await page.$$eval('#review-graph circle.point', (els) => els.length);
  const realSummary = await page.$eval('#summary-white', (el) => el.textContent);
  const firstBlunder = await page.$('#review-graph circle.point.mark-blunder');
  if (firstBlunder) await firstBlunder.click();
  await new Promise((resolve) => setTimeout(resolve, 400));
  await page.screenshot({ path: path.join(out, 'review-game.png'), fullPage: true });
  check(realPoints === 90 && /^White: accuracy /.test(realSummary), `a game of 90 plies reviewed: ${realSummary}`);
  await page.click('#back-to-game');

  // A game on a clock, kept across a reload: 1 minute plus 1 second.
  await page.select('#control', 'clock');
  await page.$eval('#clock-minutes', (el) => {
    el.value = '1';
  });
  await page.$eval('#clock-increment', (el) => {
    el.value = '1';
  });
  await page.click('#new-game');
  await waitState('your-move', "document.body.dataset.plies === '0'");
  await waitBoard();
  const clocksShown = await page.evaluate(() =>
    ['clock-w', 'clock-b'].every((id) => document.getElementById(id).offsetHeight > 0) &&
    document.getElementById('clock-b').parentElement.id === 'clock-top');
  {
    const from = await squareCentre('d2');
    const to = await squareCentre('d4');
    await page.mouse.click(from.x, from.y);
    await page.mouse.click(to.x, to.y);
  }
  await waitState('your-move', "document.body.dataset.plies === '2'");
  const clockMs = () => page.evaluate(() => [document.getElementById('clock-w').dataset.ms, document.getElementById('clock-b').dataset.ms].map(Number));
  const [w1, b1] = await clockMs();
  check(clocksShown && w1 < 61000 && b1 < 61000 && b1 > 30000,
    `both clocks shown; after a move each, White ${w1} ms, Black (the engine, on its own clock) ${b1} ms`);
  const fenBefore = (await state()).fen;
  await page.reload({ waitUntil: 'load' });
  await waitState('your-move');
  s = await state();
  const [w2, b2] = await clockMs();
  check(s.fen === fenBefore && s.plies === '2' && w2 <= w1 && w2 > w1 - 15000 && b2 === b1,
    `a reload keeps the game and its clocks (White ${w2} ms, Black ${b2} ms)`);
  const control = await page.$eval('#control', (el) => el.value);
  check(control === 'clock', 'a reload keeps the time control');

  // A short clock game (15 s) that the user lets run out: the flag falls.
  await page.$eval('#clock-minutes', (el) => {
    el.value = '0.25';
  });
  await page.$eval('#clock-increment', (el) => {
    el.value = '0';
  });
  await page.click('#new-game');
  await waitState('your-move', "document.body.dataset.plies === '0'");
  await waitBoard();
  {
    const from = await squareCentre('e2');
    const to = await squareCentre('e4');
    await page.mouse.click(from.x, from.y);
    await page.mouse.click(to.x, to.y);
  }
  await waitState('your-move', "document.body.dataset.plies === '2'");
  await waitState('over');
  const status = await page.$eval('#status', (el) => el.textContent);
  const flagged = await page.$eval('#clock-w', (el) => el.classList.contains('flagged') && el.querySelector('.time').textContent);
  const flagPgn = await page.$eval('#pgn', (el) => el.value);
  check(status === 'White lost on time: Black wins.' && flagged === '0:00.0' && flagPgn.includes('[Result "0-1"]'),
    `the flag falls: "${status}", White's clock ${flagged}, the PGN's result 0-1`);
  await page.screenshot({ path: path.join(out, 'clock.png') });
  await page.select('#control', 'move');
  await page.click('#new-game');
  await waitState('your-move', "document.body.dataset.plies === '0'");

  // On a phone-sized screen.
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
  await page.screenshot({ path: path.join(out, 'phone.png'), fullPage: true });

  // The engine module on another page: the UCI console.
  await page.goto(new URL('console.html', url).href, { waitUntil: 'load' });
  await page.type('#line', 'uci');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('log').innerText.includes('uciok'), {
    timeout: STEP_MS,
  });
  check(true, 'the UCI console page answers uci with uciok');
  const log = await page.$eval('#log', (el) => ({
    text: el.innerText,
    bold: [...el.querySelectorAll('b')].map((b) => b.textContent).join('|'),
  }));
  check(!log.text.includes('\x1b') && !log.text.includes('[1m') && !log.text.includes('[m') && log.bold === 'Velta 8.2 VQ (01-Aug-2011)',
    `the console shows the banner in bold, without escape sequences`);
  check(!log.text.includes("can't open book") && log.text.includes('White(1): uci'),
    'the console shows the start-up lines in a browser\'s terms and the prompt before the line typed');
  await page.screenshot({ path: path.join(out, 'console.png') });
  await page.type('#line', 'quit');
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    () => document.getElementById('log').innerText.includes('the engine ended with status 0'),
    { timeout: STEP_MS },
  );
  check(true, 'quit ends the engine in its worker with status 0');

  check(problems.length === 0, `no errors in the page${problems.length ? ': ' + problems.join('; ') : ''}`);
} catch (error) {
  failed = true;
  console.error(`FAILED: ${error.message}`);
  if (problems.length) console.error(problems.join('\n'));
  try {
    const pages = await browser.pages();
    if (pages.length) await pages[pages.length - 1].screenshot({ path: path.join(out, 'failure.png') });
  } catch {
    // no screenshot of the failure
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`screenshots in ${out}`);
process.exit(failed ? 1 : 0);

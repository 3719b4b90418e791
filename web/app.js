// The page: a game against velta (running in a Web Worker) on a
// cm-chessboard board, with chess.js for the rules and the move notation.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, FEN } from 'cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import {
  PromotionDialog,
  PROMOTION_DIALOG_RESULT_TYPE,
} from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Chess, validateFen } from 'chess.js';
import { VeltaEngine, parseInfo } from './lib/velta-engine.mjs';
import { reviewGame, summaryText, evalText, MARKS } from './lib/review.mjs';
import { readPgn } from './lib/pgn.mjs';

const $ = (id) => document.getElementById(id);

// The game: chess.js holds the moves from startFen; version changes with
// every change of the game, so that an answer to an older position is
// dropped; fresh while the engine has not searched this game yet (then
// ucinewgame goes first).
// clock: null for a fixed time per move, else {base, inc, w, b (ms left),
// since (Date.now() when the side to move's clock started)}; flag: the
// colour whose clock ran out.
const game = {
  chess: new Chess(),
  startFen: FEN.start,
  user: 'w',
  version: 0,
  started: new Date(),
  fresh: true,
  clock: null,
  flag: null,
};
const SAVE_KEY = 'velta.game';

// The review on show: {fen of every position, sans, result of reviewGame,
// best moves}; viewing: the ply whose position the board shows instead of
// the game's (0 = the start), or null.
let review = null;
let reviewRun = null;
let viewing = null;

// The search running in the engine (one at a time): {kind: 'play' or
// 'analyse', version, fen, done: promise of its bestmove line}.
let searching = null;
// Engine work is done in order: each step waits for the one before.
let chain = Promise.resolve();
let engine = null;
let engineName = 'velta';
let analysisLines = [];
let renderPending = false;

const board = new Chessboard($('board'), {
  position: FEN.start,
  assetsUrl: './node_modules/cm-chessboard/assets/',
  style: { cssClass: 'default', showCoordinates: true, animationDuration: 150 },
  extensions: [
    { class: Markers, props: { autoMarkers: MARKER_TYPE.frame } },
    { class: PromotionDialog, props: { language: 'en' } },
  ],
});

// --- The game -----------------------------------------------------------------

function gameOver() {
  return game.flag !== null || game.chess.isGameOver();
}

function userToMove() {
  return !gameOver() && game.chess.turn() === game.user && !reviewRun;
}

// True when the side has the material to mate at all (a flag against a side
// whose opponent cannot mate is a draw).
function canMate(color) {
  const pieces = game.chess.board().flat().filter((p) => p && p.color === color && p.type !== 'k');
  if (pieces.some((p) => ['q', 'r', 'p'].includes(p.type))) return true;
  return pieces.length >= 2;
}

function resultText() {
  const c = game.chess;
  if (game.flag) return canMate(game.flag === 'w' ? 'b' : 'w') ? (game.flag === 'w' ? '0-1' : '1-0') : '1/2-1/2';
  if (c.isCheckmate()) return c.turn() === 'w' ? '0-1' : '1-0';
  if (c.isDraw() || c.isStalemate() || c.isThreefoldRepetition() || c.isInsufficientMaterial()) return '1/2-1/2';
  return '*';
}

function statusText() {
  const c = game.chess;
  if (game.flag) {
    const loser = game.flag === 'w' ? 'White' : 'Black';
    const winner = game.flag === 'w' ? 'Black' : 'White';
    return canMate(game.flag === 'w' ? 'b' : 'w')
      ? `${loser} lost on time: ${winner} wins.`
      : `${loser}'s flag fell, but ${winner} cannot mate: draw.`;
  }
  if (reviewRun) return 'Reviewing the game…';
  if (c.isCheckmate()) return `Checkmate: ${c.turn() === 'w' ? 'Black' : 'White'} wins.`;
  if (c.isStalemate()) return 'Stalemate: draw.';
  if (c.isThreefoldRepetition()) return 'Draw by repetition.';
  if (c.isInsufficientMaterial()) return 'Draw: insufficient material.';
  if (c.isDraw()) return 'Draw by the fifty-move rule.';
  const side = c.turn() === 'w' ? 'White' : 'Black';
  const check = c.inCheck() ? ' (check)' : '';
  return userToMove() ? `Your move, ${side}${check}.` : `velta thinks for ${side}${check}…`;
}

// Plays a move given as from/to squares and, for a pawn reaching the last
// rank, the piece it becomes; returns the chess.js move, or null if illegal.
function playMove(from, to, promotion = 'q') {
  const mover = game.chess.turn();
  let move;
  try {
    move = game.chess.move({ from, to, promotion });
  } catch {
    return null;
  }
  if (game.clock) {
    const now = Date.now();
    game.clock[mover] -= now - game.clock.since;
    if (game.clock[mover] <= 0) {
      game.clock[mover] = 0;
      game.flag = mover;
    } else {
      game.clock[mover] += game.clock.inc;
    }
    game.clock.since = now;
  }
  return move;
}

function gameChanged(animated = true) {
  game.version++;
  viewing = null;
  board.setPosition(game.chess.fen(), animated);
  const history = game.chess.history({ verbose: true });
  markMove(history[history.length - 1]);
  showGame();
  saveGame();
  schedule(nextSearch);
}

function markMove(move) {
  board.removeMarkers(MARKER_TYPE.square);
  if (move) {
    board.addMarker(MARKER_TYPE.square, move.from);
    board.addMarker(MARKER_TYPE.square, move.to);
  }
}

function showGame() {
  const c = game.chess;
  const over = gameOver();
  document.body.dataset.state = !engine
    ? 'loading'
    : over
      ? 'over'
      : reviewRun
        ? 'reviewing'
        : userToMove()
          ? 'your-move'
          : 'thinking';
  document.body.dataset.fen = c.fen();
  document.body.dataset.plies = String(c.history().length);
  $('status').textContent = engine ? statusText() : 'Loading the engine…';
  $('fen').value = c.fen();
  // no take back on a clock
  $('take-back').disabled = c.history().length === 0 || game.clock !== null || Boolean(reviewRun);
  $('review-game').disabled = c.history().length === 0 || (game.clock !== null && !over) || Boolean(reviewRun);
  showClocks();

  const list = $('moves');
  list.textContent = '';
  const history = c.history({ verbose: true });
  let number = Number(game.startFen.split(' ')[5]) || 1;
  let item = null;
  for (const move of history) {
    if (!item || move.color === 'w') {
      item = document.createElement('li');
      item.value = number;
      list.appendChild(item);
      if (move.color === 'b') item.appendChild(plyElement('…'));
    }
    item.appendChild(plyElement(move.san));
    if (move.color === 'b') {
      number++;
      item = null;
    }
  }
  list.scrollTop = list.scrollHeight;
  $('pgn').value = pgnText();
}

function plyElement(text) {
  const span = document.createElement('span');
  span.className = 'ply';
  span.textContent = text;
  return span;
}

function pgnText() {
  const c = game.chess;
  const d = game.started;
  const pad = (n) => String(n).padStart(2, '0');
  const level = `${engineName} (Elo ${eloValue()})`;
  c.setHeader('Event', 'Casual game');
  c.setHeader('Site', location.host || 'velta web page');
  c.setHeader('Date', `${d.getFullYear()}.${pad(d.getMonth() + 1)}.${pad(d.getDate())}`);
  c.setHeader('White', game.user === 'w' ? 'You' : level);
  c.setHeader('Black', game.user === 'b' ? 'You' : level);
  c.setHeader('Result', resultText());
  return c.pgn();
}

function eloValue() {
  const input = $('elo');
  let elo = Math.round(Number(input.value) || 1500);
  elo = Math.min(Number(input.max), Math.max(Number(input.min), elo));
  return elo;
}

function newGame(fen = FEN.start) {
  game.chess = new Chess(fen);
  game.startFen = fen;
  game.started = new Date();
  game.fresh = true;
  game.flag = null;
  game.clock = null;
  if ($('control').value === 'clock') {
    const base = Math.max(1000, Math.round(Number($('clock-minutes').value) * 60000) || 300000);
    const inc = Math.max(0, Math.round(Number($('clock-increment').value) * 1000) || 0);
    game.clock = { base, inc, w: base, b: base, since: Date.now() };
  }
  gameChanged(false);
}

function takeBack() {
  const c = game.chess;
  if (c.history().length === 0) return;
  // Back to the user's move before the last one played.
  c.undo();
  if (c.turn() !== game.user && c.history().length > 0) c.undo();
  gameChanged();
}

// --- The engine ---------------------------------------------------------------

function schedule(step) {
  chain = chain.then(step).catch((error) => message(String(error.message || error), true));
  return chain;
}

async function stopSearch() {
  if (!searching) return;
  const running = searching;
  engine.send('stop');
  await running.done.catch(() => {});
}

// After every change: stop what runs, then let the engine move if it is its
// turn, or analyse the user's position if asked.
async function nextSearch() {
  if (!engine) return;
  await stopSearch();
  analysisLines = [];
  renderAnalysis();
  if (gameOver() || reviewRun) return;
  if (!userToMove()) await startSearch('play');
  else if ($('analyse').checked) await startSearch('analyse');
}

// The engine's limit: its time per move, or both clocks as they stand.
function goCommand() {
  if (!game.clock) return `go movetime ${Number($('movetime').value) || 1000}`;
  const k = game.clock;
  const left = (color) => Math.max(1, Math.round(k[color] - (color === game.chess.turn() ? Date.now() - k.since : 0)));
  return `go wtime ${left('w')} btime ${left('b')} winc ${k.inc} binc ${k.inc}`;
}

async function startSearch(kind) {
  const play = kind === 'play';
  if (game.fresh) {
    engine.send('ucinewgame');
    game.fresh = false;
  }
  engine.send(`setoption name UCI_LimitStrength value ${play}`);
  if (play) engine.send(`setoption name UCI_Elo value ${eloValue()}`);
  engine.send(`setoption name MultiPV value ${play ? 1 : Number($('multipv').value)}`);
  const moves = game.chess.history({ verbose: true }).map((m) => m.lan);
  engine.send(`position fen ${game.startFen}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
  await engine.ready();
  const run = {
    kind,
    version: game.version,
    fen: game.chess.fen(),
    done: engine.waitFor((line) => line.startsWith('bestmove')),
  };
  searching = run;
  engine.send(play ? goCommand() : 'go infinite');
  run.done.then((line) => {
    if (searching === run) searching = null;
    if (!play || run.version !== game.version) return;
    const move = line.split(' ')[1] || '';
    if (move.length >= 4 && playMove(move.slice(0, 2), move.slice(2, 4), move[4] || 'q')) gameChanged();
  }, () => {});
}

function onEngineLine(line, info) {
  if (info && info.exit !== undefined) {
    message(`The engine has ended (status ${info.exit}). Reload the page to start it again.`, true);
    return;
  }
  if (line === null || (info && info.error) || !searching) return;
  const parsed = parseInfo(line);
  if (!parsed || !parsed.pv || parsed.pv.length === 0 || !parsed.score) return;
  const index = (parsed.multipv || 1) - 1;
  if (index > 2) return;
  analysisLines[index] = { ...parsed, fen: searching.fen };
  if (!renderPending) {
    renderPending = true;
    requestAnimationFrame(renderAnalysis);
  }
}

function scoreText(score, fen) {
  const whiteToMove = fen.split(' ')[1] === 'w';
  if (score.mate !== undefined) {
    const mate = whiteToMove ? score.mate : -score.mate;
    return mate > 0 ? `#${mate}` : `#-${-mate}`;
  }
  const cp = whiteToMove ? score.cp : -score.cp;
  return `${cp > 0 ? '+' : ''}${(cp / 100).toFixed(2)}`;
}

// The line in SAN with move numbers, as far as its moves are legal.
function sanLine(fen, pv) {
  const chess = new Chess(fen);
  const words = [];
  for (const uci of pv) {
    const number = chess.moveNumber();
    const white = chess.turn() === 'w';
    let move;
    try {
      move = chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch {
      break;
    }
    if (white) words.push(`${number}.`);
    else if (words.length === 0) words.push(`${number}…`);
    words.push(move.san);
  }
  return words.join(' ');
}

function renderAnalysis() {
  renderPending = false;
  const box = $('analysis');
  box.textContent = '';
  const first = analysisLines[0];
  if (first && first.nodes !== undefined) {
    const summary = document.createElement('div');
    summary.className = 'summary';
    const rate = first.nps ? ` · ${(first.nps / 1000).toFixed(0)} kN/s` : '';
    summary.textContent = `${searching && searching.kind === 'play' ? 'velta thinks' : 'Analysis'}: ` +
      `${first.nodes.toLocaleString('en')} nodes${rate}`;
    box.appendChild(summary);
  }
  for (const line of analysisLines) {
    if (!line) continue;
    const row = document.createElement('div');
    row.className = 'line';
    row.dataset.depth = String(line.depth);
    row.dataset.move = line.pv[0];
    row.dataset.fen = line.fen;
    const score = document.createElement('span');
    score.className = 'score';
    score.textContent = scoreText(line.score, line.fen) + (line.bound ? (line.bound === 'lowerbound' ? '+' : '-') : '');
    const depth = document.createElement('span');
    depth.className = 'depth';
    depth.textContent = `d${line.depth}`;
    const pv = document.createElement('span');
    pv.className = 'pv';
    pv.textContent = sanLine(line.fen, line.pv);
    row.append(score, depth, pv);
    box.appendChild(row);
  }
}

// --- Controls -----------------------------------------------------------------

function message(text, error = false) {
  const box = $('message');
  box.textContent = text;
  box.classList.toggle('error', error);
}

// A pawn move to the last rank waits for the piece chosen in the dialog.
let promotionPending = false;

function isPromotion(from, to) {
  return game.chess.moves({ square: from, verbose: true }).some((m) => m.to === to && m.promotion);
}

function askPromotion(from, to) {
  promotionPending = true;
  const version = game.version;
  board.showPromotionDialog(to, game.user === 'w' ? COLOR.white : COLOR.black, (result) => {
    promotionPending = false;
    const chosen = result && result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected && result.piece;
    if (version === game.version && chosen && playMove(from, to, chosen.charAt(1))) gameChanged(false);
    else board.setPosition(game.chess.fen(), false);
  });
}

board.enableMoveInput((event) => {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted:
      return Boolean(engine) && userToMove() && viewing === null && !promotionPending && event.piece && event.piece[0] === game.user;
    case INPUT_EVENT_TYPE.validateMoveInput:
      if (isPromotion(event.squareFrom, event.squareTo)) {
        askPromotion(event.squareFrom, event.squareTo);
        return true;
      }
      return playMove(event.squareFrom, event.squareTo) !== null;
    case INPUT_EVENT_TYPE.moveInputFinished:
      if (event.legalMove && !promotionPending) gameChanged(true);
      return true;
    default:
      return true;
  }
});

$('new-game').addEventListener('click', () => {
  message('');
  newGame(FEN.start);
});
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => {
  board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
  showClocks();
});
$('side').addEventListener('change', () => {
  game.user = $('side').value;
  board.setOrientation(game.user === 'w' ? COLOR.white : COLOR.black);
  gameChanged(false);
});
$('analyse').addEventListener('change', () => schedule(nextSearch));
$('multipv').addEventListener('change', () => schedule(nextSearch));
$('set-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim().replace(/\s+/g, ' ');
  const check = validateFen(fen);
  if (!check.ok) {
    message(`Not a valid FEN: ${check.error}`, true);
    return;
  }
  message('Position set.');
  newGame(fen);
});
$('fen').addEventListener('keydown', (event) => {
  if (event.key === 'Enter') $('set-fen').click();
});
$('copy-pgn').addEventListener('click', async () => {
  const text = pgnText();
  $('pgn').value = text;
  try {
    await navigator.clipboard.writeText(text);
    message('PGN copied.');
  } catch {
    $('pgn').closest('details').open = true;
    $('pgn').select();
    message('Copy the selected PGN below.');
  }
});

// --- The clocks ---------------------------------------------------------------

function clockText(ms) {
  const tenths = Math.max(0, Math.ceil(ms / 100));
  const seconds = Math.floor(tenths / 10);
  const m = Math.floor(seconds / 60);
  const sec = String(seconds % 60).padStart(2, '0');
  return seconds < 10 ? `${m}:${sec}.${tenths % 10}` : `${m}:${sec}`;
}

// The time left of colour now (the side to move's clock runs).
function timeLeft(color) {
  const k = game.clock;
  const running = !gameOver() && !reviewRun && color === game.chess.turn();
  return k[color] - (running ? Date.now() - k.since : 0);
}

function showClocks() {
  // the player's clock below the board, the opponent's above
  const below = board.getOrientation() === COLOR.white ? 'w' : 'b';
  for (const color of ['w', 'b']) {
    const el = $(`clock-${color}`);
    el.hidden = !game.clock;
    const place = $(color === below ? 'clock-bottom' : 'clock-top');
    if (el.parentElement !== place) place.appendChild(el);
    if (!game.clock) continue;
    const left = timeLeft(color);
    el.querySelector('.time').textContent = clockText(left);
    el.classList.toggle('running', !gameOver() && !reviewRun && game.chess.turn() === color);
    el.classList.toggle('low', left < 10000);
    el.classList.toggle('flagged', game.flag === color);
    el.dataset.ms = String(Math.round(left));
  }
}

function flagFall(color) {
  game.clock[color] = 0;
  game.clock.since = Date.now();
  game.flag = color;
  gameChanged(false);
}

setInterval(() => {
  if (!game.clock || gameOver() || reviewRun) return;
  const color = game.chess.turn();
  if (timeLeft(color) <= 0) flagFall(color);
  else showClocks();
}, 100);

// --- The game kept across a reload ----------------------------------------------

function saveGame() {
  try {
    const record = {
      startFen: game.startFen,
      moves: game.chess.history({ verbose: true }).map((m) => m.lan),
      user: game.user,
      started: game.started.getTime(),
      clock: game.clock,
      flag: game.flag,
      settings: {
        elo: $('elo').value,
        control: $('control').value,
        movetime: $('movetime').value,
        minutes: $('clock-minutes').value,
        increment: $('clock-increment').value,
      },
    };
    localStorage.setItem(SAVE_KEY, JSON.stringify(record));
  } catch {
    // no storage (private mode, full): the game is not kept
  }
}

// The game saved by this page before, or false. The time that passed
// since then is on the clock of the side to move, as at a board.
function restoreGame() {
  let record;
  try {
    record = JSON.parse(localStorage.getItem(SAVE_KEY) || 'null');
  } catch {
    return false;
  }
  if (!record || typeof record.startFen !== 'string' || !Array.isArray(record.moves)) return false;
  let chess;
  try {
    chess = new Chess(record.startFen);
    for (const lan of record.moves) chess.move({ from: lan.slice(0, 2), to: lan.slice(2, 4), promotion: lan[4] });
  } catch {
    return false;
  }
  const settings = record.settings || {};
  if (settings.elo) $('elo').value = settings.elo;
  for (const [id, key] of [['control', 'control'], ['movetime', 'movetime']])
    if (settings[key] && [...$(id).options].some((o) => o.value === settings[key])) $(id).value = settings[key];
  if (settings.minutes) $('clock-minutes').value = settings.minutes;
  if (settings.increment !== undefined) $('clock-increment').value = settings.increment;
  showLevelStep();
  showControl();
  game.chess = chess;
  game.startFen = record.startFen;
  game.user = record.user === 'b' ? 'b' : 'w';
  $('side').value = game.user;
  game.started = new Date(record.started || Date.now());
  game.fresh = true;
  game.flag = record.flag === 'w' || record.flag === 'b' ? record.flag : null;
  const k = record.clock;
  game.clock = k && Number.isFinite(k.w) && Number.isFinite(k.b) && Number.isFinite(k.since) ? k : null;
  return true;
}

// --- The level and the time control ----------------------------------------------

function showLevelStep() {
  const value = String(eloValue());
  const step = $('level-step');
  step.value = [...step.options].some((o) => o.value === value) ? value : '';
}

function showControl() {
  const clock = $('control').value === 'clock';
  $('movetime-field').hidden = clock;
  $('clock-fields').hidden = !clock;
}

$('level-step').addEventListener('change', () => {
  if ($('level-step').value) $('elo').value = $('level-step').value;
  saveGame();
});
$('elo').addEventListener('change', () => {
  showLevelStep();
  saveGame();
});
$('control').addEventListener('change', () => {
  showControl();
  saveGame();
  message('The time control applies from the next new game.');
});
for (const id of ['movetime', 'clock-minutes', 'clock-increment']) $(id).addEventListener('change', saveGame);

// --- The review -------------------------------------------------------------------

// The position's score from the search's last full line: {cp} or {mate}.
function searchScore(lines) {
  const exact = lines.filter((l) => !l.bound);
  const last = (exact.length ? exact : lines).at(-1);
  return last ? last.score : { cp: 0 };
}

// Searches every position of the game (startFen, sans) for seconds each and
// shows the review; a cancel ends it between two answers.
async function runReview(startFen, sans, title, tags) {
  const chess = new Chess(startFen);
  const fens = [chess.fen()];
  const moves = [];
  for (const san of sans) {
    const m = chess.move(san);
    moves.push({ uci: m.lan, san: m.san, from: m.from, to: m.to, color: m.color });
    fens.push(chess.fen());
  }
  const run = { cancelled: false };
  reviewRun = run;
  viewing = null;
  document.body.dataset.review = 'running';
  $('review-result').hidden = true;
  $('review-progress-box').hidden = false;
  $('review-progress').max = fens.length;
  $('review-progress').value = 0;
  $('review-title').textContent = title;
  showGame();
  // a move the engine was thinking about is dropped; it thinks again after
  game.version++;
  await stopSearch();
  analysisLines = [];
  renderAnalysis();
  const ms = Math.round(Number($('review-time').value) * 1000) || 500;
  engine.send('ucinewgame');
  engine.send('setoption name UCI_LimitStrength value false');
  engine.send('setoption name MultiPV value 1');
  const positions = [];
  try {
    for (let i = 0; i < fens.length && !run.cancelled; i++) {
      $('review-count').textContent = `position ${i + 1} of ${fens.length}`;
      const position = new Chess(fens[i]);
      const entry = {
        fullMove: position.moveNumber(),
        whiteToMove: position.turn() === 'w',
        forced: i < moves.length && position.moves().length === 1,
        best: '',
        bestSan: '',
      };
      if (position.isCheckmate()) entry.score = { mated: true };
      else if (position.isStalemate()) entry.score = { cp: 0 };
      else {
        const lines = [];
        const listen = engine.addListener((line) => {
          const info = line && parseInfo(line);
          if (info && info.score && (info.multipv || 1) === 1) lines.push(info);
        });
        const upTo = moves.slice(0, i).map((m) => m.uci);
        engine.send(`position fen ${startFen}${upTo.length ? ' moves ' + upTo.join(' ') : ''}`);
        const done = engine.waitFor((line) => line.startsWith('bestmove'));
        engine.send(`go movetime ${ms}`);
        const bestLine = await done;
        engine.removeListener(listen);
        entry.score = searchScore(lines);
        entry.best = bestLine.split(' ')[1] || '';
        try {
          entry.bestSan = position.move({ from: entry.best.slice(0, 2), to: entry.best.slice(2, 4), promotion: entry.best[4] }).san;
        } catch {
          entry.bestSan = '';
        }
      }
      positions.push(entry);
      $('review-progress').value = i + 1;
    }
  } finally {
    reviewRun = null;
    $('review-progress-box').hidden = true;
  }
  if (run.cancelled) {
    document.body.dataset.review = 'cancelled';
    $('review-message').textContent = 'Review cancelled.';
    gameChanged(false);
    return;
  }
  review = { fens, moves, positions, figures: reviewGame(positions, moves), title, tags };
  $('review-message').textContent = '';
  showReview();
  document.body.dataset.review = 'done';
  showGame();
  schedule(nextSearch);
}

// The reviewed game as an annotated PGN, in the form of the console's
// annotate command: the marks as NAGs, the evaluation after every move, the
// better move of a mistake or blunder as a variation, a comment per side.
function annotatedPgn() {
  const { positions, moves, figures, tags } = review;
  const words = [];
  let numberDue = true;
  figures.plies.forEach((r, i) => {
    const p = positions[i];
    // a move number stays on the line of its move
    if (p.whiteToMove) words.push(`${p.fullMove}. ${moves[i].san}`);
    else if (numberDue) words.push(`${p.fullMove}... ${moves[i].san}`);
    else words.push(moves[i].san);
    numberDue = false;
    if (r.mark) words.push(MARKS[r.mark].nag);
    words.push(`{[%eval ${evalText(positions[i + 1].score, positions[i + 1].whiteToMove)}]}`);
    if ((r.mark === 'mistake' || r.mark === 'blunder') && p.bestSan) {
      words.push(`(${p.fullMove}${p.whiteToMove ? '.' : '...'} ${p.bestSan} {[%eval ${evalText(p.score, p.whiteToMove)}]})`);
      numberDue = true;
    }
  });
  for (const [side, summary] of [['White', figures.white], ['Black', figures.black]])
    if (summary.moves > 0) words.push(`{${summaryText(side, summary)}}`);
  words.push(tags.Result || '*');
  const lines = [];
  let line = '';
  // a comment may be broken between its words, a move number and its move not
  const units = words.flatMap((w) => (w.startsWith('{') || w.startsWith('(') ? w.split(' ') : [w]));
  for (const word of units) {
    if (line && line.length + 1 + word.length > 79) {
      lines.push(line);
      line = word;
    } else line = line ? `${line} ${word}` : word;
  }
  if (line) lines.push(line);
  const head = Object.entries(tags).map(([k, v]) => `[${k} "${String(v).replace(/[\\"]/g, '\\$&')}"]`);
  return `${head.join('\n')}\n\n${lines.join('\n')}\n`;
}

function startReview(startFen, sans, title, tags) {
  if (!engine || reviewRun) return;
  schedule(() => runReview(startFen, sans, title, tags));
}

const SVG = 'http://www.w3.org/2000/svg';
function svgElement(name, attributes) {
  const el = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) el.setAttribute(k, String(v));
  return el;
}

// White's win chance over the moves: a point per move, the marked ones in
// their colour; a click sets the board to the position after that move.
function drawGraph() {
  const svg = $('review-graph');
  svg.textContent = '';
  const { plies } = review.figures;
  const W = 600;
  const H = 160;
  const pad = 6;
  const n = plies.length;
  const x = (i) => pad + ((W - 2 * pad) * i) / Math.max(1, n);
  const y = (chance) => pad + ((H - 2 * pad) * (100 - chance)) / 100;
  svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
  svg.append(svgElement('rect', { x: 0, y: 0, width: W, height: H, class: 'graph-back' }));
  svg.append(svgElement('line', { x1: 0, x2: W, y1: y(50), y2: y(50), class: 'graph-mid' }));
  const start = review.positions[0];
  const startChance = start.whiteToMove ? plies.length ? plies[0].before : 50 : 100 - (plies.length ? plies[0].before : 50);
  const points = [[x(0), y(startChance)], ...plies.map((r, i) => [x(i + 1), y(r.whiteChance)])];
  const area = `M${x(0)},${y(0)} ` + points.map(([a, b]) => `L${a.toFixed(1)},${b.toFixed(1)}`).join(' ') + ` L${x(n)},${y(0)} Z`;
  svg.append(svgElement('path', { d: area, class: 'graph-white' }));
  svg.append(svgElement('polyline', { points: points.map(([a, b]) => `${a.toFixed(1)},${b.toFixed(1)}`).join(' '), class: 'graph-line' }));
  if (viewing !== null) svg.append(svgElement('line', { x1: x(viewing), x2: x(viewing), y1: 0, y2: H, class: 'graph-cursor' }));
  plies.forEach((r, i) => {
    const point = svgElement('circle', {
      cx: x(i + 1).toFixed(1),
      cy: y(r.whiteChance).toFixed(1),
      r: r.mark ? 5 : 3,
      class: `point${r.mark ? ' mark-' + r.mark : ''}${viewing === i + 1 ? ' current' : ''}`,
      'data-ply': i + 1,
    });
    const title = svgElement('title', {});
    title.textContent = `${moveLabel(i)}${r.mark ? ' ' + MARKS[r.mark].symbol : ''}: ${evalText(review.positions[i + 1].score, review.positions[i + 1].whiteToMove)}`;
    point.append(title);
    point.addEventListener('click', () => viewPly(i + 1));
    svg.append(point);
  });
}

function moveLabel(i) {
  const p = review.positions[i];
  return `${p.fullMove}${p.whiteToMove ? '.' : '…'} ${review.moves[i].san}`;
}

function showReview() {
  const { figures, positions, moves } = review;
  $('review-result').hidden = false;
  $('summary-white').textContent = summaryText('White', figures.white);
  $('summary-black').textContent = summaryText('Black', figures.black);
  drawGraph();
  const list = $('review-moves');
  list.textContent = '';
  figures.plies.forEach((r, i) => {
    const row = document.createElement('div');
    row.className = `review-ply${r.mark ? ' mark-' + r.mark : ''}`;
    row.dataset.ply = String(i + 1);
    if (r.mark) row.dataset.mark = r.mark;
    const move = document.createElement('span');
    move.className = 'move';
    move.textContent = moveLabel(i) + (r.mark ? MARKS[r.mark].symbol : '');
    const value = document.createElement('span');
    value.className = 'eval';
    value.textContent = evalText(positions[i + 1].score, positions[i + 1].whiteToMove);
    row.append(move, value);
    if (r.mark) {
      const note = document.createElement('span');
      note.className = 'note';
      note.textContent = MARKS[r.mark].name;
      if ((r.mark === 'mistake' || r.mark === 'blunder') && positions[i].bestSan) {
        note.textContent += `; better ${positions[i].fullMove}${positions[i].whiteToMove ? '.' : '…'} ` +
          `${positions[i].bestSan} (${evalText(positions[i].score, positions[i].whiteToMove)})`;
      }
      row.append(note);
    }
    row.addEventListener('click', () => viewPly(i + 1));
    list.append(row);
  });
}

// The board shows the reviewed game after ply (0: its start) until the game
// is taken up again.
function viewPly(ply) {
  if (!review) return;
  viewing = Math.max(0, Math.min(review.fens.length - 1, ply));
  board.setPosition(review.fens[viewing], false);
  markMove(viewing > 0 ? review.moves[viewing - 1] : null);
  document.body.dataset.view = String(viewing);
  document.body.dataset.boardFen = review.fens[viewing];
  for (const row of $('review-moves').children) row.classList.toggle('current', Number(row.dataset.ply) === viewing);
  const current = $('review-moves').querySelector('.current');
  if (current) current.scrollIntoView({ block: 'nearest' });
  drawGraph();
  $('back-to-game').hidden = false;
}

function backToGame() {
  viewing = null;
  delete document.body.dataset.view;
  board.setPosition(game.chess.fen(), false);
  const history = game.chess.history({ verbose: true });
  markMove(history[history.length - 1]);
  $('back-to-game').hidden = true;
  if (review) drawGraph();
}

$('review-game').addEventListener('click', () => {
  pgnText(); // the headers as they stand
  startReview(game.startFen, game.chess.history(), 'The game just played', { ...game.chess.getHeaders() });
});
$('review-pgn').addEventListener('click', () => {
  let parsed;
  try {
    parsed = readPgn($('review-text').value);
  } catch (error) {
    $('review-message').textContent = `Not a PGN game: ${error.message}`;
    return;
  }
  const start = parsed.tags.FEN || FEN.start;
  if (!validateFen(start).ok) {
    $('review-message').textContent = 'The FEN tag of the game is no position.';
    return;
  }
  const chess = new Chess(start);
  const sans = [];
  for (const move of parsed.moves) {
    try {
      sans.push(chess.move(move.san).san);
    } catch {
      $('review-message').textContent = `Move ${move.san} is not legal there: reviewed up to it.`;
      break;
    }
  }
  if (sans.length === 0) {
    $('review-message').textContent = 'The game has no moves to review.';
    return;
  }
  const title = parsed.tags.White && parsed.tags.Black ? `${parsed.tags.White} – ${parsed.tags.Black}` : 'The PGN given';
  const tags = { Event: '?', Site: '?', Date: '????.??.??', Round: '?', White: '?', Black: '?', ...parsed.tags };
  tags.Result = parsed.result;
  if (parsed.tags.FEN === undefined) delete tags.SetUp;
  startReview(start, sans, title, tags);
});
$('copy-review').addEventListener('click', async () => {
  if (!review) return;
  const text = annotatedPgn();
  $('pgn').value = text;
  try {
    await navigator.clipboard.writeText(text);
    $('review-message').textContent = 'Annotated PGN copied.';
  } catch {
    $('pgn').closest('details').open = true;
    $('pgn').select();
    $('review-message').textContent = 'Copy the selected annotated PGN in the PGN box.';
  }
});
$('review-cancel').addEventListener('click', () => {
  if (!reviewRun) return;
  reviewRun.cancelled = true;
  engine.send('stop');
});
$('back-to-game').addEventListener('click', backToGame);
document.addEventListener('keydown', (event) => {
  if (!review || event.target.closest('input, textarea, select')) return;
  if (event.key === 'ArrowLeft') viewPly((viewing ?? review.fens.length - 1) - 1);
  else if (event.key === 'ArrowRight') viewPly((viewing ?? -1) + 1);
});

async function startEngine() {
  const restored = restoreGame();
  showLevelStep();
  showControl();
  showGame();
  try {
    engine = new VeltaEngine();
    engine.addListener(onEngineLine);
    engine.addListener((line) => {
      // (the console's prompt may come before it, on the same line)
      const name = line && /(?:^|: )id name (.+)$/.exec(line);
      if (name) engineName = name[1];
    });
    const options = await engine.start();
    const elo = options.UCI_Elo;
    if (elo && elo.min && elo.max) {
      $('elo').min = elo.min;
      $('elo').max = elo.max;
    }
    if (!restored) game.user = $('side').value;
    board.setOrientation(game.user === 'w' ? COLOR.white : COLOR.black);
    gameChanged(false);
  } catch (error) {
    engine = null;
    $('status').textContent = `The engine could not start: ${error.message || error}`;
  }
}

startEngine();

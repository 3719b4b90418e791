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

const $ = (id) => document.getElementById(id);

// The game: chess.js holds the moves from startFen; version changes with
// every change of the game, so that an answer to an older position is
// dropped; fresh while the engine has not searched this game yet (then
// ucinewgame goes first).
const game = { chess: new Chess(), startFen: FEN.start, user: 'w', version: 0, started: new Date(), fresh: true };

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

function userToMove() {
  return !game.chess.isGameOver() && game.chess.turn() === game.user;
}

function resultText() {
  const c = game.chess;
  if (c.isCheckmate()) return c.turn() === 'w' ? '0-1' : '1-0';
  if (c.isDraw() || c.isStalemate() || c.isThreefoldRepetition() || c.isInsufficientMaterial()) return '1/2-1/2';
  return '*';
}

function statusText() {
  const c = game.chess;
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
  try {
    return game.chess.move({ from, to, promotion });
  } catch {
    return null;
  }
}

function gameChanged(animated = true) {
  game.version++;
  board.setPosition(game.chess.fen(), animated);
  markLastMove();
  showGame();
  schedule(nextSearch);
}

function markLastMove() {
  board.removeMarkers(MARKER_TYPE.square);
  const history = game.chess.history({ verbose: true });
  const last = history[history.length - 1];
  if (last) {
    board.addMarker(MARKER_TYPE.square, last.from);
    board.addMarker(MARKER_TYPE.square, last.to);
  }
}

function showGame() {
  const c = game.chess;
  const over = c.isGameOver();
  document.body.dataset.state = !engine ? 'loading' : over ? 'over' : userToMove() ? 'your-move' : 'thinking';
  document.body.dataset.fen = c.fen();
  document.body.dataset.plies = String(c.history().length);
  $('status').textContent = engine ? statusText() : 'Loading the engine…';
  $('fen').value = c.fen();
  $('take-back').disabled = c.history().length === 0;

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
  if (game.chess.isGameOver()) return;
  if (!userToMove()) await startSearch('play');
  else if ($('analyse').checked) await startSearch('analyse');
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
  engine.send(play ? `go movetime ${Number($('movetime').value) || 1000}` : 'go infinite');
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
      return Boolean(engine) && userToMove() && !promotionPending && event.piece && event.piece[0] === game.user;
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

async function startEngine() {
  showGame();
  try {
    engine = new VeltaEngine();
    engine.addListener(onEngineLine);
    engine.addListener((line) => {
      if (line && line.startsWith('id name ')) engineName = line.slice(8);
    });
    const options = await engine.start();
    const elo = options.UCI_Elo;
    if (elo && elo.min && elo.max) {
      $('elo').min = elo.min;
      $('elo').max = elo.max;
    }
    game.user = $('side').value;
    board.setOrientation(game.user === 'w' ? COLOR.white : COLOR.black);
    gameChanged(false);
  } catch (error) {
    engine = null;
    $('status').textContent = `The engine could not start: ${error.message || error}`;
  }
}

startEngine();

// Drives velta with the node-uci client library, as a UCI interface written
// by others would: handshake, isready, setoption, position with moves, go with
// a move time, a depth and clocks, go infinite and stop, pondering with
// ponderhit and with stop, info and bestmove lines.
//
// usage: node uci_client.js VELTA WORKDIR
// Exit status 0 when every check passed, 1 otherwise.
'use strict';

const fs = require('fs');
const path = require('path');
const { Engine } = require('node-uci');

const [velta, workDir] = process.argv.slice(2);
if (!velta || !workDir) {
  console.error('usage: node uci_client.js VELTA WORKDIR');
  process.exit(2);
}

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== undefined ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

// Fails a step that does not finish in time instead of hanging the test.
function within(ms, promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  // The engine reads its settings and book from its working directory.
  process.chdir(workDir);
  const transcript = fs.createWriteStream(path.join(workDir, 'engine-output.txt'));

  const engine = new Engine(path.resolve(velta));
  const handshake = [];
  const initDone = engine.init();
  engine.proc.stdout.on('data', text => handshake.push(text));
  await within(10000, initDone, 'uci');
  fs.writeFileSync(path.join(workDir, 'handshake.txt'), handshake.join(''));
  engine.proc.stdout.on('data', text => transcript.write(text));
  let exitCode = null;
  engine.proc.on('exit', code => { exitCode = code; });

  // Handshake: identification and the options as the library parsed them.
  // The engine starts in console mode and shows its prompt before it reads
  // "uci"; it ends that line before identifying itself, so a client that
  // matches whole lines, like this one, finds the name. The options are
  // checked by name: others may come and go.
  check(engine.id.name === 'Velta 8.2 VQ', 'id name', engine.id.name);
  check(engine.id.author === 'Olem Darvik', 'id author', engine.id.author);
  const expected = {
    Hash: { type: 'spin', default: 1, min: 1, max: 1024 },
    MultiPV: { type: 'spin', default: 1, min: 1, max: 64 },
    UCI_LimitStrength: { type: 'check', default: false },
    UCI_Elo: { type: 'spin', default: 2100, min: 600, max: 2400 },
    LimitKNPS: { type: 'spin', default: 9999, min: 1, max: 9999 },
    Threads: { type: 'spin', default: 1, min: 1 },
    Ponder: { type: 'check', default: false },
    'Clear Hash': { type: 'button' },
  };
  console.log(`     options: ${[...engine.options.keys()].join(', ')}`);
  for (const [name, want] of Object.entries(expected)) {
    const got = engine.options.get(name);
    check(got !== undefined && Object.keys(want).every(k => got[k] === want[k]),
      `option ${name}`, JSON.stringify(got));
  }
  await within(5000, engine.isready(), 'isready');
  check(true, 'isready answered');

  // Mate in one from a FEN: the move and the mate score.
  await within(5000, engine.position('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'), 'position fen');
  let result = await within(10000, engine.go({ movetime: 300 }), 'go movetime');
  check(result.bestmove === 'a1a8', 'mate in one found', result.bestmove);
  const scored = result.info.filter(i => i.score);
  const last = scored[scored.length - 1];
  check(last && last.score.unit === 'mate' && last.score.value === 1, 'score mate 1',
    last && JSON.stringify(last.score));

  // Moves from the start position leading to a check with one answer, and
  // Black's clock words.
  await within(5000, engine.position('startpos', ['e2e4', 'f7f6', 'd1h5']), 'position moves');
  result = await within(10000, engine.go({ wtime: 60000, btime: 3000, winc: 0, binc: 100 }), 'go btime');
  check(result.bestmove === 'g7g6', 'only legal reply played', result.bestmove);

  // White's clock: the answer must come well before the clock runs out.
  await within(5000, engine.position('startpos', ['e2e4', 'e7e5']), 'position moves');
  let start = Date.now();
  result = await within(10000, engine.go({ wtime: 2000, btime: 2000, winc: 100, binc: 100 }), 'go wtime');
  const spent = Date.now() - start;
  check(/^[a-h][1-8][a-h][1-8][nbrq]?$/.test(result.bestmove || ''), 'bestmove with clocks', result.bestmove);
  check(spent < 1000, 'clock respected', `${spent} ms of 2000`);
  check(result.info.some(i => i.depth && i.nodes !== undefined && i.pv), 'info lines with depth, nodes and pv');

  // MultiPV 3: three numbered lines per iteration, never a fourth.
  await within(5000, engine.setoption('MultiPV', '3'), 'setoption MultiPV');
  await within(5000, engine.position('startpos'), 'position startpos');
  result = await within(10000, engine.go({ movetime: 500 }), 'go movetime MultiPV');
  const numbers = new Set(result.info.filter(i => i.multipv).map(i => i.multipv));
  check(numbers.size === 3 && numbers.has(1) && numbers.has(2) && numbers.has(3),
    'MultiPV 3 gives lines 1 to 3', [...numbers].join(','));
  await within(5000, engine.setoption('MultiPV', '1'), 'setoption MultiPV');

  // go depth 5: iterations up to depth 5 and no further, then the move.
  await within(5000, engine.position('startpos', ['e2e4', 'e7e5', 'g1f3']), 'position moves');
  result = await within(20000, engine.go({ depth: 5 }), 'go depth');
  const depths = result.info.filter(i => i.depth && i.pv).map(i => i.depth);
  check(depths.length > 0 && Math.max(...depths) === 5 && depths[depths.length - 1] === 5,
    'go depth 5 stops at depth 5', depths.join(','));
  check(/^[a-h][1-8][a-h][1-8]$/.test(result.bestmove || ''), 'bestmove after go depth',
    result.bestmove);

  // The bestmove lines the engine writes from now on, whole: the pipe may
  // hand a line over in pieces, so they are put together here. (The library
  // takes an unfinished last piece that starts with "bestmove" for the whole
  // line, and may so miss a ponder move that comes in the next piece: the
  // moves are read from these lines, the library's reading is only noted.)
  const bestmoves = [];
  let unfinished = '';
  const counter = text => {
    const lines = (unfinished + text).split(/\r?\n/);
    unfinished = lines.pop();
    for (const line of lines) if (/^bestmove /.test(line)) bestmoves.push(line);
  };
  engine.proc.stdout.on('data', counter);
  // The words of the n-th bestmove line since the count was last emptied.
  const bestmoveWords = async n => {
    for (let waited = 0; bestmoves.length < n && waited < 5000; waited += 10) await sleep(10);
    const [, move, , ponder] = (bestmoves[n - 1] || '').trim().split(/\s+/);
    return { move, ponder };
  };
  const MOVE = /^[a-h][1-8][a-h][1-8][nbrq]?$/;
  let libraryLostPonder = 0;

  // Pondering as an interface does it: with Ponder on, the engine names the
  // reply it expects; the interface plays both moves and sends go ponder with
  // the clocks. The engine thinks (info lines) but does not move until
  // ponderhit; then it moves on its clock, counted from the go.
  await within(5000, engine.setoption('Ponder', 'true'), 'setoption Ponder');
  await within(5000, engine.position('startpos', ['d2d4', 'g8f6']), 'position moves');
  const clocks = { wtime: 3000, btime: 3000, winc: 50, binc: 50 };
  bestmoves.length = 0;
  result = await within(10000, engine.go(clocks), 'go with Ponder on');
  let words = await bestmoveWords(1);
  if (words.ponder && !result.ponder) libraryLostPonder++;
  check(MOVE.test(words.move || '') && words.move === result.bestmove && MOVE.test(words.ponder || ''),
    'bestmove names the expected reply with Ponder on', bestmoves[0]);
  const ponderLine = ['d2d4', 'g8f6', words.move, words.ponder];
  await within(5000, engine.position('startpos', ponderLine), 'position with the expected reply');
  bestmoves.length = 0;
  let pondering = engine.go({ ponder: true, ...clocks });
  // Longer than the whole budget of this clock: a search that ended by
  // itself would have moved by now.
  await sleep(1500);
  check(bestmoves.length === 0, 'no bestmove while pondering', bestmoves.join(' | '));
  await within(5000, engine.isready(), 'isready while pondering');
  // The library's ponderhit() sends isready after it; its go() then misses
  // a bestmove that arrives in one piece with the readyok (it looks at the
  // last line of each piece only), so the line is written alone.
  start = Date.now();
  engine.write('ponderhit');
  result = await within(5000, pondering, 'bestmove after ponderhit');
  const afterHit = Date.now() - start;
  words = await bestmoveWords(1);
  if (words.ponder && !result.ponder) libraryLostPonder++;
  check(MOVE.test(words.move || '') && words.move === result.bestmove, 'bestmove after ponderhit',
    bestmoves[0]);
  check(afterHit < 1000, 'ponderhit: the time spent pondering counts', `${afterHit} ms`);
  check(result.info.some(i => i.depth && i.pv), 'info lines while pondering');
  await sleep(300);
  check(bestmoves.length === 1, 'exactly one bestmove for go ponder and ponderhit',
    bestmoves.length);

  // A ponder miss: the engine ponders on its move and the reply it expects;
  // the opponent plays something else, so the interface stops the pondering
  // (its bestmove is not played) and starts a search on the real position.
  check(MOVE.test(words.ponder || ''), 'expected reply after ponderhit', bestmoves[0]);
  ponderLine.push(words.move, words.ponder || 'a7a6');
  await within(5000, engine.position('startpos', ponderLine), 'position moves');
  bestmoves.length = 0;
  pondering = engine.go({ ponder: true, ...clocks });
  await sleep(500);
  // The library's stop() belongs to goInfinite(); here the line is written
  // as it stands.
  engine.write('stop');
  result = await within(5000, pondering, 'bestmove after stop while pondering');
  check(MOVE.test(result.bestmove || ''), 'bestmove after a ponder miss', result.bestmove);
  await within(5000, engine.setoption('Ponder', 'false'), 'setoption Ponder');
  await within(5000, engine.position('startpos', ['d2d4', 'g8f6', 'c2c4', 'e7e6']), 'position moves');
  result = await within(10000, engine.go(clocks), 'go after a ponder miss');
  words = await bestmoveWords(2);
  check(MOVE.test(words.move || '') && words.move === result.bestmove && words.ponder === undefined,
    'search after the miss, no ponder move with Ponder off', bestmoves[1]);
  await sleep(300);
  check(bestmoves.length === 2, 'one bestmove for each go', bestmoves.length);
  if (libraryLostPonder)
    console.log(`note the library read ${libraryLostPonder} bestmove line(s) before the ponder move`);

  // go infinite in a mate in one: the search has nothing left to find after
  // a few iterations, and still waits for stop.
  await within(5000, engine.position('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'), 'position fen');
  bestmoves.length = 0;
  let emitter = engine.goInfinite();
  await sleep(1000);
  check(bestmoves.length === 0, 'go infinite waits for stop after a mate is found', bestmoves.join(' | '));
  await within(5000, engine.isready(), 'isready during go infinite');
  result = await within(5000, engine.stop(), 'stop');
  check(result.bestmove === 'a1a8', 'bestmove after stop is the mate', result.bestmove);

  // go infinite and stop: exactly one bestmove, then the engine listens again.
  await within(5000, engine.position('startpos', ['d2d4']), 'position moves');
  bestmoves.length = 0;
  emitter = engine.goInfinite();
  let infos = 0;
  emitter.on('data', d => { if (d.depth) infos++; });
  await sleep(800);
  result = await within(5000, engine.stop(), 'stop');
  await within(5000, engine.isready(), 'isready after stop');
  await sleep(500);
  engine.proc.stdout.removeListener('data', counter);
  check(/^[a-h][1-8][a-h][1-8]$/.test(result.bestmove || ''), 'bestmove after stop', result.bestmove);
  check(bestmoves.length === 1, 'exactly one bestmove for go infinite', bestmoves.length);
  check(infos > 0, 'info lines during go infinite', infos);

  await within(5000, engine.quit(), 'quit');
  await sleep(100);
  check(exitCode === 0, 'quit ends the engine with status 0', exitCode);
  transcript.end();
}

main().then(
  () => {
    console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
    process.exit(failures ? 1 : 0);
  },
  err => {
    console.log(`FAIL ${err.message}`);
    process.exit(1);
  });

// The WebAssembly program under node against the native one: the same bench
// (every position's nodes and move, and the 715919-node signature at depth 6),
// the same perft counts as the native program and tests/data/perft.epd, and a
// UCI session fed line by line (isready and stop during an infinite search,
// bad lines, quit when idle and during a search, the end of input).
//
//   node tests/engine_check.mjs --native ../build/velta [--wasm engine/velta.js]
import fs from 'node:fs';
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '..', '..');
const SIGNATURE = 715919;
const PERFT_POSITIONS = 24; // the first positions of the suite
const PERFT_MAX_NODES = 300000; // deepest listed depth within this count
const ANSWER_MS = 10000; // the longest wait for an answer (a loaded machine)

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}
const nativeProgram = path.resolve(option('--native', path.join(ROOT, 'build', 'velta')));
const wasmProgram = path.resolve(option('--wasm', path.join(ROOT, 'web', 'engine', 'velta.js')));

let failures = 0;
function check(condition, text) {
  console.log(`${condition ? 'ok' : 'FAILED'}: ${text}`);
  if (!condition) failures++;
}

function command(program) {
  return program.endsWith('.js') ? [process.execPath, [program]] : [program, []];
}

// bench at depth 6: the lines that do not depend on the clock.
function bench(program) {
  const [file, args] = command(program);
  const text = execFileSync(file, [...args, 'bench', '6'], { encoding: 'utf8', timeout: 300000 });
  return text
    .split('\n')
    .filter((line) => / nodes /.test(line) && !/ nps$/.test(line))
    .concat(text.split('\n').filter((line) => / nps$/.test(line)).map((line) => line.replace(/ \d+ nps$/, '')));
}

// A program fed line by line: send() a line, expect() a line matching a
// pattern within ANSWER_MS, ended() its exit status.
function session(program) {
  const [file, args] = command(program);
  const child = spawn(file, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  let buffer = '';
  const lines = [];
  let waiter = null;
  let status = null;
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve((status = code))));
  child.stdout.on('data', (chunk) => {
    buffer += chunk.toString();
    let i;
    while ((i = buffer.indexOf('\n')) >= 0) {
      lines.push(buffer.slice(0, i));
      buffer = buffer.slice(i + 1);
    }
    if (waiter) waiter();
  });
  child.stdin.on('error', () => {});
  return {
    send: (line) => child.stdin.write(line + '\n'),
    close: () => child.stdin.end(),
    kill: () => child.kill(),
    expect(pattern, ms = ANSWER_MS) {
      return new Promise((resolve) => {
        const started = Date.now();
        const look = () => {
          while (lines.length) {
            const line = lines.shift();
            const m = pattern.exec(line);
            if (m) {
              waiter = null;
              clearTimeout(timer);
              resolve({ match: m, ms: Date.now() - started });
              return;
            }
          }
        };
        const timer = setTimeout(() => {
          waiter = null;
          resolve(null);
        }, ms);
        waiter = look;
        look();
      });
    },
    ended: (ms = ANSWER_MS) =>
      Promise.race([exited, new Promise((resolve) => setTimeout(() => resolve(status), ms))]),
  };
}

async function perftCounts(program, cases) {
  const engine = session(program);
  const counts = [];
  for (const { fen, depth } of cases) {
    engine.send(`setboard ${fen}`);
    engine.send(`perft ${depth}`);
    const answer = await engine.expect(/^\s*Nodes:\s*(\d+)/, 120000);
    counts.push(answer ? Number(answer.match[1]) : null);
  }
  engine.send('quit');
  await engine.ended();
  engine.kill();
  return counts;
}

for (const program of [nativeProgram, wasmProgram]) {
  if (!fs.existsSync(program)) {
    console.error(`missing: ${program}`);
    process.exit(1);
  }
}

// --- bench
const nativeBench = bench(nativeProgram);
const wasmBench = bench(wasmProgram);
check(wasmBench[wasmBench.length - 1] === `${SIGNATURE} nodes`, `bench 6 under node: ${wasmBench[wasmBench.length - 1]}`);
check(
  JSON.stringify(wasmBench) === JSON.stringify(nativeBench),
  `bench 6: every position's nodes and move as the native program (${wasmBench.length - 1} positions)`,
);

// --- perft
const cases = [];
for (const line of fs.readFileSync(path.join(ROOT, 'tests', 'data', 'perft.epd'), 'utf8').split('\n')) {
  const parts = line.split(';').map((p) => p.trim());
  if (!parts[0] || parts[0].startsWith('#')) continue;
  let best = null;
  for (const p of parts.slice(1)) {
    const m = /^D(\d+)\s+(\d+)$/.exec(p);
    if (m && Number(m[2]) <= PERFT_MAX_NODES) best = { fen: parts[0], depth: Number(m[1]), nodes: Number(m[2]) };
  }
  if (best) cases.push(best);
  if (cases.length === PERFT_POSITIONS) break;
}
const nativePerft = await perftCounts(nativeProgram, cases);
const wasmPerft = await perftCounts(wasmProgram, cases);
const wrong = cases.filter((c, i) => wasmPerft[i] !== c.nodes || nativePerft[i] !== c.nodes);
check(
  wrong.length === 0,
  `perft: ${cases.length} positions, counts as listed and as the native program` +
    (wrong.length ? `; differ: ${wrong.map((c) => `${c.fen} D${c.depth}`).join(', ')}` : ''),
);

// --- a UCI session
const engine = session(wasmProgram);
engine.send('uci');
check((await engine.expect(/^uciok$/)) !== null, 'uci is answered by uciok');
engine.send('position startpos moves e2e4 e7e5');
engine.send('go infinite');
check((await engine.expect(/^info .*depth \d+ .* pv /)) !== null, 'go infinite reports lines');
engine.send('isready');
const ready = await engine.expect(/^readyok$/, 3000);
check(ready !== null, `isready during the search is answered (${ready ? ready.ms + ' ms' : 'no answer'})`);
engine.send('stop');
const best = await engine.expect(/^bestmove \S+/, 3000);
check(best !== null, `stop ends the search (${best ? best.ms + ' ms' : 'no bestmove'})`);
engine.send('x'.repeat(70000)); // longer than a command line: read in two parts, as natively
engine.send('xyzzy');
engine.send('position fen not a position');
engine.send('go depth');
engine.send('isready');
check((await engine.expect(/^readyok$/)) !== null, 'bad lines are answered and the engine goes on');
engine.send('setoption name UCI_LimitStrength value true');
engine.send('setoption name UCI_Elo value 1200');
engine.send('position startpos');
engine.send('go infinite');
await engine.expect(/^info .*depth \d+/);
engine.send('stop');
const slowed = await engine.expect(/^bestmove \S+/, 3000);
check(slowed !== null, `stop ends a search slowed down for a level (${slowed ? slowed.ms + ' ms' : 'no bestmove'})`);
engine.send('quit');
const quitStatus = await engine.ended();
check(quitStatus === 0, `quit ends the program with status 0 (${quitStatus})`);

const searching = session(wasmProgram);
searching.send('uci');
await searching.expect(/^uciok$/);
searching.send('go infinite');
await searching.expect(/^info .*depth \d+/);
searching.send('quit');
const searchingStatus = await searching.ended();
check(searchingStatus === 0, `quit during a search ends the program with status 0 (${searchingStatus})`);

const closing = session(wasmProgram);
closing.send('uci');
await closing.expect(/^uciok$/);
closing.close();
check((await closing.ended()) === 0, 'the end of input ends the program with status 0');

process.exit(failures ? 1 : 0);

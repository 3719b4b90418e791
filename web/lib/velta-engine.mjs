// velta in a Web Worker, spoken to in UCI lines:
//
//   import { VeltaEngine } from './lib/velta-engine.mjs';
//   const engine = new VeltaEngine();            // engine files in ../engine/
//   engine.addListener((line) => console.log(line));
//   await engine.start();                        // uci ... uciok, isready ... readyok
//   engine.send('position startpos moves e2e4');
//   engine.send('go movetime 1000');
//   const best = await engine.waitFor((line) => line.startsWith('bestmove'));
//
// The engine runs on one thread in the worker; stop, isready and quit are
// obeyed during a search as by the native program.

export class VeltaEngine {
  // options.engineUrl: folder of velta.js and velta.wasm (default ../engine/
  // from this module); options.workerUrl: the worker script (default
  // velta-worker.js beside this module).
  constructor(options = {}) {
    const here = import.meta.url;
    const engineUrl = new URL(options.engineUrl || '../engine/', here).href;
    const workerUrl = new URL(options.workerUrl || './velta-worker.js', here);
    workerUrl.searchParams.set('engine', engineUrl);
    this.listeners = new Set();
    this.exited = false;
    this.exitStatus = null;
    this.worker = new Worker(workerUrl);
    this.worker.onmessage = (event) => this.#receive(event.data);
    this.worker.onerror = (event) => this.#receive({ error: event.message || 'worker error', exit: 1 });
  }

  // Sends one line (or several separated by line feeds) to the engine.
  send(line) {
    if (!this.exited) this.worker.postMessage(String(line));
  }

  // fn(line) is called for every line the engine writes; error output
  // and the end of the engine come as fn(line, {error: true}) and
  // fn(null, {exit: status}).
  addListener(fn) {
    this.listeners.add(fn);
    return fn;
  }

  removeListener(fn) {
    this.listeners.delete(fn);
  }

  // Resolves with the first line for which test(line) is true; rejects when
  // the engine ends first, or after timeoutMs (if given).
  waitFor(test, timeoutMs = 0) {
    return new Promise((resolve, reject) => {
      let timer = null;
      const listener = this.addListener((line, info) => {
        if (info && info.exit !== undefined) {
          finish();
          reject(new Error(`engine ended (status ${info.exit})`));
        } else if (line !== null && !(info && info.error) && test(line)) {
          finish();
          resolve(line);
        }
      });
      const finish = () => {
        this.removeListener(listener);
        if (timer) clearTimeout(timer);
      };
      if (timeoutMs > 0) {
        timer = setTimeout(() => {
          finish();
          reject(new Error('no answer from the engine in time'));
        }, timeoutMs);
      }
    });
  }

  // Switches the engine to UCI and waits until it is ready; resolves with
  // the options it announced ({name: {type, default, min, max}}).
  async start() {
    const options = {};
    const collect = this.addListener((line) => {
      const m = line && /^option name (.+?) type (\S+)(?: default (\S*))?(?: min (\S+))?(?: max (\S+))?/.exec(line);
      if (m) options[m[1]] = { type: m[2], default: m[3], min: m[4], max: m[5] };
    });
    const uciok = this.waitFor((line) => line === 'uciok');
    this.send('uci');
    await uciok;
    this.removeListener(collect);
    await this.ready();
    return options;
  }

  // isready ... readyok.
  async ready() {
    const answer = this.waitFor((line) => line === 'readyok');
    this.send('isready');
    await answer;
  }

  // Ends the worker at once (quit lets the engine end by itself).
  terminate() {
    this.worker.terminate();
    this.#receive({ exit: 0 });
  }

  #receive(message) {
    if (this.exited) return;
    if (message.line !== undefined) this.#emit(message.line, null);
    if (message.error !== undefined) this.#emit(message.error, { error: true });
    if (message.exit !== undefined) {
      this.exited = true;
      this.exitStatus = message.exit;
      this.#emit(null, { exit: message.exit });
    }
  }

  #emit(line, info) {
    for (const fn of [...this.listeners]) fn(line, info);
  }
}

// Reads a UCI "info" line into {depth, seldepth, multipv, score: {cp} or
// {mate}, bound, nodes, nps, time, pv: [moves]}; null for other lines.
export function parseInfo(line) {
  if (!line.startsWith('info ')) return null;
  const words = line.split(' ');
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'pv') {
      info.pv = words.slice(i + 1).filter((w) => w);
      break;
    }
    if (word === 'score') {
      const kind = words[i + 1];
      info.score = { [kind]: Number(words[i + 2]) };
      i += 2;
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
    } else if (['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull'].includes(word)) {
      info[word] = Number(words[++i]);
    } else if (word === 'string' || word === 'currmove') {
      break;
    }
  }
  return info;
}

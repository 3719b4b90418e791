// The Web Worker that runs the WebAssembly engine. Each message from the page
// is one input line (a string); each line the engine writes goes back as
// {line}, its error output as {error}, and its end as {exit: status}.
// The engine files (velta.js, velta.wasm) are looked for at the URL given
// as ?engine=..., by default ../engine/ from here.
'use strict';

const engineBase = new URL(
  new URL(self.location.href).searchParams.get('engine') || '../engine/',
  self.location.href,
).href;

// The start-up lines about the book files, said in a browser's terms: the
// program there has no files, so it can never open one. Only the lines
// written before the program first waits for input are read so.
const STARTUP_LINES = new Map([
  ["can't open book.bin", null],
  ["can't open book.txt: no opening book", 'no opening book (the program in the browser has no book files)'],
]);

function print(line) {
  const input = self.Module.veltaInput;
  if (input && !input.watchingMain && STARTUP_LINES.has(line)) {
    const text = STARTUP_LINES.get(line);
    if (text !== null) self.postMessage({ line: text });
    return;
  }
  self.postMessage({ line });
}

self.Module = {
  arguments: [],
  print,
  printErr: (line) => self.postMessage({ error: line }),
  locateFile: (path) => new URL(path, engineBase).href,
  onExit: (status) => self.postMessage({ exit: status }),
  onAbort: (what) => self.postMessage({ error: String(what), exit: 1 }),
};

// Lines that come before the engine has started wait in its queue.
self.onmessage = (event) => {
  for (const line of String(event.data).split('\n')) self.Module.sendLine(line);
};

importScripts(new URL('velta.js', engineBase).href);

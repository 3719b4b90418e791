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

self.Module = {
  arguments: [],
  print: (line) => self.postMessage({ line }),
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

// Runs before the Emscripten start-up code of the WebAssembly program.
//
// Module.veltaInput is the queue of input bytes; Module.sendLine(text) adds a
// line, Module.endInput() ends the input (the program then ends as at the end
// of standard input). Under node the queue is fed from standard input, and
// the .wasm file is read from beside this script.
Module['veltaInput'] = { bytes: [], start: 0, ended: false, wake: null, onFirstWait: null };

Module['veltaWake'] = function () {
  var input = Module['veltaInput'];
  var wake = input.wake;
  input.wake = null;
  if (wake) wake();
};

Module['sendLine'] = function (text) {
  var input = Module['veltaInput'];
  if (input.ended) return;
  var line = String(text) + '\n';
  var bytes = new TextEncoder().encode(line);
  for (var i = 0; i < bytes.length; i++) input.bytes.push(bytes[i]);
  Module['veltaWake']();
};

Module['endInput'] = function () {
  Module['veltaInput'].ended = true;
  Module['veltaWake']();
};

if (typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string' && typeof window === 'undefined' &&
    typeof importScripts !== 'function') {
  // Read directly: this node has a fetch() that does not take file paths.
  Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'velta.wasm'));
  // Standard input is opened only when the program first waits for a line,
  // so that "bench" ends without it.
  Module['veltaInput'].onFirstWait = function () {
    process.stdin.on('data', function (chunk) {
      var input = Module['veltaInput'];
      for (var i = 0; i < chunk.length; i++) input.bytes.push(chunk[i]);
      Module['veltaWake']();
    });
    process.stdin.on('end', Module['endInput']);
  };
}

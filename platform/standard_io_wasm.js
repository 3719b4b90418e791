// The JavaScript side of the WebAssembly program's line queue (an Emscripten
// library). The queue itself lives on Module (see wasm_pre.js): sendLine()
// adds a line and wakes the program if it waits for one.
mergeInto(LibraryManager.library, {
  // main() returns (after quit) from a stack that Asyncify has rewound, not
  // to Emscripten's start-up code, which would end the program: so the first
  // time the program waits, the end of main is watched for here, and the
  // program ends with main's status.
  $veltaEndWithMain: function () {
    var input = Module['veltaInput'];
    if (input.watchingMain) return;
    input.watchingMain = true;
    Asyncify.whenDone().then(function (status) {
      try {
        exit(status);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    });
  },

  velta_input_take: function (buffer, size) {
    var input = Module['veltaInput'];
    if (input.start === input.bytes.length) return input.ended ? -1 : 0;
    var copied = 0;
    while (copied < size && input.start < input.bytes.length) {
      var b = input.bytes[input.start++];
      HEAPU8[buffer + copied++] = b;
      if (b === 10) break;
    }
    if (input.start === input.bytes.length) {
      input.bytes = [];
      input.start = 0;
    }
    return copied;
  },

  velta_input_waiting: function () {
    var input = Module['veltaInput'];
    return input.start < input.bytes.length || input.ended ? 1 : 0;
  },

  velta_input_wait__deps: ['$veltaEndWithMain'],
  velta_input_wait: function () {
    Asyncify.handleSleep(function (wakeUp) {
      veltaEndWithMain();
      var input = Module['veltaInput'];
      if (input.start < input.bytes.length || input.ended) {
        wakeUp();
        return;
      }
      input.wake = wakeUp;
      if (input.onFirstWait) {
        var first = input.onFirstWait;
        input.onFirstWait = null;
        first();
      }
    });
  },

  // One turn of the event loop, without the 4 ms that browsers add to nested
  // zero timeouts: a message to ourselves (setImmediate under node).
  velta_event_loop_turn__deps: ['$veltaEndWithMain'],
  velta_event_loop_turn: function () {
    Asyncify.handleSleep(function (wakeUp) {
      veltaEndWithMain();
      if (typeof setImmediate === 'function') {
        setImmediate(wakeUp);
        return;
      }
      var input = Module['veltaInput'];
      if (!input.channel) {
        input.channel = new MessageChannel();
        input.channel.port1.onmessage = function () {
          var wake = input.turnWake;
          input.turnWake = null;
          if (wake) wake();
        };
      }
      input.turnWake = wakeUp;
      input.channel.port2.postMessage(0);
    });
  },
});

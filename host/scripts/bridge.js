// The page's channel to the host, put into every page before its own scripts.
// A call is one POST to "/ipc/" + the command on the page's own origin: the
// per-launch key and a call id travel as headers, the arguments as JSON (or,
// for a byte array, as the raw body with its other parameters in a header).
// The answer carries the same id, whether it succeeded, and a body that is
// JSON, plain text or raw bytes. Errors arrive as readable text.
(() => {
  'use strict';
  const keyHolder = Object.getOwnPropertyDescriptor(globalThis, '__QIM_LAUNCH_KEY__');
  const key = keyHolder ? String(keyHolder.value) : '';
  delete globalThis.__QIM_LAUNCH_KEY__;

  const callbacks = new Map();
  let nextCallback = 1;
  let nextCall = 1;
  const queue = [];
  let poll = null;

  const isBytes = (v) => v instanceof ArrayBuffer || ArrayBuffer.isView(v);
  const toBytes = (v) =>
    v instanceof ArrayBuffer ? new Uint8Array(v) : new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
  const ready = () => typeof fetch === 'function' && key !== '';

  async function send(command, args, options) {
    const id = nextCall++;
    const headers = { 'Qim-Invoke-Key': key, 'Qim-Invoke-Id': String(id) };
    let body;
    if (isBytes(args)) {
      body = toBytes(args);
      headers['Content-Type'] = 'application/octet-stream';
      headers['Qim-Invoke-Args'] = encodeURIComponent(JSON.stringify((options && options.headers) || {}));
    } else {
      body = JSON.stringify(args === undefined ? {} : args);
      headers['Content-Type'] = 'application/json';
    }
    let answer;
    try {
      answer = await fetch('/ipc/' + encodeURIComponent(command), { method: 'POST', headers, body });
    } catch (err) {
      throw 'host call failed: ' + String((err && err.message) || err);
    }
    if (answer.headers.get('Qim-Invoke-Id') !== String(id)) throw 'host call failed: answer for another call';
    const type = answer.headers.get('Content-Type') || '';
    let result;
    if (type.startsWith('application/json')) result = JSON.parse(await answer.text());
    else if (type.startsWith('application/octet-stream')) result = new Uint8Array(await answer.arrayBuffer());
    else result = await answer.text();
    if (answer.headers.get('Qim-Invoke-Ok') !== '1') throw typeof result === 'string' ? result : JSON.stringify(result);
    return result;
  }

  function flush() {
    while (queue.length > 0) {
      const c = queue.shift();
      send(c.command, c.args, c.options).then(c.resolve, c.reject);
    }
  }

  function invoke(command, args = {}, options = undefined) {
    if (ready() && queue.length === 0) return send(command, args, options);
    return new Promise((resolve, reject) => {
      queue.push({ command, args, options, resolve, reject });
      if (poll === null) {
        poll = setInterval(() => {
          if (!ready()) return;
          clearInterval(poll);
          poll = null;
          flush();
        }, 50);
      }
    });
  }

  function callback(fn, once = false) {
    const id = nextCallback++;
    callbacks.set(id, { fn, once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // Called by the host to deliver an event to a subscription's handler.
  function deliver(id, message) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(message);
  }

  // Work the page does before its window closes (a pending save). The host
  // calls closeRequested when the window is asked to close and ends once the
  // answer settles, or after a bounded wait.
  const closeHooks = new Set();

  function onCloseRequested(fn) {
    closeHooks.add(fn);
    return () => closeHooks.delete(fn);
  }

  function closeRequested() {
    const runs = [...closeHooks].map((fn) => new Promise((resolve) => resolve(fn())));
    return Promise.allSettled(runs).then(() => null);
  }

  Object.defineProperty(globalThis, '__QIM_HOST__', {
    value: Object.freeze({ invoke, callback, unregisterCallback, deliver, onCloseRequested, closeRequested }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();

// Times gen_random_nicks through the WebAssembly module in Node: count 100 in
// each style, against the target of 1 ms per call.
//
// Every draw is its own request for fresh bytes from the page (a few hundred
// to a thousand per call here), so the figure depends on the host's secure
// source as much as on the core. Node's crypto.getRandomValues costs several
// microseconds per request; the second line of each style times the same call
// over a source that costs next to nothing, which is the core's own share.
import { readFile } from 'node:fs/promises';
import { loadCore } from '../../ui/src/core/qim-core.js';

const TARGET_MS = 1;
const WARMUP = 50;
const CALLS = 300;

const bytes = await readFile(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url));

let requests = 0;
const secure = {
  getRandomValues(array) {
    requests++;
    return globalThis.crypto.getRandomValues(array);
  },
};
// Not random at all: only for timing the core without the cost of the source.
let state = 1;
const free = {
  getRandomValues(array) {
    requests++;
    for (let i = 0; i < array.length; i++) {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      array[i] = state >>> 24;
    }
    return array;
  },
};

const sources = [
  ['secure random source', await loadCore(bytes, { global: { crypto: secure } })],
  ['core alone (free source)', await loadCore(bytes, { global: { crypto: free } })],
];

for (const style of ['classic', 'meme', 'hacker']) {
  const options = JSON.stringify({ style, count: 100 });
  for (const [label, core] of sources) {
    for (let i = 0; i < WARMUP; i++) core.gen_random_nicks(options);
    requests = 0;
    const start = performance.now();
    for (let i = 0; i < CALLS; i++) core.gen_random_nicks(options);
    const ms = (performance.now() - start) / CALLS;
    console.log(
      `gen_random_nicks ${style.padEnd(7)} count 100, ${label.padEnd(24)}: ${ms.toFixed(3)} ms per call ` +
        `(target < ${TARGET_MS} ms, ${ms < TARGET_MS ? 'met' : 'over'}; ${Math.round(requests / CALLS)} random requests per call)`,
    );
  }
}

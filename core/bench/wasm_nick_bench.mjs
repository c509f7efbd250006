#!/usr/bin/env node
// Times gen_nicknames through the WebAssembly module, as the page calls it,
// and prints milliseconds per call next to the target.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../ui/src/core/qim-core.js';

const modulePath = fileURLToPath(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const bytes = await readFile(modulePath);

const cases = [
  {
    name: 'gen_nicknames, six words of 6-10 letters, count 100, digits and leet',
    fn: 'gen_nicknames',
    arg: JSON.stringify({
      parts: ['alexander shadow hunter crystal marina thunder'],
      count: 100,
      digits: true,
      leet: true,
    }),
    targetMs: 5,
  },
  { name: 'gen_nicknames, defaults', fn: 'gen_nicknames', arg: '{}', targetMs: 5 },
];

// Node's secure random source costs a few microseconds per request (a page's
// is far cheaper), and the core makes one request per draw. The second line
// of each case replaces it by a fast non-secure fill to show the core's own
// share; it is a measurement aid only.
let draws = 0;
let state = 0x9e3779b9;
const fastGlobal = {
  crypto: {
    getRandomValues(array) {
      draws++;
      for (let i = 0; i < array.length; i++) {
        state ^= state << 13;
        state ^= state >>> 17;
        state ^= state << 5;
        array[i] = state & 0xff;
      }
      return array;
    },
  },
};

const secure = await loadCore(bytes);
const fast = await loadCore(bytes, { global: fastGlobal });

function time(core, fn, arg) {
  for (let i = 0; i < 20; i++) core[fn](arg);
  let calls = 0;
  const start = performance.now();
  while (performance.now() - start < 1000) {
    core[fn](arg);
    calls++;
  }
  return { ms: (performance.now() - start) / calls, calls };
}

for (const c of cases) {
  const real = time(secure, c.fn, c.arg);
  draws = 0;
  const own = time(fast, c.fn, c.arg);
  const verdict = real.ms < c.targetMs ? 'within' : 'OVER';
  console.log(`${c.name}: ${real.ms.toFixed(3)} ms/call (target < ${c.targetMs} ms: ${verdict})`);
  console.log(`  core only (fast fill): ${own.ms.toFixed(3)} ms/call, ${(draws / own.calls).toFixed(0)} random requests per call`);
}

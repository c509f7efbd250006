#!/usr/bin/env node
// Times brand names and the variant estimate through the WebAssembly module,
// as the page calls them: node core/bench/wasm_brand_bench.mjs (after make wasm).
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../ui/src/core/qim-core.js';

const modulePath = fileURLToPath(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const core = await loadCore(await readFile(modulePath));

// [name, function, options, target in ms]
const cases = [
  ['estimate_brands defaults', 'estimate_brands', {}, 30],
  ['estimate_brands keyword style, one keyword', 'estimate_brands', { style: 'keyword', keywords: 'coffee' }, 30],
  ['estimate_brands 3 words uk, two keywords', 'estimate_brands', { words: 3, lang: 'uk', keywords: 'кава, ключ' }, 30],
  ['estimate_brands blends of five keywords', 'estimate_brands', { words: 0, keywords: 'coffee cloud solar polaris sunset' }, 30],
  ['gen_brands count 100 mixed, three keywords', 'gen_brands', { count: 100, keywords: 'coffee cloud solar' }, 10],
];

let missed = 0;
for (const [name, fn, options, target] of cases) {
  const arg = JSON.stringify(options);
  for (let i = 0; i < 3; i++) core[fn](arg); // warm up
  const rounds = 30;
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const t0 = performance.now();
    core[fn](arg);
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  const median = times[rounds >> 1];
  const ok = median < target;
  if (!ok) missed++;
  console.log(`${name.padEnd(46)} ${median.toFixed(2).padStart(7)} ms/call (median of ${rounds}; max ${times.at(-1).toFixed(2)})  target < ${target} ms  ${ok ? 'ok' : 'MISSED'}`);
}
if (missed) console.log(`${missed} case(s) above target`);

// gen_words through the WebAssembly module: node core/bench/wasm_word_bench.mjs
//
// Every draw of the system random source is its own request to the page's
// crypto.getRandomValues, which costs about 4 µs in Node; a 100 × 128 call
// makes about 20,000 draws. The second set of lines replaces the page's source
// by a fast deterministic one to show the core's own share of the time.
import { bench, fastRandomSource, loadBuiltCore } from './wasm_support.mjs';

const cases = [
  ['gen_words defaults', '{}', undefined],
  ['gen_words count 100, length 128', '{"count":100,"length":128}', 2],
];

const core = await loadBuiltCore();
console.log('WebAssembly: gen_words (page random source)');
for (const [label, json, targetMs] of cases) bench(label, () => core.gen_words(json), { targetMs });

const coreOnly = await loadBuiltCore({ global: fastRandomSource() });
console.log('WebAssembly: gen_words (fast stand-in source: the core\'s own work)');
for (const [label, json] of cases) bench(label, () => coreOnly.gen_words(json));

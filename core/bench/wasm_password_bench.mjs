// gen_passwords through the WebAssembly module: node core/bench/wasm_password_bench.mjs
//
// 100 random passwords of 256 characters make about 51,000 draws (fill and
// shuffle), each its own request to crypto.getRandomValues; in Node a request
// costs far more than in the application's web view (see webkit_bench.mjs for
// the figures against the 2 ms target). The second set of lines replaces the
// page's source by a fast deterministic one to show the core's own share.
import { bench, fastRandomSource, loadBuiltCore } from './wasm_support.mjs';

const cases = [
  ['gen_passwords random, count 100, length 256', '{"mode":"random","count":100,"length":256}'],
  ['gen_passwords readable, count 100', '{"count":100}'],
];

const core = await loadBuiltCore();
console.log('WebAssembly: gen_passwords (page random source)');
for (const [label, json] of cases) bench(label, () => core.gen_passwords(json));

const coreOnly = await loadBuiltCore({ global: fastRandomSource() });
console.log('WebAssembly: gen_passwords (fast stand-in source: the core\'s own work)');
for (const [label, json] of cases) bench(label, () => coreOnly.gen_passwords(json));

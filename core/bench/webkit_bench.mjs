// The WebAssembly benchmark cases, timed inside the application's own web
// view (WebKitGTK) instead of Node. In the page every random draw is still a
// separate request to crypto.getRandomValues, but there a request costs a
// fraction of what it costs in Node, so these are the figures a user sees.
//
//   xvfb-run -a node core/bench/webkit_bench.mjs [module.wasm]    (after make build)
//
// The application is started as in the end-to-end tests (test-only
// automation switch, profile in a temporary folder); the core's glue and the
// built module are handed to the page and run there. Last, the first
// check_password of fresh instances against their later checks (the Check
// view's first keystroke; target: within 5 ×).
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { Driver, makeProfile, realHost } from '../../host/tests/e2e/driver.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const glue = readFileSync(`${root}ui/src/core/qim-core.js`, 'utf8').replace(/^export /gm, '');
const wasm = readFileSync(process.argv[2] ?? `${root}build/wasm/core/qim_core_bg.wasm`).toString('base64');

const json = JSON.stringify;
// [label, function, argument, target in ms]
const cases = [
  ['gen_words defaults', 'gen_words', '{}'],
  ['gen_words count 100, length 128', 'gen_words', '{"count":100,"length":128}', 2],
  ['gen_nicknames six words, count 100, digits, leet', 'gen_nicknames',
    json({ parts: ['alexander shadow hunter crystal marina thunder'], count: 100, digits: true, leet: true }), 5],
  ['gen_random_nicks classic, count 100', 'gen_random_nicks', json({ style: 'classic', count: 100 }), 1],
  ['gen_random_nicks meme, count 100', 'gen_random_nicks', json({ style: 'meme', count: 100 }), 1],
  ['gen_random_nicks hacker, count 100', 'gen_random_nicks', json({ style: 'hacker', count: 100 }), 1],
  ['estimate_brands defaults', 'estimate_brands', '{}', 30],
  ['estimate_brands keyword style, one keyword', 'estimate_brands', json({ style: 'keyword', keywords: 'coffee' }), 30],
  ['estimate_brands 3 words uk, two keywords', 'estimate_brands', json({ words: 3, lang: 'uk', keywords: 'кава, ключ' }), 30],
  ['estimate_brands blends of five keywords', 'estimate_brands', json({ words: 0, keywords: 'coffee cloud solar polaris sunset' }), 30],
  ['gen_brands count 100 mixed, three keywords', 'gen_brands', json({ count: 100, keywords: 'coffee cloud solar' }), 10],
  ['gen_passwords random, count 100, length 256', 'gen_passwords', json({ mode: 'random', count: 100, length: 256 }), 2],
  ['gen_passwords readable, count 100', 'gen_passwords', json({ count: 100 }), 2],
];

const inPage = `${glue}
const [wasmBase64, cases, done] = arguments;
(async () => {
  const bytes = Uint8Array.from(atob(wasmBase64), (c) => c.charCodeAt(0));
  const core = await loadCore(bytes);
  const results = [];
  for (const [label, fn, arg] of cases) {
    for (let i = 0; i < 5; i++) core[fn](arg);
    // The page's clock is coarse (whole milliseconds), so calls are timed
    // together over at least half a second.
    let calls = 0;
    const start = performance.now();
    while (calls < 30 || performance.now() - start < 500) {
      core[fn](arg);
      calls++;
    }
    results.push([label, (performance.now() - start) / calls, calls]);
  }
  // Fresh instances, all made first (the page's first check comes long
  // after its start); their first checks and then their later ones are
  // timed together, the clock being coarse.
  const module = await WebAssembly.compile(bytes);
  const fresh = [];
  for (let k = 0; k < 100; k++) fresh.push(await loadCore(module));
  const words = JSON.stringify(['olek', 'kovalenko']);
  for (const [label, password] of [['first keystroke', 'p'], ['common password', 'P@ssw0rd1990!'],
    ['passphrase', 'correct-horse-battery-staple-olek']]) {
    const cores = fresh.splice(0, 30);
    let start = performance.now();
    for (const c of cores) c.check_password(password, words);
    const first = (performance.now() - start) / cores.length;
    let calls = 0;
    start = performance.now();
    while (calls < 300 || performance.now() - start < 500) {
      cores[calls % cores.length].check_password(password, words);
      calls++;
    }
    results.push(['check_password ' + label + ', first of a fresh instance', first, cores.length]);
    results.push(['check_password ' + label + ', later', (performance.now() - start) / calls, calls, first]);
  }
  return results;
})().then(done, (error) => done(String(error)));`;

const profile = makeProfile();
const driver = await Driver.start(profile);
try {
  const s = await driver.launch(realHost);
  await s.waitFor('document.querySelector("main.content .title-row h1")');
  await s.cmd('POST', '/timeouts', { script: 300000 });
  const results = await s.execAsync(inPage, wasm, cases);
  if (!Array.isArray(results)) throw new Error(results);
  console.log('WebAssembly in the application\'s web view (WebKitGTK), mean ms per call');
  results.forEach(([label, ms, calls, first], i) => {
    const target = cases[i]?.[3];
    let verdict = target === undefined ? '' : `  (target ${target} ms: ${ms <= target ? 'met' : 'MISSED'})`;
    if (first !== undefined) verdict = `  (first/later ${(first / ms).toFixed(1)}, target 5: ${first <= 5 * ms ? 'met' : 'MISSED'})`;
    console.log(`${label.padEnd(52)} ${ms.toFixed(3).padStart(9)} ms  ${String(calls).padStart(6)} calls${verdict}`);
  });
  await s.quit();
} finally {
  await driver.stop();
  profile.remove();
}

// The first check_password of a freshly loaded module against the later
// ones: the Check view's first keystroke must not pause (target: the first
// check within 5 × the median later check). Each sample loads a fresh
// instance, times its first check, then times later checks of the same
// password; a second round also compiles the module afresh per sample, as a
// page load does. The module's size and the cost of compiling and
// instantiating it (the page's start) are printed beside.
//
//   node core/bench/wasm_strength_first_check_bench.mjs [module.wasm]
// (default: the named build, build/wasm/core/qim_core_bg.wasm)
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../ui/src/core/qim-core.js';

const path = process.argv[2] ?? fileURLToPath(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const bytes = readFileSync(path);
const SAMPLES = 25;
const LATER = 40;
const TARGET_RATIO = 5;
const words = JSON.stringify(['olek', 'kovalenko']);
const passwords = [
  ['first keystroke', 'p'],
  ['common password', 'P@ssw0rd1990!'],
  ['passphrase', 'correct-horse-battery-staple-olek'],
];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => `${value.toFixed(3).padStart(9)} ms`;
function timed(fn) {
  const start = performance.now();
  const value = fn();
  return [performance.now() - start, value];
}
async function timedAsync(fn) {
  const start = performance.now();
  const value = await fn();
  return [performance.now() - start, value];
}

console.log(`module ${path}: ${bytes.length} bytes`);

// The page's start: compiling the module and instantiating it.
const compiles = [];
for (let k = 0; k < 10; k++) compiles.push((await timedAsync(() => WebAssembly.compile(bytes)))[0]);
const compiled = await WebAssembly.compile(bytes);
const instantiations = [];
for (let k = 0; k < SAMPLES; k++) instantiations.push((await timedAsync(() => loadCore(compiled)))[0]);
console.log(`${'compile (median of 10)'.padEnd(48)} ${ms(median(compiles))}`);
console.log(`${`instantiate and start (median of ${SAMPLES})`.padEnd(48)} ${ms(median(instantiations))}`);


for (const freshCompile of [false, true]) {
  console.log(freshCompile ? '-- a fresh compile and instance per sample' : '-- a fresh instance of one compiled module per sample');
  for (const [label, password] of passwords) {
    const firsts = [];
    const laters = [];
    for (let k = 0; k < SAMPLES; k++) {
      const core = await loadCore(freshCompile ? await WebAssembly.compile(bytes) : compiled);
      const [first, answer] = timed(() => core.check_password(password, words));
      firsts.push(first);
      for (let n = 0; n < LATER; n++) {
        const [later, again] = timed(() => core.check_password(password, words));
        if (again !== answer) throw new Error(`check_password(${JSON.stringify(password)}) changed between calls`);
        laters.push(later);
      }
    }
    const ratio = median(firsts) / median(laters);
    const met = ratio <= TARGET_RATIO;

    console.log(
      `${`  ${label}`.padEnd(24)} first ${ms(median(firsts))}  later ${ms(median(laters))}  ` +
        `first/later ${ratio.toFixed(2).padStart(7)}  (target ${TARGET_RATIO}: ${met ? 'met' : 'MISSED'})`,
    );
  }
}


// The first check_password of a freshly loaded module against the later
// ones: the Check view's first keystroke must not pause. Target: the first
// check of a fresh instance within 5 × the median later check.
//
// Each sample is a fresh instance of the compiled module. The instances are
// made first and checked afterwards, as in the page, where the first check
// comes long after the start: made right before, its first check would also
// pay for the caches that instantiating flushed (printed beside, no target).
// A fresh instance's memory is fresh from the system, so its first check
// also pays the page faults of the stack and heap pages it is the first to
// use; beside, instances whose memory was touched page by page first show
// the core's own share (no target).
// Then the cost of a cold engine: a new Node process per sample, whose first
// call also compiles every function it reaches (Node compiles lazily; no
// target). The module's size and the page's start (compiling and
// instantiating the module) are printed first.
//
//   node core/bench/wasm_strength_first_check_bench.mjs [module.wasm]
// (default: the named build, build/wasm/core/qim_core_bg.wasm)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../ui/src/core/qim-core.js';

const path = process.argv[2] ?? fileURLToPath(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const glue = new URL('../../ui/src/core/qim-core.js', import.meta.url).href;
const bytes = readFileSync(path);
const SAMPLES = 25;
const PROCESSES = 8;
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
const ms = (value) => `${value.toFixed(3).padStart(8)} ms`;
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

// ---- The page's start ----
const compiles = [];
for (let k = 0; k < 10; k++) compiles.push((await timedAsync(() => WebAssembly.compile(bytes)))[0]);
const compiled = await WebAssembly.compile(bytes);
const instantiations = [];
for (let k = 0; k < SAMPLES; k++) instantiations.push((await timedAsync(() => loadCore(compiled)))[0]);
console.log(`${'compile (median of 10)'.padEnd(44)} ${ms(median(compiles))}`);
console.log(`${`instantiate and start (median of ${SAMPLES})`.padEnd(44)} ${ms(median(instantiations))}`);

// ---- First and later checks of fresh instances ----
console.log(`first check of a fresh instance, later checks of the same (medians of ${SAMPLES} instances)`);
for (const [label, password] of passwords) {
  const firsts = [];
  const rightAfterStart = [];
  const touchedFirsts = [];
  const laters = [];
  const cores = [];
  const touched = [];
  for (let k = 0; k < SAMPLES; k++) {
    cores.push(await loadCore(compiled));
    const core = await loadCore(compiled);
    const memory = new Uint8Array(core.memory.buffer);
    for (let at = 0; at < memory.length; at += 4096) memory[at] = memory[at];
    touched.push(core);
  }
  for (const core of touched) touchedFirsts.push(timed(() => core.check_password(password, words))[0]);
  for (const core of cores) {
    const [first, answer] = timed(() => core.check_password(password, words));
    firsts.push(first);
    for (let n = 0; n < LATER; n++) {
      const [later, again] = timed(() => core.check_password(password, words));
      if (again !== answer) throw new Error(`check_password(${JSON.stringify(password)}) changed between calls`);
      laters.push(later);
    }
  }
  for (let k = 0; k < SAMPLES; k++) {
    const core = await loadCore(compiled);
    rightAfterStart.push(timed(() => core.check_password(password, words))[0]);
  }
  const ratio = median(firsts) / median(laters);
  console.log(
    `  ${label.padEnd(16)} first ${ms(median(firsts))}  later ${ms(median(laters))}  ` +
      `first/later ${ratio.toFixed(2).padStart(6)} (target ${TARGET_RATIO}: ${ratio <= TARGET_RATIO ? 'met' : 'MISSED'})  ` +
      `right after instantiating ${ms(median(rightAfterStart))}  memory touched first ${ms(median(touchedFirsts))}`,
  );
}

// ---- A cold engine: one process per sample ----
const child = `
import { readFileSync } from 'node:fs';
import { loadCore } from ${JSON.stringify(glue)};
const core = await loadCore(readFileSync(process.argv[1]));
const times = [];
for (let k = 0; k < 3; k++) {
  const start = performance.now();
  core.check_password(process.argv[2], process.argv[3]);
  times.push(performance.now() - start);
}
console.log(JSON.stringify(times));`;
console.log(`a new Node process per sample: its first check also compiles the functions it reaches (medians of ${PROCESSES})`);
for (const [label, password] of passwords) {
  const runs = [];
  for (let k = 0; k < PROCESSES; k++) {
    runs.push(JSON.parse(execFileSync(process.execPath, ['--input-type=module', '-e', child, path, password, words], { encoding: 'utf8' })));
  }
  console.log(`  ${label.padEnd(16)} first ${ms(median(runs.map((r) => r[0])))}  third ${ms(median(runs.map((r) => r[2])))}`);
}

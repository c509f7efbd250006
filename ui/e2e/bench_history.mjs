// Measures the History view's list redraw in the real application with the
// largest history the settings allow: 5,000 entries of 100 values each.
// Each step is one search keystroke or one change of the type filter, timed
// in the page from the input event to the drawn list (the list laid out, and
// the next frame painted).
//
//   xvfb-run -a node ui/e2e/bench_history.mjs
import { Driver, makeProfile, realHost } from '../../host/tests/e2e/driver.mjs';
import { seed } from './support.mjs';

const ENTRIES = 5000;
const VALUES = 100;
const TYPES = ['nick', 'brand', 'word', 'nato', 'morse', 'pass', 'rand'];
const LETTERS = 'abcdefghijklmnopqrstuvwxyz0123456789';

/** A fixed pseudo-random sequence, so every run measures the same history. */
function generator(seed) {
  let x = seed >>> 0;
  return () => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return (x >>> 0) / 2 ** 32;
  };
}

function bigHistory() {
  const random = generator(42);
  const word = () => Array.from({ length: 8 + Math.floor(random() * 5) }, () => LETTERS[Math.floor(random() * LETTERS.length)]).join('');
  const now = Date.now();
  return Array.from({ length: ENTRIES }, (_, i) => ({
    id: `bench-${i}`,
    ts: now - i * 1000,
    type: TYPES[i % TYPES.length],
    values: Array.from({ length: VALUES }, word),
    note: `note ${word()}`,
  }));
}

// Runs in the page: applies one step, then answers the times (ms) to the
// end of the handler, to the laid-out list and to the next painted frame.
const STEP = `const [kind, value, done] = arguments;
  const main = document.querySelector('main');
  const target = kind === 'search' ? main.querySelector('.history-controls input') : main.querySelector('.history-controls select');
  const t0 = performance.now();
  target.value = value;
  target.dispatchEvent(new Event(kind === 'search' ? 'input' : 'change'));
  const handled = performance.now() - t0;
  void main.querySelector('.history').offsetHeight;
  const laidOut = performance.now() - t0;
  requestAnimationFrame(() => setTimeout(() => done({
    handled, laidOut, painted: performance.now() - t0,
    shown: main.querySelectorAll('.history-entry').length,
    chips: main.querySelectorAll('.history-chip').length,
  }), 0));`;

const STEPS = [
  ['search', 'a'], ['search', 'ab'], ['search', 'abc'], ['search', 'abcd'], ['search', 'abc'], ['search', 'ab'],
  ['search', 'a'], ['search', ''], ['filter', 'morse'], ['filter', 'pass'], ['filter', 'all'],
  ['search', 'n'], ['search', 'no'], ['search', 'not'], ['search', 'note'], ['search', ''],
];

const profile = makeProfile();
seed(profile, { v: 1, settings: { lang: 'en', tab: 'history', historyLimit: 5000 }, history: bigHistory() });
const driver = await Driver.start(profile);
try {
  const s = await driver.launch(realHost);
  await s.waitFor('document.querySelectorAll("main .history-entry").length > 0', 60000);
  await s.setRect({ width: 1000, height: 720 });
  const rows = [];
  for (let round = 0; round < 3; round++) {
    for (const [kind, value] of STEPS) {
      const r = await s.execAsync(STEP, kind, value);
      if (round > 0) rows.push({ kind, value, ...r }); // the first round warms the page up
    }
  }
  await s.quit();
  const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const max = (values) => Math.max(...values);
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`History list redraw, ${ENTRIES} entries x ${VALUES} values, ${rows.length} steps:`);
  for (const r of rows.slice(0, STEPS.length)) {
    console.log(`  ${r.kind} ${JSON.stringify(r.value).padEnd(9)} shown ${String(r.shown).padStart(3)} (${r.chips} chips): `
      + `handler ${ms(r.handled)}, laid out ${ms(r.laidOut)}, next frame ${ms(r.painted)}`);
  }
  for (const key of ['handled', 'laidOut', 'painted']) {
    const values = rows.map((r) => r[key]);
    console.log(`${key.padEnd(8)} median ${ms(median(values))}, max ${ms(max(values))}`);
  }
} finally {
  await driver.stop();
  try {
    profile.remove();
  } catch {
    // a helper process may still be writing its cache; the folder is temporary
  }
}

// check_password through the built WebAssembly module: the same reports as
// the native build, the report's shape, and the page services it uses (the
// year, read once and used for years and dates; the clock, which changes
// nothing).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { load, nativeCall } from './support.mjs';

const core = await load();

const rows = [
  ['', '[]'],
  [' ', '[]'],
  ['password', '[]'],
  ['P@ssw0rd1990!', '["olek"]'],
  ['olek-kovalenko-2011', '["Olek", "Kovalenko"]'],
  ['correct horse battery staple', '[]'],
  ['абвгде', '[]'],
  ['Жук€²', '["жук"]'],
  ['qjxz', '[1]'],
  ['kiwi!!mango!!', 'not json'],
  ['zxcvbnm,./qazwsx1qaz2wsx', '[]'],
  ['13.05.1998', '[]'],
  ['x'.repeat(150), '[]'],
  ['4@8({[<369!1|70$5+%2'.repeat(5), '[]'],
  ['😀 emoji and العربية', '[" ", "😀😀"]'],
  ['İstanbul!1', '["İstanbul"]'],
  ['lubnatsİ', '["İstanbul"]'],
  ['ΟΔΟΣ!1', '["ΟΔΟΣ"]'],
  ['ОЛЕГ', '["олег"]'],
  ['Οδος', '["οδος"]'],
];

// The two builds' maths libraries may round log10 and pow differently in
// the last place: floats agree to 1e-12 relative, everything else exactly.
function assertSameReport(actual, expected, label) {
  if (typeof expected === 'number' && typeof actual === 'number') {
    assert.ok(Math.abs(actual - expected) <= 1e-12 * Math.max(1, Math.abs(expected)), `${label}: ${actual} vs ${expected}`);
  } else if (expected && typeof expected === 'object') {
    assert.deepEqual(Object.keys(actual), Object.keys(expected), label);
    for (const key of Object.keys(expected)) assertSameReport(actual[key], expected[key], `${label}.${key}`);
  } else {
    assert.equal(actual, expected, label);
  }
}

test('check_password answers as the native build', () => {
  for (const [password, words] of rows) {
    const ours = core.check_password(password, words);
    assertSameReport(JSON.parse(ours), JSON.parse(nativeCall('check_password', password, words)), password);
  }
});

test('the report has its fields and scenarios in order', () => {
  const report = JSON.parse(core.check_password('Tr0ub4dor&3', '[]'));
  assert.deepEqual(Object.keys(report), [
    'score', 'length', 'guesses_log10', 'bits', 'naive_bits', 'lower', 'upper', 'digits', 'symbols', 'other',
    'scenarios', 'warning', 'suggestions', 'found',
  ]);
  assert.deepEqual(report.scenarios.map((s) => [s.key, s.rate]), [
    ['online_throttled', 0.027777777777777776], ['online', 10], ['offline_slow', 10000],
    ['offline_fast', 10000000000], ['gpu_farm', 1000000000000],
  ]);
  for (const s of report.scenarios) assert.equal(s.seconds, 10 ** report.guesses_log10 / s.rate);
  for (const f of report.found) assert.deepEqual(Object.keys(f), ['token', 'kind', 'l33t', 'reversed']);
  assert.equal(report.found.map((f) => f.token).join(''), 'Tr0ub4dor&3');
});

test('a huge estimate writes null seconds and score 4', () => {
  let password = '';
  for (let k = 0; k < 400; k++) password += String.fromCharCode(33 + ((k * 37 + 11) % 94));
  const report = JSON.parse(core.check_password(password, '[]'));
  assert.equal(report.score, 4);
  assert.equal(report.length, 400);
  assert.deepEqual(report.scenarios.map((s) => s.seconds), [null, null, null, null, null]);
});

test('the year is read once and measures years and dates', async () => {
  let reads = 0;
  const at2000 = await load({ year: () => (reads++, 2000) });
  assert.equal(reads, 0);
  const then = JSON.parse(at2000.check_password('1990', '[]'));
  at2000.check_password('13.05.1998', '[]');
  assert.equal(reads, 1);
  const now = JSON.parse(core.check_password('1990', '[]'));
  assert.equal(then.found[0].kind, 'year');
  // 20 guesses at least; 1990 is 10 years from 2000 but 36 from 2026.
  assert.ok(then.guesses_log10 < now.guesses_log10);
  assert.equal(then.guesses_log10, Math.log10(21));
});

test('the clock times the estimate but changes no answer', async () => {
  let reads = 0;
  const odd = await load({ clock: () => (reads++, Number.NaN) });
  for (const [password, words] of rows) assert.equal(odd.check_password(password, words), core.check_password(password, words));
  assert.ok(reads > 0);
});

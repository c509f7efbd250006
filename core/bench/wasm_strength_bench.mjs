// check_password through the WebAssembly module, as the Check view calls it
// (120 ms after each key): every input within 5 ms, the long random ones
// included. The first call is timed apart (fresh modules' first checks:
// wasm_strength_first_check_bench.mjs).
import { bench, loadBuiltCore } from './wasm_support.mjs';

const core = await loadBuiltCore();
const words = JSON.stringify(['olek', 'kovalenko']);

let seed = 1;
function randomText(pool, length) {
  let out = '';
  for (let k = 0; k < length; k++) {
    seed ^= seed << 13;
    seed >>>= 0;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    seed >>>= 0;
    out += pool[seed % pool.length];
  }
  return out;
}
const printable = Array.from({ length: 94 }, (_, k) => String.fromCharCode(33 + k)).join('');

let t = performance.now();
core.check_password('first call', words);
console.log(`${'check_password first call of the module'.padEnd(48)} ${(performance.now() - t).toFixed(1).padStart(10)} ms`);

const cases = [
  ['common password', 'P@ssw0rd1990!'],
  ['passphrase', 'correct-horse-battery-staple-olek'],
  ['100 random printable', randomText(printable, 100)],
  ['100 random letters and digits', randomText('abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', 100)],
  ['100 random substitutes', randomText('4@8({[<369!1|70$5+%2aeilost', 100)],
  ['100 equal letters', 'a'.repeat(100)],
  ['100 of a and b', randomText('ab', 100)],
  ['100 random digits', randomText('0123456789', 100)],
  ['1000 random printable', randomText(printable, 1000)],
];
for (const [label, password] of cases) {
  bench(`check_password ${label}`, () => core.check_password(password, words), { targetMs: 5, seconds: 0.5 });
}

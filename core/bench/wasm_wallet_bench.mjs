// gen_wallet through the WebAssembly module: node core/bench/wasm_wallet_bench.mjs
//
// A 12-word phrase is nearly all PBKDF2-HMAC-SHA512 with 2,048 rounds. In the
// same Node run: Node's own PBKDF2 (OpenSSL, native code), the goal being our
// module within 3 times of it, and the npm bip39 package's seed derivation
// for the same phrase, for comparison. Then the phrase check, which
// normalises the text it is given, on 40 KB of combining marks beside Node's
// own String.prototype.normalize('NFKD') on the same text: two marks of
// different classes repeated after one letter (one run of 20,000 marks to put
// in order; the goal is our module within 2 times of Node), and letters each
// followed by a few marks of mixed classes (for comparison: handing 40 KB to
// the module alone costs about as much as Node's whole normalisation).
import { pbkdf2Sync } from 'node:crypto';
import { createRequire } from 'node:module';
import { bench, loadBuiltCore } from './wasm_support.mjs';

const require = createRequire(new URL('../../ui/package.json', import.meta.url));
const phrase = 'legal winner thank year wave sausage worth useful legal winner thank yellow';

const core = await loadBuiltCore();
console.log('WebAssembly: gen_wallet beside OpenSSL (node:crypto) and the npm bip39 package');
const openssl = bench('OpenSSL PBKDF2-HMAC-SHA512, 2,048 rounds', () => pbkdf2Sync(phrase, 'mnemonic', 2048, 64, 'sha512'));
const ours = bench('gen_wallet 12 words (WebAssembly)', () => core.gen_wallet('{}'), { targetMs: Number((3 * openssl).toFixed(3)) });
let bip39 = null;
try {
  bip39 = require('bip39');
} catch {
  console.log('npm bip39 package not installed (cd ui && npm ci): its line is left out');
}
const theirs = bip39 && bench('npm bip39 mnemonicToSeedSync', () => bip39.mnemonicToSeedSync(phrase));
bench('gen_wallet private key (WebAssembly)', () => core.gen_wallet('{"kind":"private_key"}'));
bench('validate_mnemonic 24 words (WebAssembly)', () =>
  core.validate_mnemonic(`${phrase} legal winner thank year wave sausage worth useful legal will`));

console.log(`gen_wallet / OpenSSL: ${(ours / openssl).toFixed(2)}x (goal 3x)` +
  (theirs ? `; npm bip39 / OpenSSL: ${(theirs / openssl).toFixed(2)}x` : ''));

const oneRun = `a${'\u0301\u0323'.repeat(10000)}`;
const marks = ['\u0301', '\u0323', '\u0334', '\u0327', '\u0345', '\u05b0', '\u0f71', '\u0315', '\u031b', '\u0300'];
const letters = ['a', 'e', 'o', '\u0436', '\u00e9', '\u1e09'];
let state = 7;
const draw = (n) => {
  state ^= state << 13, state ^= state >>> 17, state ^= state << 5;
  return (state >>> 0) % n;
};
let shortRuns = '';
while (Buffer.byteLength(shortRuns) < 40000) {
  shortRuns += letters[draw(letters.length)];
  for (let k = draw(5); k > 0; k--) shortRuns += marks[draw(marks.length)];
}
for (const [label, text, goal] of [['one run of 20,000 marks', oneRun, 2], ['letters with up to 4 marks', shortRuns]]) {
  const kb = (Buffer.byteLength(text) / 1000).toFixed(0);
  const node = bench(`Node normalize('NFKD'), ${kb} KB, ${label}`, () => text.normalize('NFKD'));
  const check = bench('validate_mnemonic, the same text (WebAssembly)', () => core.validate_mnemonic(text),
    goal ? { targetMs: Number((goal * node).toFixed(3)) } : {});
  console.log(`validate_mnemonic / Node normalize, ${label}: ${(check / node).toPrecision(2)}x` + (goal ? ` (goal ${goal}x)` : ''));
}

// gen_wallet through the WebAssembly module: node core/bench/wasm_wallet_bench.mjs
//
// A 12-word phrase is nearly all PBKDF2-HMAC-SHA512 with 2,048 rounds. In the
// same Node run: Node's own PBKDF2 (OpenSSL, native code), the goal being our
// module within 3 times of it, and the npm bip39 package's seed derivation
// for the same phrase, for comparison.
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

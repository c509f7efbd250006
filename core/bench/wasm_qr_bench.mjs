// qr_matrix through the WebAssembly module beside the npm qrcode package
// (a test-only dependency of the page), at version 1, at a 100-byte address
// and at version 40, all at level M: node core/bench/wasm_qr_bench.mjs
//
// Ours includes crossing the boundary and the JSON answer; qrcode.create
// stops at its module matrix. The target is ours at least 3× faster.
import { createRequire } from 'node:module';
import { bench, loadBuiltCore } from './wasm_support.mjs';

const require = createRequire(new URL('../../ui/package.json', import.meta.url));
const QRCode = require('qrcode');

const letters = (n) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');
const url100 = 'https://example.com/products/catalogue/item?id=1234567890&lang=uk&ref=newsletter-2026-01-31&x=abcd';
const cases = [
  ['version 1', 'HELLO 2026'],
  ['100-byte address', url100],
  ['version 40', letters(2331)],
];

const core = await loadBuiltCore();
console.log('WebAssembly qr_matrix against npm qrcode 1.5.4, level M');
for (const [label, text] of cases) {
  const ours = JSON.parse(core.qr_matrix(text, 'M'));
  const theirs = QRCode.create(text, { errorCorrectionLevel: 'M' });
  if (ours.size !== theirs.modules.size) console.log(`  note: sizes differ (${ours.size} against ${theirs.modules.size})`);
  const version = (ours.size - 17) / 4;
  const a = bench(`ours    ${label} (version ${version})`, () => core.qr_matrix(text, 'M'));
  const b = bench(`qrcode  ${label}`, () => QRCode.create(text, { errorCorrectionLevel: 'M' }));
  const ratio = b / a;
  const met = ratio >= 3;
  console.log(`${''.padEnd(8)}${label}: ours ${ratio.toFixed(1)}× faster (target 3×: ${met ? 'met' : 'MISSED'})`);
}


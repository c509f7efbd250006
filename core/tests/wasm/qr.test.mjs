// QR payloads and matrices through the built WebAssembly module: the same
// answers as the native build, and matrices that zbarimg reads back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { load, nativeCall } from './support.mjs';

const core = await load();

/** Renders a QrMatrix as a plain PBM with a four-module quiet zone. */
function pbm(matrix, scale = 4) {
  const n = matrix.size;
  const width = (n + 8) * scale;
  const lines = [`P1\n${width} ${width}`];
  for (let py = 0; py < width; py++) {
    const y = Math.floor(py / scale) - 4;
    let line = '';
    for (let px = 0; px < width; px++) {
      const x = Math.floor(px / scale) - 4;
      line += x >= 0 && y >= 0 && x < n && y < n ? matrix.rows[y][x] : '0';
    }
    lines.push(line);
  }
  return lines.join('\n') + '\n';
}

function zbar(matrix) {
  const dir = mkdtempSync(join(tmpdir(), 'qim-qr-'));
  try {
    const file = join(dir, 'code.pbm');
    writeFileSync(file, pbm(matrix));
    return execFileSync('zbarimg', ['--raw', '-q', '-Sbinary', file], { stdio: ['ignore', 'pipe', 'ignore'] });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const lower = (n) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + (i % 26))).join('');

test('qr_matrix answers as the native build', () => {
  const rows = [
    ['', 'M'],
    ['HELLO WORLD 123', 'q'],
    ['https://example.com/path?x=1', 'L'],
    ['Привіт 😀', 'h'],
    [lower(400), 'Лx'],
    [lower(1274), 'H'],
  ];
  for (const [text, level] of rows) assert.equal(core.qr_matrix(text, level), nativeCall('qr_matrix', text, level), `${text.slice(0, 20)} ${level}`);
});

test('qr_matrix gives its shape, and too_long past each level\'s capacity', () => {
  const empty = JSON.parse(core.qr_matrix('', ''));
  assert.equal(empty.size, 21);
  assert.equal(empty.rows.length, 21);
  assert.ok(empty.rows.every((row) => /^[01]{21}$/.test(row)));
  assert.equal(empty.error, null);
  assert.equal(empty.rows[0].slice(0, 7), '1111111');
  assert.equal(empty.rows[1].slice(0, 7), '1000001');
  for (const [level, capacity] of [['L', 2953], ['M', 2331], ['Q', 1663], ['H', 1273]]) {
    assert.equal(JSON.parse(core.qr_matrix(lower(capacity), level)).size, 177, level);
    assert.equal(core.qr_matrix(lower(capacity + 1), level), '{"size":0,"rows":[],"error":"too_long"}', level);
  }
});

test('matrices from the module decode to the UTF-8 bytes of their text', () => {
  const texts = [
    '',
    '31415926535897932384626433832795',
    'ALPHA-NUMERIC: $%*+./',
    'Invoice 2026-0042 TOTAL 1234567890 EUR paid',
    'https://example.com/products?id=42&lang=uk',
    'Кириця 🐈 ✓',
    core.qr_wifi('Дім; "net"', 'p:a,s\\s', 'WPA', 1),
    core.qr_vcard('Ada Lovelace', '+44 1', 'ada@example.com', 'Engines, Ltd', ''),
  ];
  for (const text of texts) {
    const decoded = zbar(JSON.parse(core.qr_matrix(text, 'M')));
    assert.deepEqual(decoded, Buffer.from(text, 'utf8'), text);
  }
});

test('qr_wifi takes the hidden flag as a number and answers plain text', () => {
  const rows = [
    [['Cafe', '', 'nopass', 0], 'WIFI:T:nopass;S:Cafe;;'],
    [['Cafe', '', 'x', 1], 'WIFI:T:WPA;S:Cafe;P:;H:true;;'],
    [['Cafe', 'pw', 'WEP', 5], 'WIFI:T:WEP;S:Cafe;P:pw;H:true;;'],
    [['a;b', 'c"d', 'wep', 0], 'WIFI:T:WPA;S:a\\;b;P:c\\"d;;'],
    [["Кав'ярня", 'x', 'nopass', 0], "WIFI:T:nopass;S:Кав'ярня;;"],
  ];
  for (const [args, answer] of rows) {
    assert.equal(core.qr_wifi(...args), answer, args.join(' '));
    assert.equal(nativeCall('qr_wifi', ...args.slice(0, 3), args[3] ? '1' : '0'), answer);
  }
});

test('qr_vcard answers as the native build', () => {
  const rows = [
    ['', '', '', '', ''],
    ['Alpha Beta Gamma', ' 123 ', '', 'A, B; C\\D', ''],
    ['Тарас', '', 'x@example.com', '', 'https://e.example/?a=1;b'],
    ['Line\nBreak Here', '', '', '', ''],
  ];
  for (const args of rows) assert.equal(core.qr_vcard(...args), nativeCall('qr_vcard', ...args), args[0]);
  assert.equal(core.qr_vcard('', '', '', '', ''), 'BEGIN:VCARD\nVERSION:3.0\nEND:VCARD');
});

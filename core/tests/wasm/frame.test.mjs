import assert from 'node:assert/strict';
import { describe, it, before } from 'node:test';
import { byteStream, load, moduleBytes, nativeCall } from './support.mjs';
import { loadCore } from '../../../ui/src/core/qim-core.js';

let core;
before(async () => {
  core = await load();
});

const texts = [
  '',
  'Київ',
  'Игорь',
  'Привіт, світ!',
  'Schön 5€',
  'м’ята ў ђ Ґанок',
  'MOXA TOYOTA Kot',
  'emoji 😀 and \u{1F1FA}\u{1F1E6}',
  'a'.repeat(300) + 'Щ',
  '\uFEFFbom',
];

describe('deterministic functions answer as the native build does', () => {
  for (const name of ['transliterate', 'read_as_cyrillic']) {
    it(name, () => {
      for (const text of texts) assert.equal(core[name](text), nativeCall(name, text), `${name}(${text})`);
    });
  }
});

describe('Morse and NATO answer as the native build does', () => {
  const rows = [
    ['morse_encode', 'SOS sos'],
    ['morse_encode', 'Привіт, світ'],
    ['morse_encode', 'a€b €'],
    ['morse_decode', '.- -...', 'latin'],
    ['morse_decode', '... --- ...', 'uk'],
    ['morse_decode', '•– —•••', 'ru'],
    ['morse_table', 'latin'],
    ['morse_table', 'ru'],
    ['morse_table', 'uk'],
    ['nato_spell', 'Ab 1! Жук ї é 😀'],
    ['nato_table'],
  ];
  it('for a table of calls', () => {
    for (const [name, ...args] of rows) assert.equal(core[name](...args), nativeCall(name, ...args), `${name}(${args})`);
    for (const text of ['... --- ...', 'SOS', '.-', '']) {
      assert.equal(core.looks_like_morse(text) ? '1' : '0', nativeCall('looks_like_morse', text), text);
    }
  });
});

describe('gen_words draws as the native build does from the same bytes', () => {
  it('for a table of options', async () => {
    const stream = byteStream();
    const seeded = await load({ global: { crypto: stream } });
    const rows = [
      '{}',
      '{"count":20,"length":12,"charset":"letters_digits"}',
      '{"charset":"custom","custom":"ab12#","count":10}',
      '{"charset":"cyr_words","digit_tail":2,"case":"lower","count":10}',
      '{"script":"cyr_look","case":"mixed","count":10}',
      '{"no_repeat":true,"pronounceable":false,"count":10}',
    ];
    rows.forEach((options, seed) => {
      stream.reseed(seed + 1);
      assert.equal(seeded.gen_words(options), nativeCall('gen_words_bytes', String(seed + 1), options), options);
    });
  });
});

describe('texts across the boundary', () => {
  it('are counted, not terminated', () => {
    assert.equal(core.read_as_cyrillic('a\u0000b'), '\u0430\u0000b');
  });
  it('keep a byte-order mark and replace a lone surrogate', () => {
    assert.equal(core.read_as_cyrillic('\uFEFFx'), '\uFEFFх');
    assert.equal(core.read_as_cyrillic('a\uD800b'), 'а\uFFFDb');
  });
  it('escape control characters in JSON answers only where JSON needs it', () => {
    const words = JSON.parse(core.gen_words('{"charset":"custom","custom":"\\u001f/é","count":3,"length":4}'));
    assert.equal(words.length, 3);
    for (const w of words) assert.match(w, /^[\u001f/éÉ]{4}$/u);
    const raw = core.gen_words('{"charset":"custom","custom":"\\u001f","count":1,"length":2,"case":"lower"}');
    assert.equal(raw, '["\\u001f\\u001f"]');
  });
});

describe('gen_words through the module', () => {
  it('reads option records by the rules', () => {
    const cases = [
      ['', 5, 6],
      ['null', 5, 6],
      ['{"count":0}', 1, 6],
      ['{"count":1000}', 100, 6],
      ['{"count":-1}', 5, 6],
      ['{"count":3.0}', 5, 6],
      ['{"count":3,"count":3}', 5, 6],
      ['{"count":3}\n ', 3, 6],
      ['{"count":3} x', 5, 6],
      ['{"Count":3}', 5, 6],
      ['{"x":[{"y":[[]]}],"count":3}', 3, 6],
      ['[8,3]', 3, 8],
      ['[8,3,"letters","",true,"capital",-1,"any",false,true,0]', 5, 6],
    ];
    for (const [json, count, length] of cases) {
      const words = JSON.parse(core.gen_words(json));
      assert.equal(words.length, count, json);
      for (const w of words) assert.equal([...w].length, length, json);
    }
  });
});

describe('memory', () => {
  it('stays flat over 10,000 calls (arguments and answers are released)', () => {
    // Big arguments and answers, so that a leak of either would grow the
    // memory by hundreds of megabytes; few random draws, which are slow to
    // count under the test runner.
    const big = 'Щука '.repeat(2000);
    const options = `{"pad":"${'x'.repeat(20000)}","count":1,"length":1,"filter":false}`;
    for (let i = 0; i < 50; i++) core.transliterate(big), core.gen_words(options);
    const before = core.memory.buffer.byteLength;
    for (let i = 0; i < 10000; i++) {
      core.transliterate(big);
      core.gen_words(options);
    }
    assert.equal(core.memory.buffer.byteLength, before);
  });
});

describe('random source', () => {
  it('missing: drawing functions throw, the others still answer', async () => {
    const bare = await loadCore(moduleBytes(), { global: {} });
    assert.throws(() => bare.gen_words('{}'), /no secure random source/);
    assert.equal(bare.transliterate('Щука'), 'Shchuka');
    assert.throws(() => bare.gen_words('{}'), /no secure random source/);
    // Failed calls give their stack back: many in a row still leave a working module.
    for (let i = 0; i < 5000; i++) assert.throws(() => bare.gen_words('{"count":100}'));
    assert.equal(bare.read_as_cyrillic('Kot'), 'Коt');
  });
  it('throwing: the call stops with the page error', async () => {
    const global = { crypto: { getRandomValues() { throw new Error('entropy gone'); } } };
    const failing = await loadCore(moduleBytes(), { global });
    assert.throws(() => failing.gen_words('{}'), /entropy gone/);
  });
  it('is asked for 4 or 8 fresh bytes per draw', async () => {
    const sizes = [];
    const global = { crypto: { getRandomValues: (b) => (sizes.push(b.length), globalThis.crypto.getRandomValues(b)) } };
    const counted = await loadCore(moduleBytes(), { global });
    counted.gen_words('{"count":1,"length":6}');
    assert.ok(sizes.length >= 6);
    assert.ok(sizes.every((n) => n === 4 || n === 8), String(sizes));
  });
});

describe('loading', () => {
  it('falls back to reading the whole file when the type is not application/wasm', async (t) => {
    // The fallback's notice is part of what is tested, so it is caught here rather than printed.
    const warn = t.mock.method(console, 'warn', () => {});
    const response = new Response(moduleBytes(), { headers: { 'Content-Type': 'application/octet-stream' } });
    const fromResponse = await loadCore(response);
    assert.equal(fromResponse.transliterate('Год'), 'God');
    assert.equal(warn.mock.callCount(), 1);
    assert.match(String(warn.mock.calls[0].arguments[0]), /^streaming instantiation failed, reading the whole module instead/);
  });
  it('streams a module served as application/wasm', async () => {
    const response = new Response(moduleBytes(), { headers: { 'Content-Type': 'application/wasm' } });
    assert.equal((await loadCore(response)).transliterate('Гід'), 'Hid');
  });
  it('reports a failed fetch with status, text and address', async () => {
    const missing = new Response('nope', { status: 404, statusText: 'Not Found' });
    await assert.rejects(loadCore(missing), /^Error: failed to fetch Wasm: 404 Not Found/);
  });
});

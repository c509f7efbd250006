// gen_passwords through the WebAssembly module: the answer's form and
// entropies, the options it reads, and the same passwords as the native build
// from the same random bytes.
import assert from 'node:assert/strict';
import { describe, it, before } from 'node:test';
import { byteStream, load, nativeCall } from './support.mjs';

let core;
before(async () => {
  core = await load();
});

const passwords = (options) => JSON.parse(core.gen_passwords(typeof options === 'string' ? options : JSON.stringify(options)));
const DEFAULT_BITS = 14.151650829973422 + Math.log2(13) + 2 * 3.321928094887362;

describe('gen_passwords', () => {
  it('answers PasswordItem objects: value, then entropy', () => {
    const answer = core.gen_passwords('{}');
    assert.match(answer, /^\[(\{"value":"[A-Za-z]+[!@#$%^&*\-_=+?]\d\d","entropy":24\.49\d+\},?){5}\]$/);
    for (const item of JSON.parse(answer)) {
      assert.deepEqual(Object.keys(item), ['value', 'entropy']);
      assert.equal(item.entropy, DEFAULT_BITS);
    }
    assert.ok(Math.abs(DEFAULT_BITS - 24.496) < 0.0005);
  });

  it('random defaults draw 16 characters from a pool of 69', () => {
    for (const item of passwords({ mode: 'random', count: 20 })) {
      assert.equal(item.value.length, 16);
      assert.match(item.value, /^[a-km-np-zA-HJ-NP-Z2-9!@#$%^&*\-_=+?]{16}$/);
      assert.equal(item.entropy, Math.log2(69) * 16);
    }
  });

  it('reads its options by the record rules', () => {
    const rows = [
      // [options, count, check of each item]
      ['', 5, (p) => p.entropy === DEFAULT_BITS],
      ['{"count":0}', 1, () => true],
      ['{"count":1000}', 100, () => true],
      ['{"mode":"Random"}', 5, (p) => p.entropy === DEFAULT_BITS],
      ['{"mode":"random","count":2,"count":2}', 5, (p) => p.entropy === DEFAULT_BITS],
      ['["random",3,1000]', 3, (p) => [...p.value].length === 256],
      ['{"mode":"random","length":0}', 5, (p) => p.value.length === 1],
      ['{"script":"no_cyr","count":3}', 3, (p) => /^[^ACEHIKMOPTXaceiopxy]{16}$/.test(p.value)],
      ['{"script":"cyr_look","words":3,"add_symbol":false,"digit_count":0}', 5, (p) => /^[A-Z]+-[A-Z]+-[A-Z]+$/.test(p.value)],
    ];
    for (const [options, count, check] of rows) {
      const items = passwords(options);
      assert.equal(items.length, count, options);
      for (const item of items) assert.ok(check(item), `${options}: ${JSON.stringify(item)}`);
    }
  });

  it('keeps characters outside ASCII whole: extra ä and ö', () => {
    for (const item of passwords({ mode: 'random', length: 3, lower: false, upper: false, digits: false, symbols: false, extra: 'ä ö', count: 20 })) {
      assert.match(item.value, /^[äö]{3}$/u);
      assert.equal(item.entropy, 3);
    }
  });

  it('a one-character pool under no_repeat answers that character, 0 bits', () => {
    const answer = core.gen_passwords('{"mode":"random","count":1,"length":5,"lower":false,"upper":false,"digits":false,"symbols":false,"extra":"x","no_repeat":true}');
    assert.equal(answer, '[{"value":"xxxxx","entropy":0.0}]');
  });

  it('draws the same passwords as the native build from the same bytes', async () => {
    const stream = byteStream();
    const seeded = await load({ global: { crypto: stream } });
    const rows = [
      [1, '{}'],
      [2, '{"words":3,"digit_count":4,"count":20}'],
      [3, '{"words":4,"symbol_set":" !","digit_count":9,"count":20}'],
      [4, '{"script":"cyr_look","words":3,"digit_count":7,"count":10}'],
      [5, '{"mode":"random","count":10}'],
      [6, '{"mode":"random","length":256,"extra":"äöü€","script":"cyr_look","count":4}'],
      [7, '{"mode":"random","length":2,"no_repeat":true,"count":10}'],
      [8, '{"no_repeat":true,"words":1,"count":10}'],
    ];
    for (const [seed, options] of rows) {
      stream.reseed(seed);
      const answer = seeded.gen_passwords(options);
      assert.equal(answer, nativeCall('gen_passwords_bytes', String(seed), options), options);
      stream.reseed(seed);
      assert.equal(seeded.gen_passwords(options), answer, `${options}: equal bytes, equal answer`);
    }
  });

  it('fails without a secure random source instead of answering', async () => {
    const bare = await load({ global: {} });
    assert.throws(() => bare.gen_passwords('{}'), /no secure random source/);
  });
});

// A call that stops (the page's random source fails mid-call) releases every
// block it held: its argument and all the core allocated before the stop.
// The module's memory then stays at its size however many calls stop, and
// the module keeps answering.
import assert from 'node:assert/strict';
import { webcrypto } from 'node:crypto';
import { describe, it } from 'node:test';
import { load } from './support.mjs';

const MiB = 1024 * 1024;

/** A crypto object that fails every draw after the first `allowed` ones. */
function failingSource() {
  const source = {
    allowed: Infinity,
    getRandomValues(bytes) {
      if (source.allowed-- <= 0) throw new Error('random source gone');
      return webcrypto.getRandomValues(bytes);
    },
  };
  return source;
}

describe('stopped calls release their blocks', () => {
  it('100 gen_words calls with a 1 MiB argument and no random source leave the memory as it was', async () => {
    const core = await load({ global: {} });
    const custom = 'ab'.repeat(MiB / 2);
    const options = JSON.stringify({ charset: 'custom', custom, count: 3 });
    assert.ok(options.length > MiB);
    assert.throws(() => core.gen_words(options), /no secure random source/);
    const start = core.memory.buffer.byteLength;
    for (let i = 0; i < 100; i++) assert.throws(() => core.gen_words(options), /no secure random source/);
    // A leak of the argument alone would be 100 MiB.
    assert.ok(core.memory.buffer.byteLength - start <= 2 * MiB, `grew by ${core.memory.buffer.byteLength - start}`);
    // Functions that draw nothing still answer.
    assert.equal(core.transliterate('Київ'), 'Kyyiv');
  });

  it('calls stopped part-way through their draws, in every generator, release what they had built', async () => {
    const source = failingSource();
    const core = await load({ global: { crypto: source } });
    const big = (n) => Array.from({ length: n }, (_, i) => `word${i} Олена${i}`);
    const calls = [
      ['gen_words', JSON.stringify({ count: 100, length: 128, custom: 'x'.repeat(200_000), charset: 'custom' })],
      ['gen_nicknames', JSON.stringify({ parts: big(400), count: 100, exclude: big(2000) })],
      ['gen_random_nicks', JSON.stringify({ style: 'hacker', count: 100, exclude: big(4000) })],
      ['gen_brands', JSON.stringify({ keywords: big(500).join(', '), count: 100, words: 0 })],
      ['gen_brands', JSON.stringify({ keywords: 'кава, море', count: 100, words: 3, lang: 'uk' })],
    ];
    // warm up once with a working source, so the heap has its working size
    for (const [name, options] of calls) JSON.parse(core[name](options));
    const start = core.memory.buffer.byteLength;
    for (let round = 0; round < 40; round++) {
      for (const [name, options] of calls) {
        source.allowed = 30 + round * 7;
        try {
          core[name](options); // some calls may finish within their draws
        } catch (error) {
          assert.match(String(error), /random source gone/);
        }
      }
    }
    source.allowed = Infinity;
    assert.ok(core.memory.buffer.byteLength - start <= 2 * MiB, `grew by ${core.memory.buffer.byteLength - start}`);
    // The module answers normally afterwards.
    const words = JSON.parse(core.gen_words('{"count":7,"length":9}'));
    assert.equal(words.length, 7);
    for (const word of words) assert.equal(word.length, 9);
  });
});

// Brand names and the variant estimate through the WebAssembly module: the
// estimate answers exactly as the native build, gen_brands draws the same
// names from the same random bytes, and its answers have the right shapes.
import assert from 'node:assert/strict';
import { describe, it, before } from 'node:test';
import { byteStream, load, nativeCall } from './support.mjs';

let core;
before(async () => {
  core = await load();
});

const estimateOptions = [
  '{}',
  'not json',
  '["coffee","keyword"]',
  '{"style":"invented","max_length":4}',
  '{"style":"compound","no_repeat":true}',
  '{"style":"keyword","keywords":"coffee"}',
  '{"keywords":"coffee, cloud / кава"}',
  '{"words":0,"keywords":"coffee cloud solar polaris sunset"}',
  '{"words":0,"keywords":"coffee cloud","max_length":2}',
  '{"words":2}',
  '{"words":3,"joined":true,"keywords":"sun"}',
  '{"words":3,"lang":"uk","keywords":"кава, ключ"}',
  '{"words":2,"lang":"ru","keywords":"облако сети","filter":false}',
  '{"script":"cyr_look"}',
  '{"script":"cyr_look","max_length":6,"no_repeat":true}',
];

describe('estimate_brands', () => {
  it('answers as the native build does', () => {
    for (const options of estimateOptions) assert.equal(core.estimate_brands(options), nativeCall('estimate_brands', options), options);
  });

  it('answers a BrandEstimate, equal for equal options', () => {
    for (const options of estimateOptions) {
      const answer = core.estimate_brands(options);
      assert.equal(answer, core.estimate_brands(options), options);
      const e = JSON.parse(answer);
      assert.deepEqual(Object.keys(e), ['count', 'distinct', 'exact', 'more'], options);
      assert.ok(Number.isInteger(e.count) && e.count >= 0 && e.count <= 100000, answer);
      assert.ok(e.distinct <= e.count, answer);
    }
  });

  it('needs no secure random source', async () => {
    const bare = await load({ global: {} });
    assert.equal(bare.estimate_brands('{"words":2}'), core.estimate_brands('{"words":2}'));
    assert.throws(() => bare.gen_brands('{}'), /no secure random source/);
  });
});

describe('gen_brands', () => {
  const brands = (options) => JSON.parse(core.gen_brands(typeof options === 'string' ? options : JSON.stringify(options)));

  it('draws the same names as the native build from the same bytes', async () => {
    const stream = byteStream();
    const seeded = await load({ global: { crypto: stream } });
    const rows = [
      [1, '{"count":20}'],
      [2, '{"count":20,"keywords":"coffee cloud solar"}'],
      [3, '{"words":0,"keywords":"coffee cloud","count":15}'],
      [4, '{"words":3,"lang":"uk","keywords":"кава"}'],
      [5, '{"words":2,"joined":true}'],
      [6, '{"script":"cyr_look","count":12}'],
      [7, '{"style":"keyword","keywords":"coffee sun","no_repeat":true,"count":30}'],
    ];
    for (const [seed, options] of rows) {
      stream.reseed(seed);
      const answer = seeded.gen_brands(options);
      assert.equal(answer, nativeCall('gen_brands_bytes', String(seed), options), options);
      assert.ok(JSON.parse(answer).length > 0, options);
    }
  });

  it('answers count names of the asked kind, no two alike in any letter case', () => {
    const shapes = [
      [{}, 10, /^[A-Z][A-Za-z]+$/],
      ['{"count":', 10, /^[A-Z][A-Za-z]+$/],
      [{ count: 0 }, 1, /^[A-Z][A-Za-z]+$/],
      [{ count: 500 }, 100, /^[A-Z][A-Za-z]+$/],
      [{ style: 'invented', max_length: 4, count: 50 }, 50, /^[A-Z][a-z]{3}$/],
      [{ script: 'cyr_look', keywords: 'coffee cloud', count: 50 }, 50, /^[ABCEHIKMOPTX]+$/],
      [{ words: 2, count: 30 }, 30, /^\S+ \S+$/],
      [{ words: 3, joined: true, count: 30 }, 30, /^[A-Z]\S+$/],
      [{ words: 2, lang: 'ru', keywords: 'ключ', count: 30 }, 30, /[Кк]люч/],
      [{ style: 'keyword', keywords: 'coffee', count: 40 }, 40, /Cof/],
    ];
    for (const [options, count, shape] of shapes) {
      const names = brands(options);
      assert.equal(names.length, count, JSON.stringify(options));
      for (const name of names) assert.match(name, shape, JSON.stringify(options));
      assert.equal(new Set(names.map((n) => n.toLowerCase())).size, names.length);
    }
  });

  it('in blend-only mode answers no more blends than there are', () => {
    const names = brands({ words: 0, keywords: 'coffee cloud', count: 100, max_length: 4 });
    assert.ok(names.length > 0 && names.length < 100, names.join());
    for (const name of names) assert.match(name, /^[A-Z][a-z]{3}$/);
  });
});

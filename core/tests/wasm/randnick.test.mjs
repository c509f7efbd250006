// gen_random_nicks through the WebAssembly module: the answer's form, the
// options it reads, and the same answers as the native build for the same
// random bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadCore } from '../../../ui/src/core/qim-core.js';
import { byteStream, load, moduleBytes } from './support.mjs';

const bytes = moduleBytes();
const core = await load();

const nicks = (options) => JSON.parse(core.gen_random_nicks(typeof options === 'string' ? options : JSON.stringify(options)));

test('every style answers up to count values of at most 18 characters, no two alike in any letter case', () => {
  for (const style of ['classic', 'meme', 'hacker']) {
    const values = nicks({ style, count: 100 });
    assert.ok(values.length >= 95 && values.length <= 100, `${style}: ${values.length}`);
    for (const v of values) {
      assert.equal(typeof v, 'string');
      assert.ok(v.length >= 1 && v.length <= 18, v);
    }
    assert.equal(new Set(values.map((v) => v.toLowerCase())).size, values.length);
  }
});

test('the styles keep their own forms', () => {
  const classic = nicks({ style: 'classic', count: 100 });
  assert.ok(classic.every((v) => /^[A-Z][a-z]+(\d|\d[A-Z][a-z]+|[A-Z][a-z]+\d|[1-9]\d)?$/.test(v)), classic.join());
  const meme = nicks({ style: 'meme', count: 100 });
  assert.ok(meme.every((v) => /^[A-Za-z][A-Za-z0-9]*\^?$/.test(v)), meme.join());
  const hacker = nicks({ style: 'hacker', count: 100 });
  assert.ok(hacker.every((v) => /^[A-Za-z0-9$|<]+$/.test(v)), hacker.join());
  assert.ok(hacker.filter((v) => /[$|]/.test(v)).length > 0, hacker.join());
});

test('count is clamped and bad options give 24 classic values', () => {
  assert.equal(nicks({ count: 0 }).length, 1);
  assert.ok(nicks({ count: 500 }).length <= 100);
  for (const bad of ['', '{', 'null', '{"count":-1}', '{"style":"meme","style":"meme"}']) {
    const values = nicks(bad);
    assert.equal(values.length, 24, bad);
  }
});

test('the same random bytes give the same answers as the native build', async () => {
  const stream = byteStream();
  const seeded = await loadCore(bytes, { global: { crypto: stream } });
  const rows = [
    ['classic', 1, ['Puma4Wolf', 'Lion5', 'Quartz0', 'Apple', 'Ninja', 'Field7Atlas', 'DukeAnvil3', 'Nova8Angel']],
    ['meme', 2, ['Gandalf4', 'Snorlax4Neo', 'Steve', 'Buzz4^', 'Heisenberg3', 'Sasuke6', 'Itachi2', 'Walter33']],
    ['hacker', 3, ['Scou7777', 'Brav438', '8it$hift3r18', 'Crac|<3r8080', 'CloudR0cket1', 'Scr1p781', 'C4liberR4ng3r6', 'M4gnet95']],
  ];
  for (const [style, seed, expected] of rows) {
    stream.reseed(seed);
    assert.deepEqual(JSON.parse(seeded.gen_random_nicks(JSON.stringify({ style, count: 8 }))), expected, style);
  }
  // A style in other letter case draws exactly as classic.
  stream.reseed(1);
  assert.deepEqual(JSON.parse(seeded.gen_random_nicks('{"style":"MEME","count":8}')), rows[0][2]);
  // An excluded value is skipped while exclusion holds.
  stream.reseed(1);
  const answer = JSON.parse(seeded.gen_random_nicks('{"count":8,"exclude":["puma4wolf"]}'));
  assert.ok(!answer.includes('Puma4Wolf'), answer.join());
});

test('without a secure random source the call fails instead of answering', async () => {
  const bare = await loadCore(bytes, { global: {} });
  assert.throws(() => bare.gen_random_nicks('{}'));
});

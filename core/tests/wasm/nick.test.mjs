// gen_nicknames through the WebAssembly module, as the page calls it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../../ui/src/core/qim-core.js';
import { byteStream, load } from './support.mjs';

const modulePath = fileURLToPath(new URL('../../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const core = await loadCore(await readFile(modulePath));
const GROUPS = new Set(['name', 'blend', 'combo', 'styled', 'anagram', 'anagram_combo', 'initials']);
const SIX_WORDS = 'alexander shadow hunter crystal marina thunder';

function nick(options) {
  return JSON.parse(core.gen_nicknames(typeof options === 'string' ? options : JSON.stringify(options)));
}

test('answers an array of {value, group} in that field order', () => {
  const text = core.gen_nicknames(JSON.stringify({ parts: ['Alex Nova'], count: 5 }));
  assert.match(text, /^\[\{"value":"[^"]+","group":"[a-z_]+"\}(,\{"value":"[^"]+","group":"[a-z_]+"\})*\]$/);
  const items = JSON.parse(text);
  assert.equal(items.length, 5);
  for (const item of items) assert.ok(GROUPS.has(item.group), item.group);
});

test('bad options give the defaults: four random words, up to 24 values', async () => {
  // The same bytes for every call, so each bad record must answer exactly as
  // the empty one does (four random words can make a pool of fewer than 24).
  const stream = byteStream();
  const seeded = await load({ global: { crypto: stream } });
  const answer = (options) => {
    stream.reseed(7);
    return seeded.gen_nicknames(options);
  };
  const defaults = answer('{}');
  assert.equal(JSON.parse(defaults).length, 24); // these bytes draw words enough for the default count
  for (const bad of ['', 'null', '[]', '{"count":-1}', '{"count":3.0}', '{"parts":"alex"}', '{"count":3}x']) {
    assert.equal(answer(bad), defaults, bad);
  }
});

test('count is clamped to 1..100', () => {
  assert.equal(nick({ parts: [SIX_WORDS], count: 0 }).length, 1);
  assert.equal(nick({ parts: [SIX_WORDS], count: 1000 }).length, 100);
  assert.equal(nick({ parts: [SIX_WORDS], count: 4294967295 }).length, 100);
});

test('a single short word without mixing gives nothing', () => {
  assert.equal(core.gen_nicknames('{"parts":["jo"],"mix_words":false}'), '[]');
  assert.ok(nick({ parts: ['jo'] }).length > 0);
});

test('Cyrillic words are transliterated piece by piece', () => {
  const values = nick({ parts: ['Анна Київ'], count: 100, mix_words: false, filter: false }).map((i) => i.value);
  assert.ok(values.includes('Anna'), values.join(' '));
  assert.ok(values.includes('Viyyk'), values.join(' ')); // Київ read the Ukrainian way, reversed
  for (const v of values) assert.match(v, /^[A-Za-z0-9]+$/);
});

test('no value twice whatever its case, and excluded values stay out', () => {
  for (let round = 0; round < 10; round++) {
    const first = nick({ parts: ['Alex alex ALEX, Nova; sky'], count: 20 }).map((i) => i.value);
    assert.equal(new Set(first.map((v) => v.toLowerCase())).size, first.length, first.join(' '));
    const again = nick({ parts: [SIX_WORDS], count: 30, exclude: first.map((v) => v.toUpperCase()) });
    const excluded = new Set(first.map((v) => v.toLowerCase()));
    for (const { value } of again) assert.ok(!excluded.has(value.toLowerCase()), value);
  }
});

test('e-mail form: lower-case parts joined by dots, no leet, numbers only at the end', () => {
  const items = nick({ parts: [SIX_WORDS], count: 100, email: true, leet: true, digits: true });
  assert.equal(items.length, 100);
  let numbered = 0;
  for (const { value } of items) {
    assert.match(value, /^[a-z]+(\.[a-z]+){0,2}[0-9]*$/, value);
    if (/[0-9]$/.test(value)) numbered++;
  }
  assert.ok(numbered > 20 && numbered < 80, `${numbered} of 100 numbered`);
});

test('leet never touches the first character', () => {
  let leeted = 0;
  for (const { value } of nick({ parts: ['anna olga ivan'], count: 100, leet: true })) {
    assert.match(value, /^[A-Za-z]/, value);
    if (/[4310]/.test(value)) leeted++;
  }
  assert.ok(leeted > 10 && leeted < 80, `${leeted} of 100 with leet digits`);
});

test('numbers are 1..99, a number suffix or a year in 1980..2025', () => {
  for (let round = 0; round < 5; round++) {
    for (const { value } of nick({ parts: [SIX_WORDS], count: 100, digits: true })) {
      const number = value.match(/[0-9]+$/);
      if (!number) continue;
      const n = Number(number[0]);
      assert.ok((n >= 1 && n <= 99) || n === 777 || (n >= 1980 && n <= 2025), value);
    }
  }
});

test('initials appear only with three words or more', () => {
  const groups = (text) => new Set([0, 1, 2].flatMap(() => nick({ parts: [text], count: 100 }).map((i) => i.group)));
  assert.ok(!groups('alex kate').has('initials'));
  assert.ok(groups('alex kate nova').has('initials'));
});

test('the rude-word filter drops values', () => {
  const values = nick({ parts: ['porn star'], count: 100 }).map((i) => i.value.toLowerCase());
  assert.ok(values.every((v) => !v.includes('porn')), values.join(' '));
  const unfiltered = nick({ parts: ['porn star'], count: 100, filter: false }).map((i) => i.value.toLowerCase());
  assert.ok(unfiltered.some((v) => v.includes('porn')));
});

test('a long pasted text is handled', () => {
  const text = Array.from({ length: 5000 }, (_, i) => `w${i.toString(36)}x`).join(' ');
  const items = nick({ parts: [text], count: 100 });
  assert.ok(items.length > 0 && items.length <= 100);
});

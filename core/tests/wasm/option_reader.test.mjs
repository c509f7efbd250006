// The option reader skips any well-formed JSON value under an unknown key,
// unpaired surrogate escapes included; a text field that is kept refuses them
// (they cannot be written as UTF-8), which gives the whole record's defaults.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { load } from './support.mjs';

let core;
before(async () => {
  core = await load();
});

// gen_words answers `count` words; the defaults give 5 words of 6 letters.
const rows = [
  // skipped values and keys
  [String.raw`{"x":"\udc00","count":3}`, 3],
  [String.raw`{"x":"\ud800","count":3}`, 3],
  [String.raw`{"x":"a\ud800b\udfff","count":3}`, 3],
  [String.raw`{"x":"\ud800\u0041","count":3}`, 3],
  [String.raw`{"x":"\udbff\udbff\udc00","count":3}`, 3],
  [String.raw`{"x":["\udc00",{"\ud800":"\udfff"}],"count":3}`, 3],
  [String.raw`{"\udc00":1,"count":3}`, 3],
  [String.raw`{"count":3,"x":{"y":["\ud83d\ude00","\ude00"]}}`, 3],
  // kept texts refuse them
  [String.raw`{"charset":"custom","custom":"\udc00","count":3}`, 5],
  [String.raw`{"count":3,"case":"\ud800"}`, 5],
  // still malformed: a broken escape after a lone surrogate, a bare surrogate key
  [String.raw`{"x":"\ud800\u12","count":3}`, 5],
  [String.raw`{"x":"\ud800\uZZZZ","count":3}`, 5],
  [String.raw`{"x":"\ud800,"count":3}`, 5],
];

describe('unpaired surrogate escapes', () => {
  it('are skipped under unknown keys and refused in kept texts', () => {
    for (const [options, count] of rows) {
      const words = JSON.parse(core.gen_words(options));
      assert.equal(words.length, count, options);
    }
  });

  it('a paired escape in a kept text is the character it names', () => {
    const words = JSON.parse(core.gen_words(String.raw`{"charset":"custom","custom":"\ud83d\ude00","count":2,"length":3}`));
    assert.deepEqual(words, ['😀😀😀', '😀😀😀']);
  });
});

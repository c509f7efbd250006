// The wallet corner through the WebAssembly module: the BIP39 English
// reference vectors with scripted random bytes, agreement with the native
// build over a byte stream, the phrase check, and a failing random source.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, it, before } from 'node:test';
import { byteStream, load, nativeCall } from './support.mjs';

// A page crypto object that hands out queued byte runs in order.
function scriptedBytes() {
  const queue = [];
  const sizes = [];
  return {
    sizes,
    push(...runs) {
      for (const run of runs) queue.push(...run);
    },
    getRandomValues(array) {
      sizes.push(array.length);
      if (queue.length < array.length) throw new Error('scripted bytes ran dry');
      array.set(queue.splice(0, array.length));
      return array;
    },
  };
}

const fromHex = (hex) => Uint8Array.from(hex.match(/../g) ?? [], (h) => parseInt(h, 16));

// Flat array of entropy, phrase and seed (passphrase "TREZOR").
const flat = JSON.parse(readFileSync(new URL('../data/bip39_english_vectors.json', import.meta.url), 'utf8'));
const vectors = [];
for (let i = 0; i < flat.length; i += 3) vectors.push({ entropy: flat[i], phrase: flat[i + 1], seed: flat[i + 2] });

const ORDER = 'fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141';
const ABOUT = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';

let core;
before(async () => {
  core = await load();
});

describe('reference vectors with scripted bytes', () => {
  it('give the published phrase and seed for 12 to 24 words', async () => {
    const bytes = scriptedBytes();
    const scripted = await load({ global: { crypto: bytes } });
    assert.equal(vectors.length, 24);
    for (const v of vectors) {
      bytes.push(fromHex(v.entropy));
      const words = v.phrase.split(' ').length;
      const answer = scripted.gen_wallet(JSON.stringify({ words, passphrase: 'TREZOR' }));
      assert.deepEqual(JSON.parse(answer), { value: v.phrase, entropy: v.entropy, seed: v.seed, bits: v.entropy.length * 4 });
      assert.equal(scripted.validate_mnemonic(v.phrase), true);
    }
    assert.deepEqual(bytes.sizes, vectors.map((v) => v.entropy.length / 2), 'one draw of the whole entropy per phrase');
  });

  it('redraw a private key that is 0 or not below the group order', async () => {
    const bytes = scriptedBytes();
    const scripted = await load({ global: { crypto: bytes } });
    const accepted = 'fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140';
    bytes.push(new Uint8Array(32), fromHex(ORDER), new Uint8Array(32).fill(0xff), fromHex(accepted));
    const answer = JSON.parse(scripted.gen_wallet('{"kind":"private_key","words":24,"passphrase":"x"}'));
    assert.deepEqual(answer, { value: accepted, entropy: accepted, seed: '', bits: 256 });
    assert.deepEqual(bytes.sizes, [32, 32, 32, 32]);
  });
});

describe('passphrases with scripted bytes', () => {
  it('are used as given after NFKD: a space counts, case counts, composed and decomposed accents agree', async () => {
    const bytes = scriptedBytes();
    const scripted = await load({ global: { crypto: bytes } });
    const seed = (passphrase) => {
      bytes.push(new Uint8Array(16));
      const r = JSON.parse(scripted.gen_wallet(JSON.stringify({ passphrase })));
      assert.equal(r.value, ABOUT);
      return r.seed;
    };
    assert.equal(seed('TREZOR'), vectors[0].seed);
    assert.notEqual(seed(''), seed(' '));
    assert.notEqual(seed('Secret'), seed('secret'));
    assert.equal(seed('caf\u00e9'), seed('cafe\u0301'));
    assert.equal(seed('\u00c5ngstr\u00f6m'), seed('\u212bngstro\u0308m'));
  });

  it('are put in the order Node\'s own NFKD gives, also with long runs of mixed marks', async () => {
    const bytes = scriptedBytes();
    const scripted = await load({ global: { crypto: bytes } });
    const seed = (passphrase) => {
      bytes.push(new Uint8Array(16));
      return JSON.parse(scripted.gen_wallet(JSON.stringify({ passphrase }))).seed;
    };
    const marks = ['\u0301', '\u0323', '\u0334', '\u0327', '\u0345', '\u05b0', '\u0f71', '\u0315', '\u031b', '\u1dca'];
    let state = 3;
    const draw = (n) => {
      state ^= state << 13, state ^= state >>> 17, state ^= state << 5;
      return (state >>> 0) % n;
    };
    for (const longest of [3, 20, 400]) {
      let text = '';
      for (let k = 0; k < 50; k++) {
        text += ['a', '\u1e09', '\u00c5', '\uac01'][draw(4)];
        for (let m = draw(longest + 1); m > 0; m--) text += marks[draw(marks.length)];
      }
      assert.notEqual(text, text.normalize('NFKD'));
      assert.equal(seed(text), seed(text.normalize('NFKD')), `runs of up to ${longest} marks`);
    }
  });
});

describe('gen_wallet draws as the native build does from the same bytes', () => {
  it('for a table of options', async () => {
    const stream = byteStream();
    const seeded = await load({ global: { crypto: stream } });
    const rows = [
      '{}',
      '{"words":15}',
      '{"words":24,"passphrase":"caf\u00e9 \u00fc\u00df \ud55c"}',
      '{"words":13}',
      '{"words":"24"}',
      'not json',
      '{"kind":"private_key"}',
      '{"kind":"Private_key","words":21}',
    ];
    for (const [i, options] of rows.entries()) {
      stream.reseed(i + 1);
      assert.equal(seeded.gen_wallet(options), nativeCall('gen_wallet_bytes', String(i + 1), options), options);
    }
  });
});

describe('gen_wallet through the page source', () => {
  it('answers every kind and length with the right shape, and every phrase validates', () => {
    const rows = [
      ['{"kind":"private_key","words":24,"passphrase":"p"}', 0, 256],
      ['{"kind":"Private_key"}', 12, 128],
      ['{"kind":""}', 12, 128],
      ['{"words":13}', 12, 128],
      ['{"words":0}', 12, 128],
      ['{"words":25}', 12, 128],
      ['{"words":15}', 15, 160],
      ['{"words":18}', 18, 192],
      ['{"words":21}', 21, 224],
      ['{"words":24}', 24, 256],
    ];
    for (const [options, words, bits] of rows) {
      const r = JSON.parse(core.gen_wallet(options));
      assert.deepEqual(Object.keys(r), ['value', 'entropy', 'seed', 'bits'], options);
      assert.equal(r.bits, bits, options);
      if (words === 0) {
        assert.match(r.value, /^[0-9a-f]{64}$/);
        assert.equal(r.entropy, r.value);
        assert.equal(r.seed, '');
        assert.ok(r.value < ORDER && r.value !== '0'.repeat(64));
        assert.equal(core.validate_mnemonic(r.value), false);
      } else {
        assert.equal(r.value.split(' ').length, words, options);
        assert.equal(r.entropy.length, bits / 4);
        assert.match(r.seed, /^[0-9a-f]{128}$/);
        assert.equal(core.validate_mnemonic(r.value), true, r.value);
      }
    }
  });

  it('gives unrelated secrets for equal options', () => {
    assert.notEqual(core.gen_wallet('{}'), core.gen_wallet('{}'));
  });
});

describe('validate_mnemonic', () => {
  const valid = [
    ABOUT,
    ABOUT.toUpperCase(),
    `  \t${ABOUT.replaceAll(' ', '\t \n')}\r\n `,
    ABOUT.replace(' ', '\u3000').replace(' ', '\u00a0'),
  ];
  const invalid = [
    '',
    '   ',
    Array(12).fill('abandon').join(' '),
    ABOUT.split(' ').slice(1).join(' '),
    `${ABOUT} abandon`,
    ABOUT.replace('about', 'abaisser'),
    ABOUT.replace('about', 'ábaco'),
    `${ABOUT}.`,
    'x'.repeat(50000),
    '\u{1F600}',
  ];
  it('answers 1 for typed forms of a valid phrase and 0 for the rest, as the native build does', () => {
    for (const text of valid) {
      assert.equal(core.validate_mnemonic(text), true, text);
      assert.equal(nativeCall('validate_mnemonic', text), '1', text);
    }
    for (const text of invalid) {
      assert.equal(core.validate_mnemonic(text), false, text.slice(0, 80));
      assert.equal(nativeCall('validate_mnemonic', text), '0', text.slice(0, 80));
    }
  });
});

describe('core_version', () => {
  it('is the plain text 0.1.3 in both builds', () => {
    assert.equal(core.core_version(), '0.1.3');
    assert.equal(nativeCall('core_version'), '0.1.3');
  });
});

describe('a failing random source', () => {
  it('stops gen_wallet without an answer; the other wallet functions still answer', async () => {
    const bare = await load({ global: {} });
    assert.throws(() => bare.gen_wallet('{}'), /no secure random source/);
    assert.throws(() => bare.gen_wallet('{"kind":"private_key"}'), /no secure random source/);
    assert.equal(bare.validate_mnemonic(ABOUT), true);
    assert.equal(bare.core_version(), '0.1.3');
  });

  it('that throws halfway leaves the module working for the next call', async () => {
    let fail = true;
    const flaky = await load({
      global: {
        crypto: {
          getRandomValues(array) {
            if (fail) throw new Error('source failed');
            return globalThis.crypto.getRandomValues(array);
          },
        },
      },
    });
    assert.throws(() => flaky.gen_wallet('{"words":24}'), /source failed/);
    fail = false;
    const r = JSON.parse(flaky.gen_wallet('{"words":24}'));
    assert.equal(flaky.validate_mnemonic(r.value), true);
  });
});

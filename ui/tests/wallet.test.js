// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { setLanguage } from '../src/messages.js';
import { render } from '../src/shell.js';
import { record, results } from '../src/state.js';
import { setUpView, tearDownView } from './view-setup.js';

const PHRASE_24 = Array.from({ length: 24 }, (_, i) => `word${i + 1}`).join(' ');
const PHRASE = { value: PHRASE_24, entropy: 'ab'.repeat(32), seed: 'cd'.repeat(64), bits: 256 };
const KEY = { value: 'ef'.repeat(32), entropy: 'ef'.repeat(32), seed: '', bits: 256 };

let core;

beforeEach(() => {
  core = {
    gen_wallet: vi.fn((json) => JSON.stringify(JSON.parse(json).kind === 'private_key' ? KEY : PHRASE)),
    validate_mnemonic: vi.fn((phrase) => phrase === 'abandon abandon about'),
  };
  setUpView('wallet', core);
  render();
});

afterEach(tearDownView);

const main = () => document.querySelector('main');
const form = () => record.settings.forms.wallet;
const sub = () => main().querySelector('.sub-area');
const area = () => main().querySelector('.result-area');
const fieldOf = (root, label) => [...root.querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const passphraseBox = () => fieldOf(sub(), 'BIP39 passphrase (25th word)');
const typePassphrase = (text) => {
  passphraseBox().value = text;
  passphraseBox().dispatchEvent(new Event('input'));
};
const generate = () => main().querySelector('.primary').click();
const sent = () => JSON.parse(core.gen_wallet.mock.calls.at(-1)[0]);

describe('Wallet form', () => {
  it('shows the warning, the kind, and for phrases the word count and a hidden passphrase box', () => {
    const [warn] = main().querySelectorAll('.warn');
    expect(warn.querySelector('b').textContent).toBe('Keep it secret');
    expect([...fieldOf(main(), 'Type').options].map((o) => [o.value, o.textContent])).toEqual([
      ['mnemonic', 'Recovery phrase (BIP39)'], ['private_key', 'Private key (secp256k1, hex)'],
    ]);
    expect([...fieldOf(sub(), 'Number of words').options].map((o) => o.value)).toEqual(['12', '15', '18', '21', '24']);
    expect(passphraseBox().type).toBe('password');
    expect(passphraseBox().placeholder).toBe('optional');
    expect(passphraseBox().getAttribute('autocomplete')).toBe('off');
    choose(fieldOf(main(), 'Type'), 'private_key');
    expect(form().kind).toBe('private_key');
    expect(sub().childElementCount).toBe(0);
  });

  it('sends kind, words and the passphrase; the passphrase reaches no record', () => {
    choose(fieldOf(sub(), 'Number of words'), '24');
    typePassphrase('Tr0ub4dor pass');
    generate();
    expect(sent()).toEqual({ kind: 'mnemonic', words: 24, passphrase: 'Tr0ub4dor pass' });
    expect(form()).toEqual({ kind: 'mnemonic', words: 24 });
    expect(JSON.stringify(record).includes('Tr0ub4dor')).toBe(false);
    expect(JSON.stringify(record).includes('word7')).toBe(false);
    expect(record.history).toEqual([]);
    expect(record.settings.stats).toMatchObject({ gens: { wallet: 1 }, items: { wallet: 1 } });
  });

  it('a passphrase box made anew after a kind switch shows the passphrase that is sent', () => {
    typePassphrase('kept');
    choose(fieldOf(main(), 'Type'), 'private_key');
    generate();
    expect(sent()).toEqual({ kind: 'private_key', words: 12, passphrase: 'kept' });
    choose(fieldOf(main(), 'Type'), 'mnemonic');
    expect(passphraseBox().value).toBe('kept');
    generate();
    expect(sent().passphrase).toBe('kept');
    typePassphrase('');
    generate();
    expect(sent().passphrase).toBe('');
  });

  it('a redraw forgets the passphrase', () => {
    typePassphrase('gone');
    render();
    expect(passphraseBox().value).toBe('');
    generate();
    expect(sent().passphrase).toBe('');
  });
});

describe('Wallet result', () => {
  it('a phrase shows its words numbered in a blurred box that click toggles, and its details', () => {
    generate();
    const secret = area().querySelector('.secret');
    expect(secret.className).toBe('secret blurred');
    expect(secret.title).toBe('Click to show / hide');
    const words = [...secret.querySelectorAll('ol li')].map((li) => li.textContent);
    expect(words).toHaveLength(24);
    expect(words[0]).toBe('word1');
    expect(words[23]).toBe('word24');
    secret.click();
    expect(secret.classList.contains('blurred')).toBe(false);
    secret.click();
    expect(secret.classList.contains('blurred')).toBe(true);
    const details = area().querySelector('details.technical');
    expect(details.querySelector('summary').textContent).toBe('Technical details');
    expect([...details.querySelectorAll('p')].map((p) => p.textContent)).toEqual([
      `Entropy (256 bit): ${'ab'.repeat(32)}`, `BIP39 seed: ${'cd'.repeat(64)}`,
    ]);
  });

  it.each([
    ['en', 'Entropy (256 bit): ', 'BIP39 seed: '],
    ['uk', 'Ентропія (256 bit): ', 'Сід BIP39: '],
    ['ru', 'Энтропия (256 bit): ', 'Сид BIP39: '],
  ])('the details are labelled in the page\'s language (%s)', (lang, entropy, seed) => {
    record.settings.lang = lang;
    setLanguage(lang);
    render();
    generate();
    expect([...area().querySelectorAll('details.technical b')].map((b) => b.textContent)).toEqual([entropy, seed]);
  });

  it('a key shows one code line and no seed', () => {
    choose(fieldOf(main(), 'Type'), 'private_key');
    generate();
    expect(area().querySelector('.secret ol')).toBeNull();
    expect(area().querySelector('.secret code').className).toBe('value break');
    expect(area().querySelector('.secret code').textContent).toBe('ef'.repeat(32));
    expect(area().querySelectorAll('details p')).toHaveLength(1);
  });

  it('Copy copies the value; Clear removes the result; a reopened view shows it blurred again', async () => {
    generate();
    area().querySelector('.secret').click();
    record.settings.tab = 'pass';
    render();
    record.settings.tab = 'wallet';
    render();
    expect(area().querySelector('.secret').className).toBe('secret blurred');
    const [copy, clear] = area().querySelectorAll('.row button');
    expect([copy.textContent, clear.textContent]).toEqual(['Copy', 'Clear']);
    copy.click();
    await vi.waitFor(() => expect(navigator.clipboard.writeText).toHaveBeenCalledWith(PHRASE_24));
    clear.click();
    expect(area().childElementCount).toBe(0);
    expect(results.has('wallet')).toBe(false);
    render();
    expect(area().childElementCount).toBe(0);
  });

  it('an error answer is a toast with the core\'s text and changes nothing', () => {
    generate();
    core.gen_wallet.mockReturnValue('{"error":"random source failed"}');
    generate();
    expect([...document.querySelectorAll('.toast')].map((t) => t.textContent)).toEqual(['random source failed']);
    expect(results.get('wallet')).toEqual(PHRASE);
    expect(area().querySelectorAll('.secret li')).toHaveLength(24);
    expect(record.settings.stats.gens.wallet).toBe(1);
  });
});

describe('phrase check', () => {
  it.each([
    ['  abandon abandon about \n', 'validity ok', '✓ Valid BIP39 phrase'],
    ['abandon abandon zoo', 'validity bad', '✗ Invalid phrase (word or checksum)'],
    ['   \t ', 'validity', ''],
  ])('%j', (text, cls, line) => {
    const box = main().querySelector('textarea.phrase-box');
    expect(box.placeholder).toBe('abandon abandon … about');
    expect(Number(box.rows)).toBe(2);
    box.value = text;
    box.dispatchEvent(new Event('input'));
    const validity = main().querySelector('.validity');
    expect([validity.className, validity.textContent]).toEqual([cls, line]);
    if (line === '') expect(core.validate_mnemonic).not.toHaveBeenCalled();
    else expect(core.validate_mnemonic).toHaveBeenCalledWith(text.trim());
  });

  it('follows every edit without waiting, and an emptied box clears the line', () => {
    const box = main().querySelector('textarea.phrase-box');
    box.value = 'abandon abandon about';
    box.dispatchEvent(new Event('input'));
    expect(main().querySelector('.validity').textContent).toBe('✓ Valid BIP39 phrase');
    box.value = '';
    box.dispatchEvent(new Event('input'));
    expect(main().querySelector('.validity').textContent).toBe('');
    expect(JSON.stringify(record).includes('abandon')).toBe(false);
  });
});

// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { setLanguage } from '../src/messages.js';
import { render } from '../src/shell.js';
import { pendingCheck, record, results } from '../src/state.js';
import { passNote } from '../src/views/pass.js';
import { setUpView, tearDownView } from './view-setup.js';

let core;

beforeEach(() => {
  core = {
    gen_passwords: vi.fn(() => '[{"value":"KOT-MOXA#12","entropy":23.5},{"value":"x7#Qa","entropy":70.1}]'),
    read_as_cyrillic: vi.fn((value) => `(${value})`),
    nato_spell: vi.fn(() => '[{"ch":"K","word":"KILO","kind":"upper"}]'),
    check_password: vi.fn(() => JSON.stringify({
      score: 1, length: 11, guesses_log10: 5, bits: 16, naive_bits: 60, lower: false, upper: true, digits: true,
      symbols: true, other: false, scenarios: [], warning: null, suggestions: [], found: [],
    })),
    transliterate: vi.fn((word) => word),
  };
  setUpView('pass', core);
  render();
});

afterEach(tearDownView);

const form = () => record.settings.forms.pass;
const main = () => document.querySelector('main');
const sub = () => main().querySelector('.sub-area');
const labels = (root) => [...root.querySelectorAll('.field-label, .check')].map((n) => n.textContent);
const fieldOf = (root, label) => [...root.querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const generate = () => main().querySelector('.primary').click();

describe('Passwords form', () => {
  it('has the main fields, then the readable sub-form with its samples and the check boxes last', () => {
    expect(labels(main().querySelector('.form'))).toEqual(['Mode', 'How many passwords', 'Letters']);
    expect([...fieldOf(main(), 'Letters').options].map((o) => o.value)).toEqual(['any', 'no_cyr', 'cyr_look']);
    expect(labels(sub())).toEqual([
      'Number of words', 'Digits at the end', 'Symbols to use', 'Add a symbol', 'No doubled characters (II, CC, 77)',
    ]);
    expect([...fieldOf(sub(), 'Number of words').options].map((o) => o.textContent))
      .toEqual(['1 · Dust', '2 · SilentDust', '3 · QuarterOfWood', '4']);
    expect([...fieldOf(sub(), 'Digits at the end').options].map((o) => o.textContent))
      .toEqual(['0', '1', '2 · 99', '3', '4 · 1999']);
    expect(fieldOf(sub(), 'Symbols to use').placeholder).toBe('!@#$%^&*-_=+?');
  });

  it('the random sub-form replaces it when the mode changes', () => {
    choose(fieldOf(main(), 'Mode'), 'random');
    expect(form().mode).toBe('random');
    expect(labels(sub())).toEqual([
      'Length', 'Symbols to use', 'Extra characters', 'a–z', 'A–Z', '0–9', '!@#$', 'No look-alikes (l, 1, O, 0)',
      'No doubled characters (II, CC, 77)',
    ]);
    const length = fieldOf(sub(), 'Length');
    expect([length.min, length.max]).toEqual(['4', '128']);
    expect(fieldOf(sub(), 'Extra characters').placeholder).toBe('');
    // typing in the sub-form stores the text and rebuilds nothing
    const extra = fieldOf(sub(), 'Extra characters');
    extra.value = 'äö';
    extra.dispatchEvent(new Event('input'));
    expect(form().extra).toBe('äö');
    expect(fieldOf(sub(), 'Extra characters')).toBe(extra);
  });

  it.each([
    ['readable', 'any', null],
    ['readable', 'no_cyr', /^Without A B C .*Readable English words can not avoid these letters/],
    ['random', 'no_cyr', /^Without A B C /],
    ['readable', 'cyr_look', /^Only /],
  ])('the script hint in %s mode with %s', (mode, script, text) => {
    Object.assign(form(), { mode, script });
    render();
    const hint = sub().querySelector('.hint');
    if (text === null) {
      expect(hint).toBeNull();
    } else {
      expect(hint.textContent).toMatch(text);
      expect(hint.textContent.includes('passwords are made of random characters')).toBe(mode === 'readable' && script === 'no_cyr');
    }
  });
});

describe('Passwords Generate', () => {
  it('sends the whole form record and draws cards with strength, check and NATO buttons', () => {
    generate();
    expect(JSON.parse(core.gen_passwords.mock.calls[0][0])).toEqual({
      mode: 'readable', count: 8, length: 16, lower: true, upper: true, digits: true, symbols: true, symbol_set: '',
      extra: '', exclude_ambiguous: true, words: 2, add_symbol: true, digit_count: 2, script: 'any', no_repeat: false,
    });
    const cards = [...main().querySelectorAll('.result')];
    expect(cards.map((c) => c.querySelector('code.value').textContent)).toEqual(['KOT-MOXA#12', 'x7#Qa']);
    expect(cards.map((c) => c.querySelector('.strength').textContent)).toEqual(['Weak · 24 bit', 'Strong · 70 bit']);
    expect(main().querySelector('.reads-as')).toBeNull();
    cards[0].querySelector('button[title="Spell with NATO alphabet"]').click();
    expect(cards[0].querySelector('.nato-line').textContent).toBe('KILO');
    expect(record.settings.stats).toMatchObject({ gens: { pass: 1 }, items: { pass: 2 } });
    expect(record.history[0]).toMatchObject({ type: 'pass', values: ['KOT-MOXA#12', 'x7#Qa'], note: 'Readable words' });
    expect(main().querySelector('.pass-not-saved')).toBeNull();
  });

  it('reads look-alike passwords as Cyrillic and keeps the result across views', () => {
    form().script = 'cyr_look';
    render();
    generate();
    expect([...main().querySelectorAll('.reads-as')].map((n) => n.textContent)).toEqual(['Cyrillic: (KOT-MOXA#12)', 'Cyrillic: (x7#Qa)']);
    record.settings.tab = 'word';
    render();
    record.settings.tab = 'pass';
    render();
    expect(main().querySelectorAll('.result')).toHaveLength(2);
  });

  it('with savePasswords off: counts and shows, writes no history, says so; decided at each press', () => {
    record.settings.savePasswords = false;
    render();
    expect(main().querySelector('.pass-not-saved').textContent).toBe('Passwords are not saved to history (see Settings).');
    generate();
    expect(main().querySelectorAll('.result')).toHaveLength(2);
    expect(record.settings.stats.gens.pass).toBe(1);
    expect(record.history).toEqual([]);
    // switched back on without a redraw: the line stays, the next press is kept
    record.settings.savePasswords = true;
    generate();
    expect(main().querySelector('.pass-not-saved')).not.toBeNull();
    expect(record.history).toHaveLength(1);
    // switched off again: nothing more enters the history
    record.settings.savePasswords = false;
    generate();
    expect(record.history).toHaveLength(1);
    expect(record.settings.stats.gens.pass).toBe(3);
    expect(JSON.stringify(record).includes('x7#Qa')).toBe(true); // only the entry written while on
    record.history = [];
    expect(JSON.stringify(record).includes('x7#Qa')).toBe(false);
  });

  it('a check button hands the password to the Check view', () => {
    generate();
    main().querySelectorAll('.result')[1].querySelector('button[title="Check"]').click();
    expect(record.settings.tab).toBe('check');
    expect(main().querySelector('input.big').value).toBe('x7#Qa');
    expect(pendingCheck).toBeNull();
    expect(core.check_password).toHaveBeenCalledWith('x7#Qa', '[]');
    expect(results.get('pass')).toHaveLength(2);
  });

  it.each([
    ['readable', { mode: 'readable', length: 16 }, 'en', 'Readable words'],
    ['random', { mode: 'random', length: 24 }, 'en', '24'],
    ['readable in Ukrainian', { mode: 'readable' }, 'uk', 'Читабельні слова'],
  ])('history note: %s', (_, fields, lang, note) => {
    setLanguage(lang);
    expect(passNote({ ...form(), ...fields })).toBe(note);
  });
});

// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { setLanguage } from '../src/messages.js';
import { record } from '../src/state.js';
import { render } from '../src/shell.js';
import { wordNote } from '../src/views/word.js';
import { setUpView, tearDownView } from './view-setup.js';

let core;

beforeEach(() => {
  core = {
    gen_words: vi.fn(() => '["Moxe","Kato"]'),
    read_as_cyrillic: vi.fn((word) => `(${word})`),
    nato_spell: vi.fn(() => '[{"ch":"M","word":"MIKE","kind":"upper"}]'),
  };
  setUpView('word', core);
  render();
});

afterEach(tearDownView);

const form = () => record.settings.forms.word;
const main = () => document.querySelector('main');
const sub = () => main().querySelector('.sub-area');
const fieldOf = (label) => [...main().querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const tick = (label) => {
  const box = [...main().querySelectorAll('.check')].find((c) => c.textContent === label).querySelector('input');
  box.checked = !box.checked;
  box.dispatchEvent(new Event('change'));
};

describe('Words form', () => {
  it('lists the fields in order with the case samples and all three script choices', () => {
    expect([...main().querySelectorAll('.form .field-label, .form .check')].map((n) => n.textContent)).toEqual([
      'Length', 'How many', 'Characters', 'Letter case', 'Letters', 'Readable (consonant + vowel)',
      'No doubled characters (II, CC, 77)', 'Hide rude words',
    ]);
    expect([...fieldOf('Letter case').options].map((o) => o.textContent)).toEqual(['Capital', 'lower', 'UPPER', 'MiXeD']);
    expect([...fieldOf('Letters').options].map((o) => o.value)).toEqual(['any', 'no_cyr', 'cyr_look']);
  });

  it('the sub-area follows the character set and the script', () => {
    expect(sub().childNodes).toHaveLength(0);
    choose(fieldOf('Letters'), 'no_cyr');
    expect(sub().textContent).toMatch(/^Without A B C .* Most vowels \(a e i o\) have Cyrillic twins/);
    tick('Readable (consonant + vowel)');
    expect(sub().textContent).toMatch(/^Without A B C .*keyboard\.$/);
    choose(fieldOf('Characters'), 'cyr_words');
    expect(sub().textContent).toMatch(/^Real Russian\/Ukrainian words/);
    expect(sub().querySelector('p').className).toBe('muted small hint');
    choose(fieldOf('Characters'), 'custom');
    const custom = sub().querySelector('input');
    expect(sub().querySelector('.field-label').textContent).toBe('Your characters');
    expect(custom.placeholder).toBe('abcxyz0123');
    expect(sub().querySelector('.hint').textContent).toMatch(/^Without A B C/);
    // typing the own set stores it and rebuilds nothing
    custom.value = 'xyz';
    custom.dispatchEvent(new Event('input'));
    expect(form().custom).toBe('xyz');
    expect(sub().querySelector('input')).toBe(custom);
  });
});

describe('Words Generate', () => {
  it('sends the whole form record and draws result cards with the NATO button', () => {
    main().querySelector('.primary').click();
    expect(JSON.parse(core.gen_words.mock.calls[0][0])).toEqual({
      length: 6, count: 10, charset: 'letters', custom: '', pronounceable: true, case: 'capital', script: 'any',
      no_repeat: false, filter: true,
    });
    const cards = [...main().querySelectorAll('.result')];
    expect(cards.map((c) => c.querySelector('code.value').textContent)).toEqual(['Moxe', 'Kato']);
    expect(main().querySelector('.reads-as')).toBeNull();
    cards[0].querySelector('button[title="Spell with NATO alphabet"]').click();
    expect(cards[0].querySelector('.nato-line').textContent).toBe('MIKE');
    expect(record.settings.stats).toMatchObject({ gens: { word: 1 }, items: { word: 2 } });
    expect(record.history[0]).toMatchObject({ type: 'word', values: ['Moxe', 'Kato'], note: '6 · Letters a–z' });
  });

  it.each([
    ['cyr_look letters', { script: 'cyr_look' }],
    ['look-alike words', { charset: 'cyr_words' }],
  ])('shows the Cyrillic reading for %s, by the options of the moment', (_, fields) => {
    Object.assign(form(), fields);
    render();
    main().querySelector('.primary').click();
    expect([...main().querySelectorAll('.reads-as')].map((n) => n.textContent)).toEqual(['Cyrillic: (Moxe)', 'Cyrillic: (Kato)']);
    Object.assign(form(), { script: 'any', charset: 'letters' });
    render();
    expect(main().querySelectorAll('.result')).toHaveLength(2);
    expect(main().querySelector('.reads-as')).toBeNull();
  });

  it('shows nothing before the first Generate, and nothing but the counters for an empty answer', () => {
    expect(main().querySelector('.result-area').childNodes).toHaveLength(0);
    core.gen_words.mockReturnValue('[]');
    main().querySelector('.primary').click();
    expect(main().querySelectorAll('.result')).toHaveLength(0);
    expect(record.settings.stats.gens.word).toBe(1);
    expect(record.history).toEqual([]);
  });

  it.each([
    ['defaults', {}, 'en', '6 · Letters a–z'],
    ['own set', { length: 12, charset: 'custom', custom: 'abc123' }, 'en', '12 · abc123'],
    ['look-alike words in Russian', { length: 4, charset: 'cyr_words' }, 'ru', '4 · Слова-двойники (KOT, MOPE = КОТ, МОРЕ)'],
  ])('history note: %s', (_, fields, lang, note) => {
    setLanguage(lang);
    expect(wordNote({ ...form(), ...fields })).toBe(note);
  });
});

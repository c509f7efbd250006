// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { setLanguage } from '../src/messages.js';
import { record, results } from '../src/state.js';
import { render } from '../src/shell.js';
import { natoNote, natoRequest } from '../src/views/nato.js';
import { natoPronunciations, pronunciationsFor } from '../src/views/ref.js';
import { setUpView, tearDownView } from './view-setup.js';

const WORDS = { Q: 'QUEBEC', i: 'india', m: 'mike', 4: 'Four', 2: 'Two', ' ': 'Space', A: 'ALFA', B: 'BRAVO', 7: 'Seven' };
const KINDS = (ch) => (ch === ' ' ? 'symbol' : /\d/.test(ch) ? 'digit' : ch === ch.toUpperCase() ? 'upper' : 'lower');

let core;

beforeEach(() => {
  core = {
    nato_spell: vi.fn((text) => JSON.stringify([...text].map((ch) => ({ ch, word: WORDS[ch] ?? '?', kind: WORDS[ch] ? KINDS(ch) : 'other' })))),
    gen_words: vi.fn(() => '["BADO42","KIRA77"]'),
    gen_passwords: vi.fn(() => '[{"value":"AB7","bits":15.5}]'),
    read_as_cyrillic: vi.fn((code) => `(${code})`),
  };
  setUpView('nato', core);
  render();
});

afterEach(tearDownView);

const form = () => record.settings.forms.nato;
const main = () => document.querySelector('main');
const input = () => main().querySelector('input.big');
const type = (text) => {
  input().value = text;
  input().dispatchEvent(new Event('input'));
};
const cells = () => [...main().querySelectorAll('.nato-cell')].map((c) => [c.className, c.firstChild.textContent, c.lastChild.textContent]);
const tick = (label) => {
  const box = [...main().querySelectorAll('.check')].find((c) => c.textContent === label).querySelector('input');
  box.checked = !box.checked;
  box.dispatchEvent(new Event('change'));
};
const sub = () => main().querySelector('.sub-area');
const toasts = () => [...document.querySelectorAll('.toast')].map((t) => t.textContent);

describe('NATO spelling', () => {
  it('follows every key; a blank shows as ␣; blanks only show the help', () => {
    expect(main().querySelector('.nato-spelling').textContent).toBe('Capital letters are shown in CAPS, small letters in lowercase.');
    type('Qi 4');
    expect(cells()).toEqual([
      ['nato-cell upper', 'Q', 'QUEBEC'], ['nato-cell lower', 'i', 'india'], ['nato-cell symbol', '␣', 'Space'],
      ['nato-cell digit', '4', 'Four'],
    ]);
    expect(form().text).toBe('Qi 4');
    type('   ');
    expect(cells()).toEqual([]);
    expect(core.nato_spell).toHaveBeenLastCalledWith('Qi 4');
  });

  it('copies the text as typed, or the words joined by blanks', () => {
    type(' Qi');
    const [copy, copyNato] = main().querySelectorAll('.nato-spelling button');
    copy.click();
    expect(navigator.clipboard.writeText).toHaveBeenLastCalledWith(' Qi');
    copyNato.click();
    expect(navigator.clipboard.writeText).toHaveBeenLastCalledWith('Space QUEBEC india');
  });

  it('Save to history stores the text with its spelling, and needs a text', () => {
    main().querySelector('.card .row button.ghost').click();
    expect(record.history).toEqual([]);
    type('Qi');
    main().querySelector('.card .row button.ghost').click();
    expect(record.history[0]).toMatchObject({ type: 'nato', values: ['Qi'], note: 'QUEBEC india' });
    expect(toasts()).toEqual(['Saved']);
  });
});

describe('NATO tools form', () => {
  it('lists its fields; the sub-area follows pronounceable, script and symbols', () => {
    expect([...main().querySelectorAll('.card .form .field-label, .card .form .check')].map((n) => n.textContent)).toEqual([
      'Length', 'How many', 'Letters',
      'Pronounceable (NATAN, BORIKO)', 'Capital letters A–Z', 'Small letters a–z', 'Digits 0–9', 'Symbols !@#$',
      'No look-alikes (l, 1, O, 0)', 'No doubled characters (II, CC, 77)',
    ]);
    expect(sub().childNodes).toHaveLength(0);
    tick('Symbols !@#$');
    const symbols = sub().querySelector('input');
    expect(symbols.placeholder).toBe('!@#$%^&*-_=+?');
    symbols.value = '#%';
    symbols.dispatchEvent(new Event('input'));
    expect(form().symbol_set).toBe('#%');
    expect(sub().querySelector('input')).toBe(symbols); // typing rebuilds nothing
    tick('Pronounceable (NATAN, BORIKO)');
    expect(sub().querySelector('input')).toBeNull();
    expect(sub().textContent).toMatch(/^Pronounceable code: easy syllables/);
    const script = [...main().querySelectorAll('.card .field')].find((f) => f.firstChild.textContent === 'Letters').lastElementChild;
    script.value = 'no_cyr';
    script.dispatchEvent(new Event('change'));
    expect(sub().querySelectorAll('p')).toHaveLength(2);
    expect(sub().lastChild.textContent).toMatch(/^Without A B C .* Most vowels/);
  });
});

describe('NATO random code', () => {
  const request = (fields) => natoRequest({ ...record.settings.forms.nato, ...fields });

  it.each([
    ['length 2 asks no digit tail', { length: 2 }, { digit_tail: 0 }],
    ['length 3 asks one digit', { length: 3 }, { digit_tail: 1 }],
    ['length 5 asks one digit', { length: 5 }, { digit_tail: 1 }],
    ['length 6 asks two digits', { length: 6 }, { digit_tail: 2 }],
    ['no digits ask no tail and no digit letters', { digits: false, length: 9 }, { digit_tail: 0, custom: 'abdefghiklmnoprstuvz' }],
    ['look-alike digits allowed', { exclude_ambiguous: false }, { custom: 'abdefghiklmnoprstuvz0123456789' }],
    ['another script takes all letters', { script: 'cyr_look' }, { custom: 'abcdefghijklmnopqrstuvwxyz23456789' }],
    ['only lower asks lower case', { upper: false, lower: true }, { case: 'lower' }],
    ['both ask capitals', { upper: true, lower: true }, { case: 'capital' }],
    ['neither asks upper case', { upper: false, lower: false }, { case: 'upper' }],
  ])('pronounceable: %s', (_, fields, expected) => {
    const { fn, options } = request({ pronounceable: true, ...fields });
    expect(fn).toBe('gen_words');
    expect(options).toMatchObject(expected);
  });

  it('a pronounceable request sends exactly its fields, in order', () => {
    expect(JSON.stringify(request({ pronounceable: true }).options)).toBe(JSON.stringify({
      length: 8, count: 10, pronounceable: true, script: 'any', no_repeat: false, charset: 'custom',
      custom: 'abdefghiklmnoprstuvz23456789', case: 'upper', digit_tail: 2,
    }));
  });

  it('a random request goes to the password generator with the classes of the form', () => {
    expect(request({ symbol_set: '#' })).toEqual({
      fn: 'gen_passwords',
      options: {
        mode: 'random', length: 8, count: 10, lower: false, upper: true, digits: true, script: 'any', no_repeat: false,
        symbols: false, symbol_set: '#', exclude_ambiguous: true, extra: '',
      },
    });
    expect(request({ upper: false, digits: false })).toBeNull();
  });

  it('without a class the press is refused with a toast and nothing is sent', () => {
    Object.assign(form(), { upper: false, digits: false });
    main().querySelector('.primary').click();
    expect(toasts()).toEqual(['Select letters, digits or symbols']);
    expect(core.gen_passwords).not.toHaveBeenCalled();
    expect(record.history).toEqual([]);
  });

  it('a press puts the first code in the text box, lists the codes, counts them and writes history', () => {
    tick('Pronounceable (NATAN, BORIKO)');
    main().querySelector('.primary').click();
    expect(input().value).toBe('BADO42');
    expect(form().text).toBe('BADO42');
    expect(main().querySelector('.result-area h3').textContent).toBe('Generated codes: 2');
    expect([...main().querySelectorAll('.result code.value')].map((c) => c.textContent)).toEqual(['BADO42', 'KIRA77']);
    expect(main().querySelector('.result button').textContent).toBe('NATO');
    expect(record.settings.stats).toMatchObject({ gens: { nato: 1 }, items: { nato: 2 } });
    expect(record.history[0]).toMatchObject({ type: 'nato', values: ['BADO42', 'KIRA77'], note: '8 · A–Z 0–9' });
    expect(results.get('nato')).toEqual(['BADO42', 'KIRA77']);
  });

  it('picking a code puts it in the text box and scrolls up without a history entry', () => {
    const scroll = vi.fn();
    vi.stubGlobal('scrollTo', scroll);
    results.set('nato', ['AB7', 'KIRA77']);
    render();
    main().querySelectorAll('.result code.value')[1].click();
    expect(input().value).toBe('KIRA77');
    expect(form().text).toBe('KIRA77');
    expect(scroll).toHaveBeenCalledWith({ top: 0, behavior: 'smooth' });
    expect(record.history).toEqual([]);
    expect(navigator.clipboard.writeText).not.toHaveBeenCalled();
  });

  it('a single code is noted with its spelling; codes read as Cyrillic under cyr_look', () => {
    form().script = 'cyr_look';
    main().querySelector('.primary').click();
    expect(record.history[0]).toMatchObject({ values: ['AB7'], note: 'ALFA BRAVO Seven' });
    expect(main().querySelector('.result .reads-as').textContent).toBe('Cyrillic: (AB7)');
  });

  it.each([
    [['X', 'Y'], { length: 12, upper: true, lower: true, digits: true, symbols: true }, '12 · A–Z a–z 0–9 !@#'],
    [['X', 'Y'], { length: 4, upper: false, lower: true, digits: false, symbols: false }, '4 · a–z'],
  ])('history note of %j', (codes, fields, note) => {
    expect(natoNote(codes, { ...form(), ...fields })).toBe(note);
  });
});

describe('Reference view', () => {
  const ROWS = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'];
  const table = JSON.stringify(ROWS.map((ch, i) => [ch, i === 0 ? 'ALFA' : `W${ch}`, i % 2 ? '-.' : '.-']));
  beforeEach(() => {
    core.nato_table = vi.fn(() => table);
    core.morse_table = vi.fn((alphabet) => JSON.stringify(alphabet === 'uk' ? [['Г', '--.'], ['Ґ', '--.']] : [['A', '.-']]));
  });

  const natoCells = () => [...main().querySelectorAll('.ref-grid:not(.morse) .ref-cell')]
    .map((c) => [...c.children].map((n) => n.textContent));

  it.each([
    ['en', 'en', 'HOH-TELL'],
    ['uk', 'uk', 'Готель'],
    ['ru', 'ru', 'Отель'],
    ['de', 'en', 'HOH-TELL'],
  ])('in %s the NATO table shows row i with pronunciation i of the %s list', (lang, list, underH) => {
    setLanguage(lang);
    record.settings.lang = lang;
    record.settings.tab = 'ref';
    render();
    const shown = natoCells();
    expect(shown.map((c) => c[0])).toEqual(ROWS);
    expect(shown.map((c) => c[2])).toEqual([...natoPronunciations[list]]);
    expect(shown[7]).toEqual(['H', 'WH', underH, '-.']);
  });

  it('the pronunciation lists have 36 rows each, Готель under H in Ukrainian, English for other languages', () => {
    for (const list of Object.values(natoPronunciations)) expect(list).toHaveLength(36);
    expect(natoPronunciations.uk[7]).toBe('Готель');
    expect(natoPronunciations.ru[7]).toBe('Отель');
    expect(natoPronunciations.en[35]).toBe('NIN-ER');
    expect(pronunciationsFor('pl')).toBe(natoPronunciations.en);
    expect(pronunciationsFor(undefined)).toBe(natoPronunciations.en);
  });

  it('a NATO cell copies its word, a Morse cell its code; the alphabet choice redraws the Morse grid', () => {
    record.settings.tab = 'ref';
    render();
    main().querySelector('.ref-cell').click();
    expect(navigator.clipboard.writeText).toHaveBeenLastCalledWith('ALFA');
    const grid = main().querySelector('.ref-grid.morse');
    expect(grid.querySelector('.ref-cell').textContent).toBe('A.-');
    const select = main().querySelector('.form select');
    expect([...select.options].map((o) => o.value)).toEqual(['latin', 'ru', 'uk']);
    select.value = 'uk';
    select.dispatchEvent(new Event('change'));
    expect(record.settings.forms.ref.alphabet).toBe('uk');
    expect(main().querySelector('.ref-grid.morse')).toBe(grid);
    expect([...grid.querySelectorAll('.ref-cell')].map((c) => c.textContent)).toEqual(['Г--.', 'Ґ--.']);
    grid.lastChild.click();
    expect(navigator.clipboard.writeText).toHaveBeenLastCalledWith('--.');
  });

  it('the link under the NATO view opens the Reference view', () => {
    main().querySelector('p.muted.small a').click();
    expect(record.settings.tab).toBe('ref');
    expect(document.querySelector('.title-row h1').textContent).toBe('Reference');
  });
});

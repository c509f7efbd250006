// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { el } from '../src/kit.js';
import { record } from '../src/state.js';
import { render } from '../src/shell.js';
import { brandNote, estimateLine, shownCount } from '../src/views/brand.js';
import { setUpView, tearDownView } from './view-setup.js';

const NBSP = '\u00a0';
let core;

beforeEach(() => {
  core = {
    estimate_brands: vi.fn(() => '{"count":1250,"distinct":0,"exact":false,"more":false}'),
    gen_brands: vi.fn(() => '["Moxa","Kora"]'),
    read_as_cyrillic: vi.fn((name) => `(${name})`),
  };
  setUpView('brand', core);
});

afterEach(tearDownView);

const form = () => record.settings.forms.brand;
const main = () => document.querySelector('main');
const estimateText = () => main().querySelector('p.estimate').textContent;
const fieldOf = (label) => [...main().querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const subLabels = () => [...main().querySelectorAll('.sub-form .field-label, .sub-form .check')].map((n) => n.textContent);
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const type = (input, text) => {
  input.value = text;
  input.dispatchEvent(new Event('input'));
};

describe('estimate line', () => {
  const line = (estimate, words = 1) => {
    const p = el('p', null, ...estimateLine({ distinct: 0, exact: false, more: false, ...estimate }, words));
    return { text: p.textContent, bold: p.querySelector('b').textContent, level: p.querySelector('span').className };
  };

  it.each([
    ['estimated 12345', { count: 12345 }, 1, `≈ 12${NBSP}000`, 'est-many', `Variants: ≈ 12${NBSP}000 · many`],
    ['100000 and more', { count: 100000, more: true }, 1, `> 100${NBSP}000`, 'est-many', `Variants: > 100${NBSP}000 · many`],
    ['49 exact, blends', { count: 49, exact: true }, 0, '49', 'est-few', 'Variants: 49 · few — add another word'],
    ['49 exact, one word', { count: 49, exact: true }, 1, '49', 'est-few', 'Variants: 49 · few'],
    ['50 is medium', { count: 50, exact: true }, 0, '50', 'est-mid', 'Variants: 50 · medium — add another word'],
    ['300 is medium', { count: 300, exact: true }, 2, '300', 'est-mid', 'Variants: 300 · medium'],
    ['301 is many by the raw count', { count: 301 }, 0, '≈ 300', 'est-many', 'Variants: ≈ 300 · many'],
    ['blends that sound different', { count: 1250, distinct: 830, exact: true }, 0, `1${NBSP}250`, 'est-many',
      `Variants: 1${NBSP}250 · sound different: 830 · many`],
  ])('%s', (_, estimate, words, bold, level, text) => {
    expect(line(estimate, words)).toEqual({ text, bold, level });
  });

  it.each([
    [1234, 1200], [155, 160], [99, 99], [0, 0], [1250, 1300], [99950, 100000], [12345, 12000],
  ])('estimated %i is shown as %i', (count, shown) => {
    expect(shownCount({ count, exact: false, more: false })).toBe(shown);
    expect(shownCount({ count, exact: true, more: false })).toBe(count);
  });
});

describe('estimate timing', () => {
  it('comes 250 ms after drawing and after the last change, with the whole form', () => {
    render();
    expect(estimateText()).toBe('');
    expect(main().querySelector('p.estimate').getAttribute('aria-live')).toBe('polite');
    vi.advanceTimersByTime(249);
    expect(core.estimate_brands).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(core.estimate_brands).toHaveBeenCalledTimes(1);
    expect(JSON.parse(core.estimate_brands.mock.calls[0][0])).toEqual(form());
    expect(estimateText()).toBe(`Variants: ≈ 1${NBSP}300 · many`);

    core.estimate_brands.mockReturnValue('{"count":40,"distinct":0,"exact":true,"more":false}');
    const keywords = fieldOf('Keywords');
    type(keywords, 'cof');
    vi.advanceTimersByTime(200);
    type(keywords, 'coffee');
    vi.advanceTimersByTime(249);
    expect(core.estimate_brands).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    expect(core.estimate_brands).toHaveBeenCalledTimes(2);
    expect(JSON.parse(core.estimate_brands.mock.calls[1][0]).keywords).toBe('coffee');
    expect(estimateText()).toBe('Variants: 40 · few');
    expect(fieldOf('Keywords')).toBe(keywords); // the keywords box is not rebuilt
  });

  it('a failing estimate leaves the previous line', () => {
    render();
    vi.advanceTimersByTime(250);
    const shown = estimateText();
    core.estimate_brands.mockImplementation(() => { throw new Error('trap'); });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    choose(fieldOf('Words in the name'), '0');
    vi.advanceTimersByTime(250);
    expect(estimateText()).toBe(shown);
  });

  it('a replaced drawing asks for no estimate', () => {
    render();
    record.settings.tab = 'word';
    render();
    vi.advanceTimersByTime(500);
    expect(core.estimate_brands).not.toHaveBeenCalled();
  });
});

describe('Names forms', () => {
  it('the sub-form follows the word count, and the script hint shows only for one-word names', () => {
    render();
    expect(subLabels()).toEqual(['Style', 'Letters', 'No doubled characters (II, CC, 77)', 'Hide rude words']);
    expect([...fieldOf('Letters').options].map((o) => o.value)).toEqual(['any', 'cyr_look']);
    choose(fieldOf('Letters'), 'cyr_look');
    expect(main().querySelector('.script-hint').textContent).toMatch(/^Only A B C E H I K M O P T X/);

    choose(fieldOf('Words in the name'), '2');
    expect(form().words).toBe(2);
    expect(subLabels()).toEqual(['Language of the words', 'Write as one word (BlackLotus)',
      'No doubled characters (II, CC, 77)', 'Hide rude words']);
    expect(main().querySelector('.script-hint').textContent).toBe('');
    choose(fieldOf('Language of the words'), 'uk');
    expect(subLabels()).toEqual(['Language of the words', 'No doubled characters (II, CC, 77)', 'Hide rude words']);

    choose(fieldOf('Words in the name'), '0');
    expect(subLabels()).toEqual(['No doubled characters (II, CC, 77)', 'Hide rude words']);
  });

  it('a stored style blend becomes mixed with word count 0 before the forms are built', () => {
    Object.assign(form(), { style: 'blend', words: 1 });
    render();
    expect(form()).toMatchObject({ style: 'mixed', words: 0 });
    expect(fieldOf('Words in the name').value).toBe('0');
    expect(subLabels()).toEqual(['No doubled characters (II, CC, 77)', 'Hide rude words']);
  });
});

describe('Names Generate', () => {
  it('sends the whole form record, hidden fields and a stored no_cyr included', () => {
    Object.assign(form(), { words: 2, style: 'invented', script: 'no_cyr', lang: 'ru' });
    render();
    main().querySelector('.primary').click();
    expect(JSON.parse(core.gen_brands.mock.calls[0][0])).toEqual({
      keywords: '', style: 'invented', count: 12, max_length: 0, script: 'no_cyr', no_repeat: false, words: 2,
      lang: 'ru', joined: false, filter: true,
    });
  });

  it('draws chips with both link buttons and Copy all, counts and writes history', async () => {
    form().keywords = 'coffee';
    render();
    expect(main().querySelector('.result-area').textContent).toMatch(/^Example keywords/);
    main().querySelector('.primary').click();
    const chips = [...main().querySelectorAll('.chip')];
    expect(chips.map((c) => c.querySelector('.chip-value').textContent)).toEqual(['Moxa', 'Kora']);
    expect(chips.map((c) => [...c.querySelectorAll('button')].map((b) => b.textContent)))
      .toEqual([['🌐 Domains', 'Google'], ['🌐 Domains', 'Google']]);
    expect(main().querySelector('.chip .note')).toBeNull();
    main().querySelector('.copy-all').click();
    await vi.advanceTimersByTimeAsync(0);
    expect(navigator.clipboard.writeText).toHaveBeenCalledWith('Moxa\nKora');
    expect(record.settings.stats).toMatchObject({ gens: { brand: 1 }, items: { brand: 2 } });
    expect(record.history[0]).toMatchObject({ type: 'brand', values: ['Moxa', 'Kora'], note: 'coffee' });
  });

  it('reads names as Cyrillic with one word and cyr_look, by the options of the moment', () => {
    Object.assign(form(), { words: 1, script: 'cyr_look' });
    core.gen_brands.mockReturnValue('["MOXA"]');
    render();
    main().querySelector('.primary').click();
    expect(main().querySelector('.chip .note').textContent).toBe('(MOXA)');
    expect(main().querySelector('.copy-all')).toBeNull();
    form().words = 2;
    render();
    expect(main().querySelector('.chip-value').textContent).toBe('MOXA');
    expect(main().querySelector('.chip .note')).toBeNull();
  });

  it('an empty answer counts, writes no history and leaves an empty grid', () => {
    core.gen_brands.mockReturnValue('[]');
    render();
    main().querySelector('.primary').click();
    expect(record.settings.stats.gens.brand).toBe(1);
    expect(record.history).toEqual([]);
    expect(main().querySelectorAll('.chip, .copy-all')).toHaveLength(0);
  });

  it.each([
    ['the keywords', { keywords: 'coffee, cloud', words: 2 }, 'coffee, cloud'],
    ['the style for one word', { keywords: '', words: 1, style: 'invented' }, 'Invented (Zentora)'],
    ['the word count for phrases', { keywords: '', words: 3, style: 'invented' }, '3 · Quiet White Lighthouse'],
    ['the word count for blends', { keywords: '', words: 0 }, 'Parts of your words · Plakora'],
  ])('history note: %s', (_, fields, note) => {
    expect(brandNote({ ...form(), ...fields })).toBe(note);
  });
});

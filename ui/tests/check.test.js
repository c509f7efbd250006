// @vitest-environment happy-dom
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { loadCore } from '../src/core/qim-core.js';
import { render } from '../src/shell.js';
import { record, setPendingCheck } from '../src/state.js';
import { reportCard, showsFoundPatterns, timeClass, userInputList } from '../src/views/check.js';
import { setUpView, tearDownView } from './view-setup.js';

const WASM = path.resolve(__dirname, '../src/core/qim_core_bg.wasm');

/** A strength report with every field, changed by `fields`. */
function report(fields = {}) {
  return {
    score: 2, length: 9, guesses_log10: 8.25, bits: 27.5, naive_bits: 50.2, lower: true, upper: false, digits: true,
    symbols: false, other: false,
    scenarios: [
      { key: 'online_throttled', rate: 0.0277, seconds: 3150000000 },
      { key: 'online', rate: 10, seconds: 3600 },
      { key: 'offline_slow', rate: 10000, seconds: 3599.5 },
      { key: 'offline_fast', rate: 1e10, seconds: null },
      { key: 'gpu_farm', rate: 1e12, seconds: 0.2 },
    ],
    warning: 'ThisIsSimilarToACommonlyUsedPassword',
    suggestions: ['AddAnotherWordOrTwo', 'AvoidSequences'],
    found: [
      { token: 'Pass', kind: 'password', l33t: true, reversed: false },
      { token: 'wor', kind: 'word', l33t: false, reversed: true },
      { token: 'qwe', kind: 'keyboard', l33t: false, reversed: false },
      { token: 'x9', kind: 'brute', l33t: false, reversed: false },
    ],
    ...fields,
  };
}

let real;
let core;

beforeAll(async () => {
  real = await loadCore(readFileSync(WASM));
});

beforeEach(() => {
  core = {
    check_password: vi.fn((password) => JSON.stringify(report({ length: [...password].length }))),
    transliterate: vi.fn((word) => real.transliterate(word)),
  };
  setUpView('check', core);
});

afterEach(tearDownView);

const main = () => document.querySelector('main');
const box = () => main().querySelector('.pw-row input.big');
const card = () => main().querySelector('.report-area .card.report');
const type = (text) => {
  box().value = text;
  box().dispatchEvent(new Event('input'));
};

describe('userInputList', () => {
  it.each([
    ['Кава, море super', ['Кава', 'Kava', 'море', 'more', 'super']],
    ['Кава,,  море\tsuper, super', ['Кава', 'Kava', 'море', 'more', 'super']],
    // pieces of one code unit are left out, and so are transliterations of one
    ['a Я ж ok Яя', ['ok', 'Яя', 'Yaya']],
    // Ukrainian readings per piece; a one-letter Ukrainian piece stays out
    ['Їжак є Ігор', ['Їжак', 'Yizhak', 'Ігор', 'Ihor']],
    // a piece whose transliteration is empty or one unit adds itself only
    ['ьь ъы', ['ьь', 'ъы']],
    ['', []],
  ])('%j gives %j', (words, list) => {
    record.settings.forms.nick.words = words;
    expect(userInputList()).toEqual(list);
  });

  it('takes the empty text when the words are missing', () => {
    delete record.settings.forms.nick.words;
    expect(userInputList()).toEqual([]);
  });
});

describe('report card', () => {
  it.each([
    [0, 'bad'], [3599.9, 'bad'], [3600, 'meh'], [3149999999, 'meh'], [3150000000, 'ok'], [1e300, 'ok'], [null, 'ok'],
  ])('a crack time of %s seconds is %s', (seconds, cls) => {
    expect(timeClass(seconds)).toBe(cls);
  });

  it('draws verdict, meter, classes, times, feedback, patterns and method, in order', () => {
    setUpView('check', core);
    const node = reportCard(report());
    expect([...node.children].map((n) => n.tagName.toLowerCase() + (n.className ? `.${n.className.replaceAll(' ', '.')}` : ''))).toEqual([
      'p.verdict', 'div.meter', 'div.class-chips', 'h3', 'table.crack', 'div.warn.feedback', 'h3', 'div.patterns', 'p.muted.small',
    ]);
    const verdict = node.querySelector('.verdict');
    expect(verdict.querySelector('b').className).toBe('strength-text s2');
    expect(verdict.textContent).toBe('Fair 28 bit · ≈10^8.3 guesses');
    expect([...node.querySelectorAll('.meter .seg')].map((s) => s.className)).toEqual(['seg on s2', 'seg on s2', 'seg on s2', 'seg', 'seg']);
    expect([...node.querySelectorAll('.class-chip')].map((c) => [c.textContent, c.classList.contains('on')])).toEqual([
      ['Length: 9', true], ['✓ a–z', true], ['✗ A–Z', false], ['✓ 0–9', true], ['✗ !@#', false],
    ]);
    expect([...node.querySelectorAll('table.crack tr')].map((r) => [r.cells[0].textContent, r.cells[1].className, r.cells[1].textContent])).toEqual([
      ['Website with attempt limits (100 per hour)', 'time ok', '100 years'],
      ['Website without limits (10 per second)', 'time meh', '1 hour'],
      ['Stolen database, slow hash bcrypt (10 thousand per second)', 'time bad', '60 minutes'],
      ['Stolen database, fast hash MD5, one GPU (10 billion per second)', 'time ok', '∞'],
      ['GPU farm (1 trillion per second)', 'time bad', 'instantly'],
    ]);
    const warn = node.querySelector('.warn');
    expect(warn.querySelector('b').textContent).toBe('This is similar to a commonly used password.');
    expect([...warn.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Add another word or two. Uncommon words are better.', 'Avoid sequences.',
    ]);
    expect([...node.querySelectorAll('.chip.pattern')].map((c) => [c.className, c.querySelector('code').textContent, c.querySelector('small').textContent])).toEqual([
      ['chip pattern password outlined', 'Pass', 'common password · l33t'],
      ['chip pattern word', 'wor', 'dictionary word · ⇄'],
      ['chip pattern keyboard outlined', 'qwe', 'keyboard pattern'],
      ['chip pattern brute', 'x9', 'random'],
    ]);
    expect(node.lastElementChild.textContent).toMatch(/^Method: zxcvbn/);
  });

  it('leaves out feedback without warning or suggestions, and patterns that are brute force only', () => {
    const node = reportCard(report({
      warning: null, suggestions: [], found: [{ token: 'x9Qp', kind: 'brute', l33t: false, reversed: false }],
    }));
    expect(node.querySelector('.warn')).toBeNull();
    expect(node.querySelectorAll('h3')).toHaveLength(1);
    expect(node.querySelector('.patterns')).toBeNull();
    expect(showsFoundPatterns([])).toBe(false);
    expect(showsFoundPatterns([{ kind: 'brute' }, { kind: 'brute' }])).toBe(false);
    expect(showsFoundPatterns([{ kind: 'brute' }, { kind: 'date' }])).toBe(true);
    // suggestions alone make the box, without a bold line
    const suggestionsOnly = reportCard(report({ warning: null, suggestions: ['AvoidSequences'] }));
    expect(suggestionsOnly.querySelector('.warn b')).toBeNull();
    expect(suggestionsOnly.querySelector('.warn li').textContent).toBe('Avoid sequences.');
  });

  it('rounds the bits half up and the guesses to one decimal', () => {
    const line = (bits, guesses) => reportCard(report({ bits, guesses_log10: guesses })).querySelector('.verdict span').textContent;
    expect(line(0.5, 0)).toBe('1 bit · ≈10^0.0 guesses');
    expect(line(99.49, 29.96)).toBe('99 bit · ≈10^30.0 guesses');
    expect(line(12.5, 3.05)).toBe('13 bit · ≈10^3.1 guesses');
  });
});

describe('Check view', () => {
  it('has lead, hidden password box with the eye button, privacy line and the help for an empty box', () => {
    render();
    expect(main().querySelector('.lead').textContent).toMatch(/^Type a password you made up/);
    expect(box().type).toBe('password');
    expect(box().placeholder).toBe('Type a password');
    expect(box().getAttribute('autocomplete')).toBe('off');
    expect(box().spellcheck).toBe(false);
    const eye = main().querySelector('.pw-row button');
    expect([eye.textContent, eye.title]).toEqual(['👁', 'Show / hide']);
    eye.click();
    expect(box().type).toBe('text');
    eye.click();
    expect(box().type).toBe('password');
    expect(main().querySelector('.pw-row + p.muted.small').textContent).toMatch(/^🔒 Checked offline on this device/);
    expect(main().querySelector('.report-area').textContent).toBe('The check updates as you type.');
    expect(core.check_password).not.toHaveBeenCalled();
    expect(main().querySelector('.primary')).toBeNull(); // Ctrl+Enter has nothing to press
  });

  it('a handed-over password is reported at once; typing redraws 120 ms after the last key', () => {
    record.settings.forms.nick.words = 'Олена, sky';
    setPendingCheck('Kava2024');
    render();
    expect(box().value).toBe('Kava2024');
    expect(card().querySelector('.class-chip').textContent).toBe('Length: 8');
    expect(core.check_password).toHaveBeenLastCalledWith('Kava2024', '["Олена","Olena","sky"]');

    type('Kava2024!');
    vi.advanceTimersByTime(100);
    type('Kava2024!x');
    vi.advanceTimersByTime(119);
    expect(card().querySelector('.class-chip').textContent).toBe('Length: 8');
    vi.advanceTimersByTime(1);
    expect(card().querySelector('.class-chip').textContent).toBe('Length: 10');
    expect(core.check_password).toHaveBeenCalledTimes(2);

    type('');
    vi.advanceTimersByTime(120);
    expect(main().querySelector('.report-area').textContent).toBe('The check updates as you type.');
    expect(core.check_password).toHaveBeenCalledTimes(2);
  });

  it('forgets the password on a redraw and never writes it to the record', () => {
    setPendingCheck('S3cret-Handed');
    render();
    type('S3cret-Typed');
    vi.advanceTimersByTime(120);
    const saved = JSON.stringify(record);
    expect(saved.includes('S3cret')).toBe(false);
    render();
    expect(box().value).toBe('');
    expect(main().querySelector('.report-area').textContent).toBe('The check updates as you type.');
  });

  it('checks any text, however long', () => {
    render();
    type('ж'.repeat(5000));
    vi.advanceTimersByTime(120);
    expect(card().querySelector('.class-chip').textContent).toBe('Length: 5000');
  });
});

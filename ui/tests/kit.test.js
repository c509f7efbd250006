// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import {
  addHistory, buildForm, chipGrid, clampNumber, confirmButton, copyText, countGeneration, el, formatDateTime,
  formatNumber, linkButtons, natoLine, resultList, scriptField, scriptHint, setChildren, strengthBadge, strengthLevel, toast,
  toItems,
} from '../src/kit.js';
import { fillRow, gridRows } from '../src/kit.js';
import { setLanguage } from '../src/messages.js';
import { freshRecord } from '../src/record.js';
import { openUrl } from '../src/host/opener.js';
import { pendingCheck, record, setCore, setPendingCheck, setRecord } from '../src/state.js';

const NOW = Date.UTC(2026, 4, 10, 12, 0, 0);

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  setLanguage('en');
  setRecord(freshRecord());
  record.settings.lang = 'en';
  document.body.replaceChildren(el('div', { id: 'app' }));
});

afterEach(() => {
  vi.clearAllTimers();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.clearAllMocks();
  setPendingCheck(null);
});

const change = (node, value) => {
  node.value = value;
  node.dispatchEvent(new Event('change'));
};

describe('el', () => {
  it('sets properties, the class text, attributes and listeners by the attribute rules', () => {
    const clicked = vi.fn();
    const node = el('input', {
      class: 'a b', value: 'typed', title: 'tip', disabled: true, 'data-x': 5, 'aria-label': 'Menu',
      required: true, hidden: false, placeholder: null, onClick: clicked, list: 'choices',
    });
    expect(node.className).toBe('a b');
    expect(node.value).toBe('typed');
    expect(node.title).toBe('tip');
    expect(node.disabled).toBe(true);
    expect(node.getAttribute('data-x')).toBe('5');
    expect(node.getAttribute('aria-label')).toBe('Menu');
    // `list` is a read-only property of an input: it goes in as the attribute
    expect(node.getAttribute('list')).toBe('choices');
    expect(node.hasAttribute('hidden')).toBe(false);
    expect(node.hasAttribute('placeholder')).toBe(false);
    node.dispatchEvent(new Event('click'));
    expect(clicked).toHaveBeenCalledTimes(1);
  });

  it('gives a true attribute that is no property an empty value', () => {
    expect(el('div', { 'data-flag': true }).getAttribute('data-flag')).toBe('');
  });

  it('inserts texts as text, skips null and false children and appends elements', () => {
    const inner = el('b', null, 'bold');
    const node = el('p', null, '<img src=x onerror=alert(1)>', null, false, 42, inner);
    expect(node.childNodes).toHaveLength(3);
    expect(node.querySelector('img')).toBeNull();
    expect(node.textContent).toBe('<img src=x onerror=alert(1)>42bold');
    expect(node.lastChild).toBe(inner);
  });

  it('setChildren replaces the children by the same rules, leaving no "null" text behind', () => {
    const node = el('div', null, 'old', el('i'));
    setChildren(node, null, 'a', false, undefined, [el('b', null, 'b'), null, [7]]);
    expect([...node.childNodes].map((child) => child.textContent)).toEqual(['a', 'b', '7']);
    setChildren(node, null);
    expect(node.childNodes).toHaveLength(0);
  });
});

describe('buildForm', () => {
  const form = (target, fields, onChange) => {
    const node = buildForm(target, fields, onChange);
    document.body.append(node);
    return node;
  };

  it.each([
    ['empty entry takes min', '', 1, 100, 1],
    ['non-numeric entry takes min', 'abc', 1, 100, 1],
    ['0 kept when the range allows it', '0', 0, 100, 0],
    ['0 below the range becomes min', '0', 1, 100, 1],
    ['above the range becomes max', '150', 1, 100, 100],
    ['below the range becomes min', '-5', 1, 100, 1],
    ['a fraction is not rounded', '2.5', 1, 100, 2.5],
    ['a value in range is kept', '42', 1, 100, 42],
  ])('number field: %s', (_, entry, min, max, expected) => {
    const target = { count: 24 };
    const onChange = vi.fn();
    const input = form(target, [{ k: 'count', type: 'number', label: 'Count', min, max }], onChange)
      .querySelector('input');
    change(input, entry);
    expect(target.count).toBe(expected);
    expect(input.value).toBe(String(expected));
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('clampNumber reads an entry the same way', () => {
    expect(clampNumber('  7 ', 1, 100)).toBe(7);
    expect(clampNumber('1e3', 1, 100)).toBe(100);
    expect(clampNumber('', undefined, undefined)).toBe(0);
  });

  it('number field shows bounds, numeric keyboard and the current value, and acts only on change', () => {
    const target = { count: 24 };
    const input = form(target, [{ k: 'count', type: 'number', label: 'Count', min: 1, max: 100 }])
      .querySelector('input');
    expect([input.type, input.min, input.max, input.inputMode, input.value]).toEqual(['number', '1', '100', 'numeric', '24']);
    input.value = '7';
    input.dispatchEvent(new Event('input'));
    expect(target.count).toBe(24);
  });

  it('select writes numbers when the first option is a number, texts otherwise', () => {
    const target = { words: 1, lang: 'en' };
    const node = form(target, [
      { k: 'words', type: 'select', label: 'Words', options: [[0, 'zero'], [1, 'one'], [2, 'two'], [3, 'three']] },
      { k: 'lang', type: 'select', label: 'Language', options: [['en', 'English'], ['uk', 'Українська']] },
    ]);
    const [words, lang] = node.querySelectorAll('select');
    expect(words.value).toBe('1');
    expect(lang.value).toBe('en');
    change(words, '3');
    change(lang, 'uk');
    expect(target.words).toBe(3);
    expect(target.lang).toBe('uk');
  });

  it('select marks the option whose text form equals the stored value', () => {
    const target = { words: '2' };
    const select = form(target, [{ k: 'words', type: 'select', label: 'W', options: [[1, 'one'], [2, 'two']] }])
      .querySelector('select');
    expect(select.value).toBe('2');
  });

  it('puts check boxes, in order, in one row after every other field', () => {
    const target = { a: true, b: 0, text: 'x' };
    const onChange = vi.fn();
    const node = form(target, [
      { k: 'a', type: 'check', label: 'First' },
      { k: 'text', label: 'Text', wide: true, ph: 'hint' },
      { k: 'b', type: 'check', label: 'Second' },
    ], onChange);
    const children = [...node.children];
    expect(children.map((c) => c.className)).toEqual(['field wide', 'checks']);
    const boxes = children[1].querySelectorAll('label.check input');
    expect([...boxes].map((b) => b.checked)).toEqual([true, false]);
    expect(children[1].textContent).toBe('FirstSecond');
    boxes[1].checked = true;
    boxes[1].dispatchEvent(new Event('change'));
    expect(target.b).toBe(true);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('leaves out the check-box row when there is no check box', () => {
    const node = form({}, [{ k: 't', label: 'T' }]);
    expect(node.querySelector('.checks')).toBeNull();
  });

  it('text fields write on every input, start empty when absent and label themselves', () => {
    const target = {};
    const node = form(target, [
      { k: 'words', label: 'Words', ph: 'Anna, super' },
      { k: 'list', type: 'textarea', label: 'List' },
    ]);
    const [field] = node.querySelectorAll('label.field');
    expect(field.firstChild.textContent).toBe('Words');
    expect(field.firstChild.title).toBe('Words');
    const input = node.querySelector('input');
    const area = node.querySelector('textarea');
    expect([input.value, input.placeholder, input.autocomplete, input.spellcheck]).toEqual(['', 'Anna, super', 'off', false]);
    expect([Number(area.rows), area.placeholder]).toEqual([3, '']);
    input.value = 'Ann';
    input.dispatchEvent(new Event('input'));
    area.value = 'a\nb';
    area.dispatchEvent(new Event('input'));
    expect(target).toEqual({ words: 'Ann', list: 'a\nb' });
  });

  it('every change schedules a save of the record', async () => {
    const store = { set: vi.fn(async () => {}), save: vi.fn(async () => {}), get: vi.fn(async () => undefined) };
    const { load } = await import('../src/host/store.js');
    vi.mocked(load).mockResolvedValue(store);
    const rec = await import('../src/record.js');
    setRecord(await rec.loadRecord());
    const form0 = record.settings.forms.word;
    const input = form(form0, [{ k: 'length', type: 'number', label: 'Length', min: 1, max: 64 }]).querySelector('input');
    change(input, '9');
    await vi.advanceTimersByTimeAsync(300);
    expect(store.set).toHaveBeenCalledWith('data', expect.objectContaining({ settings: expect.anything() }));
    expect(store.set.mock.calls.at(-1)[1].settings.forms.word.length).toBe(9);
  });
});

describe('form rows', () => {
  // A field as the form fitting sees it: its least span (the digit in its
  // name; all columns for `wide`), a select (`s…`) or not, a whole row or not.
  const field = (name, columns) => ({
    name, span: name === 'wide' ? columns : Number(name.match(/\d+/)?.[0] ?? 1), select: name.startsWith('s') || null,
    whole: name === 'wide',
  });
  // Rows of fields after filling, each field written as name=span.
  const filled = (names, columns) => gridRows(names.map((name) => field(name, columns)), columns).map((row) => {
    fillRow(row, columns);
    return row.map((f) => `${f.name}=${f.span}`).join(' ');
  });

  it.each([
    ['a row with room widens its select before text fields, then its narrowest field', ['t', 's', 't', 's2', 'n'], 4,
      ['t=1 s=2 t=1', 's2=2 n=2']],
    ['a field too wide for the rest of a row starts the next one, and both rows end flush', ['n', 'n', 's', 's2', 's2'], 4,
      ['n=1 n=1 s=2', 's2=2 s2=2']],
    ['the last of equal fields takes the column left over', ['n', 'n', 'n'], 4, ['n=1 n=1 n=2']],
    ['rows part evenly rather than leave a lone field', ['s', 's2', 'n', 'n'], 4, ['s=2 s2=2', 'n=2 n=2']],
    ['five in four columns part three and two', ['n', 'n', 'n', 'n', 'n'], 4, ['n=1 n=1 n=2', 'n=2 n=2']],
    ['a lone field before a whole row, and after it, fills its row', ['s', 'wide', 'n'], 4, ['s=4', 'wide=4', 'n=4']],
    ['two columns: a lone field between whole-row selects spans both', ['n', 'n', 's2', 's', 's2'], 2,
      ['n=1 n=1', 's2=2', 's=2', 's2=2']],
    ['one column changes nothing', ['s', 'n'], 1, ['s=1', 'n=1']],
  ])('%s', (_, names, columns, rows) => {
    expect(filled(names, columns)).toEqual(rows);
  });
});

describe('addHistory', () => {
  const entries = (n) => Array.from({ length: n }, (_, i) => ({ id: `old${i}`, ts: i, type: 'word', values: ['w'] }));

  it('changes nothing for an empty list', () => {
    const before = entries(3);
    record.history = before;
    addHistory('nick', []);
    expect(record.history).toBe(before);
  });

  it('puts the entry first with a fresh id and time, leaving out an absent note', () => {
    record.history = entries(2);
    addHistory('nick', ['Alpha', 'Beta']);
    addHistory('word', ['x'], 'note');
    const [latest, first] = record.history;
    expect(first).toEqual({ id: expect.stringMatching(/^[0-9a-f-]{36}$/), ts: NOW, type: 'nick', values: ['Alpha', 'Beta'] });
    expect(Object.hasOwn(first, 'note')).toBe(false);
    expect(latest.note).toBe('note');
    expect(latest.id).not.toBe(first.id);
    expect(record.history).toHaveLength(4);
  });

  it.each([
    [5, 30, 10],
    [500, 30, 31],
    [20, 30, 20],
    ['not a number', 30, 31],
  ])('with historyLimit %s and %i entries keeps %i', (limit, n, kept) => {
    record.settings.historyLimit = limit;
    record.history = entries(n);
    addHistory('nick', ['new']);
    expect(record.history).toHaveLength(kept);
    expect(record.history[0].values).toEqual(['new']);
    expect(record.history.at(-1).id).toBe(`old${kept - 2}`);
  });

  it('builds a UUID from random bytes where randomUUID is missing', () => {
    vi.stubGlobal('crypto', { getRandomValues: (bytes) => bytes.fill(0xff) });
    addHistory('nick', ['a']);
    expect(record.history[0].id).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
  });
});

describe('countGeneration and the statistics', () => {
  it('counts generations and items from missing or damaged counters and refreshes the side block', async () => {
    const { render } = await import('../src/shell.js');
    record.settings.stats.gens = { brand: 'x' };
    record.settings.stats.items = { brand: 4000 };
    render();
    countGeneration('nick', 24);
    countGeneration('nick', 0);
    expect(record.settings.stats.gens).toEqual({ brand: 'x', nick: 2 });
    expect(record.settings.stats.items).toEqual({ brand: 4000, nick: 24 });
    const side = document.getElementById('side-stats');
    expect([...side.children].map((c) => [c.className, c.textContent])).toEqual([
      ['num', formatNumber(4024)], ['', 'items generated'], ['muted', '2 generations'],
    ]);
    expect(document.getElementById('tab-count').textContent).toBe('Generated here: 24');
  });
});

describe('confirmButton', () => {
  it('arms on the first click, disarms after 3 seconds, and runs while armed', () => {
    const action = vi.fn();
    const button = confirmButton('Clear history', 'small', action);
    button.click();
    expect(button.textContent).toBe('Sure?');
    expect(button.classList.contains('danger')).toBe(true);
    expect(action).not.toHaveBeenCalled();

    vi.advanceTimersByTime(2999);
    button.click();
    expect(action).toHaveBeenCalledTimes(1);
    button.click();
    expect(action).toHaveBeenCalledTimes(2);

    vi.advanceTimersByTime(1);
    expect(button.textContent).toBe('Clear history');
    expect(button.className).toBe('small');
    button.click();
    expect(action).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(3000);
    expect(button.textContent).toBe('Clear history');
  });
});

describe('strength', () => {
  it.each([
    [0, 0], [19.99, 0], [20, 1], [39.9, 1], [40, 2], [52.9, 2], [53, 3], [65.9, 3], [66, 4], [256, 4],
  ])('%f bits is level %i', (bits, level) => {
    expect(strengthLevel(bits)).toBe(level);
  });

  it('badge shows the level word and the rounded bits', () => {
    const badge = strengthBadge(57.6);
    expect(badge.className).toBe('strength s3');
    expect(badge.title).toBe('58 bit');
    expect(badge.textContent).toBe('Good · 58 bit');
  });
});

describe('toItems', () => {
  const core = { read_as_cyrillic: vi.fn((v) => `cyr:${v}`), nato_spell: vi.fn() };
  beforeEach(() => setCore(core));

  it('takes bits by position and the Cyrillic reading only when asked', () => {
    expect(toItems(['MOXA', 'KOT'])).toEqual([{ value: 'MOXA' }, { value: 'KOT' }]);
    expect(core.read_as_cyrillic).not.toHaveBeenCalled();
    expect(toItems(['MOXA', 'KOT'], true, [50.5, 60])).toEqual([
      { value: 'MOXA', bits: 50.5, note: 'cyr:MOXA' }, { value: 'KOT', bits: 60, note: 'cyr:KOT' },
    ]);
    expect(toItems([], true)).toEqual([]);
  });
});

describe('result widgets', () => {
  beforeEach(() => {
    setCore({
      nato_spell: (text) => JSON.stringify([...text].map((ch) => ({
        ch, word: ch === 'A' ? 'Alfa' : '?', kind: ch === 'A' ? 'upper' : 'other',
      }))),
      check_password: () => JSON.stringify({
        score: 3, length: 8, guesses_log10: 9, bits: 30, lower: true, upper: true, digits: true, symbols: true,
        scenarios: [], warning: null, suggestions: [], found: [],
      }),
      transliterate: (text) => text,
    });
  });

  it('natoLine shows one span per spelled character with its kind', () => {
    const line = natoLine('AЪ');
    expect(line.className).toBe('nato-line');
    expect([...line.children].map((s) => [s.className, s.textContent])).toEqual([['nato upper', 'Alfa'], ['nato other', '?']]);
  });

  it('resultList offers copy all only for two or more items; NATO and check buttons on request', async () => {
    expect(resultList([{ value: 'one' }]).textContent).not.toContain('Copy all');
    const list = resultList([{ value: 'Apple#12', bits: 57.6 }, { value: 'plain', note: 'плаин' }], true);
    document.getElementById('app').append(list);
    const [first, second] = list.querySelectorAll('.result');
    expect([...first.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['NATO', '🛡', 'Copy']);
    expect([...second.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['NATO', 'Copy']);
    expect(second.querySelector('.reads-as').textContent).toBe('Cyrillic: плаин');
    expect(list.lastElementChild.textContent).toBe('Copy all');

    first.querySelector('button').click();
    expect(first.querySelector('.nato-line')).not.toBeNull();
    first.querySelector('button').click();
    expect(first.querySelector('.nato-line')).toBeNull();

    first.querySelectorAll('button')[1].click();
    expect(record.settings.tab).toBe('check');
    expect(document.querySelector('.tab.active').textContent).toContain('Check');
    // the Check view took the handed-over password and cleared it
    expect(document.querySelector('main input.big').value).toBe('Apple#12');
    expect(pendingCheck).toBeNull();
  });

  it('a value click goes to the pick callback instead of copying', () => {
    const pick = vi.fn();
    const list = resultList([{ value: 'abc' }], false, pick);
    const code = list.querySelector('code');
    expect(code.title).toBe('Click to spell it above');
    code.click();
    expect(pick).toHaveBeenCalledWith('abc');
  });

  it('chipGrid shows the Google button alone by default and both link buttons otherwise', () => {
    const google = chipGrid([{ value: 'Zentora' }]);
    const both = chipGrid([{ value: 'MOXA', note: 'МОХА' }], 'both');
    expect([...google.querySelectorAll('button')].map((b) => [b.className, b.textContent])).toEqual([['mini', 'Google']]);
    expect([...both.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['🌐 Domains', 'Google']);
    expect(both.querySelector('.note').textContent).toBe('МОХА');
  });

  it('a chip copies on click and on Enter or Space, marked for 900 ms; a link click does not reach it', async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal('navigator', { clipboard: { writeText } });
    const grid = chipGrid([{ value: 'Zentora' }]);
    document.body.append(grid);
    const chip = grid.querySelector('.chip');
    expect([chip.getAttribute('role'), chip.getAttribute('tabindex')]).toEqual(['button', '0']);
    chip.querySelector('button').click();
    expect(writeText).not.toHaveBeenCalled();
    expect(openUrl).toHaveBeenCalledTimes(0); // opened on the next turn
    await vi.advanceTimersByTimeAsync(0);
    expect(openUrl).toHaveBeenCalledWith('https://www.google.com/search?q=%22Zentora%22');

    chip.click();
    expect(chip.classList.contains('copied')).toBe(true);
    const space = new KeyboardEvent('keydown', { key: ' ', cancelable: true });
    chip.dispatchEvent(space);
    expect(space.defaultPrevented).toBe(true);
    expect(writeText).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(900);
    expect(chip.classList.contains('copied')).toBe(false);
  });

  it('linkButtons open the domain page with the name and language, and the exact-name search', async () => {
    record.settings.lang = 'uk';
    const [domains, google] = linkButtons('Black & Lotus');
    expect(domains.title).toBe('Is the domain free? .com, .ua and more');
    domains.click();
    google.click();
    await vi.advanceTimersByTimeAsync(0);
    expect(vi.mocked(openUrl).mock.calls).toEqual([
      ['https://qimsoft.io/generator/domains/#q=Black%20%26%20Lotus&lang=uk'],
      ['https://www.google.com/search?q=%22Black%20%26%20Lotus%22'],
    ]);
  });
});

describe('copyText and toast', () => {
  it('falls back to a text area when the clipboard refuses, and shows the toast either way', async () => {
    vi.stubGlobal('navigator', { clipboard: { writeText: vi.fn(async () => { throw new Error('denied'); }) } });
    const exec = vi.fn(() => true);
    document.execCommand = exec;
    let selected = null;
    const select = vi.spyOn(HTMLTextAreaElement.prototype, 'select').mockImplementation(function () {
      selected = this.value;
    });
    await copyText('secret value');
    expect(selected).toBe('secret value');
    expect(exec).toHaveBeenCalledWith('copy');
    expect(document.querySelector('textarea')).toBeNull();
    expect(document.querySelector('.toast').textContent).toBe('Copied');
    select.mockRestore();
  });

  it('shows, hides after 1.6 s and removes 300 ms later; several toasts live side by side', () => {
    toast('one');
    vi.advanceTimersByTime(500);
    toast('two');
    vi.advanceTimersByTime(20);
    const [one, two] = document.querySelectorAll('.toast');
    expect(one.classList.contains('show')).toBe(true);
    expect(two.textContent).toBe('two');
    vi.advanceTimersByTime(1600 - 520);
    expect(one.classList.contains('show')).toBe(false);
    vi.advanceTimersByTime(300);
    expect(document.querySelectorAll('.toast')).toHaveLength(1);
    vi.advanceTimersByTime(1000);
    expect(document.querySelectorAll('.toast')).toHaveLength(0);
  });
});

describe('formats and script choices', () => {
  it('formats times and numbers in the record language', () => {
    const ts = new Date(2026, 0, 31, 9, 5, 7).getTime();
    expect(formatDateTime(ts)).toBe('31/01/2026, 09:05:07');
    expect(formatDateTime('not a time')).toBe('');
    record.settings.lang = 'uk';
    expect(formatNumber(1234567)).toBe(new Intl.NumberFormat('uk-UA').format(1234567));
    record.settings.lang = 'de';
    expect(formatNumber(1234)).toBe('1,234');
  });

  it('scriptField leaves out no_cyr on request; scriptHint says nothing without a script or extra', () => {
    expect(scriptField().options.map(([v]) => v)).toEqual(['any', 'no_cyr', 'cyr_look']);
    expect(scriptField(false).options.map(([v]) => v)).toEqual(['any', 'cyr_look']);
    expect(scriptHint('any')).toBe('');
    const hint = scriptHint('no_cyr', 'Extra.');
    expect(hint.className).toBe('muted small hint');
    expect(hint.textContent).toMatch(/^Without A B C .* Extra\.$/);
    expect(scriptHint('other', 'Only extra.').textContent).toBe('Only extra.');
  });
});

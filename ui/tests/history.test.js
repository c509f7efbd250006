// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { setLanguage } from '../src/messages.js';
import { record } from '../src/state.js';
import { render } from '../src/shell.js';
import { SHOWN_ENTRIES, shownEntries } from '../src/views/history.js';
import { setUpView, tearDownView } from './view-setup.js';

/** A history entry made at minute `n` (higher is newer). */
const entry = (n, fields = {}) => ({ id: `e${n}`, ts: 1_700_000_000_000 + n * 60_000, type: 'word', values: [`v${n}`], ...fields });
/** `count` entries, newest first. */
const entries = (count) => Array.from({ length: count }, (_, i) => entry(count - i));

/** A stand-in for the window's intersection reports: `scrollToEnd` brings the list's end into sight. */
let observers;
class FakeIntersectionObserver {
  constructor(callback, options) {
    Object.assign(this, { callback, options, targets: new Set() });
    observers.push(this);
  }
  observe(target) { this.targets.add(target); }
  unobserve(target) { this.targets.delete(target); }
  disconnect() { this.targets.clear(); }
}

/** Reports the observed list ends as in sight until no more is drawn; answers how many reports it took. */
function scrollToEnd() {
  let reports = 0;
  for (let more = true; more && reports < 100;) {
    more = false;
    for (const observer of observers) {
      for (const target of [...observer.targets].filter((t) => t.isConnected)) {
        more = true;
        reports += 1;
        observer.callback([{ target, isIntersecting: true }], observer);
      }
    }
  }
  return reports;
}

beforeEach(() => {
  setUpView('history', { nato_spell: () => '[]' });
  observers = [];
  vi.stubGlobal('IntersectionObserver', FakeIntersectionObserver);
  render();
});

afterEach(tearDownView);

const main = () => document.querySelector('main');
const cards = () => [...main().querySelectorAll('.history-entry')];
const ids = () => cards().map((card) => card.querySelector('.history-chip').textContent);
const count = () => main().querySelector('.history-count').textContent;
const search = (text) => {
  const box = main().querySelector('.history-controls input');
  box.value = text;
  box.dispatchEvent(new Event('input'));
};
const filterBy = (type) => {
  const select = main().querySelector('.history-controls select');
  select.value = type;
  select.dispatchEvent(new Event('change'));
};
const show = (history) => {
  record.history = history;
  render();
};

describe('the list rule', () => {
  it('shows the newest 300 of 500 entries; a search narrows all 500, not only those shown', () => {
    show(entries(500));
    expect(cards()).toHaveLength(200); // a first batch; the rest as the list scrolls
    expect(scrollToEnd()).toBe(1);
    expect(cards()).toHaveLength(SHOWN_ENTRIES);
    expect(ids()[0]).toBe('v500');
    expect(ids()[299]).toBe('v201');
    expect(count()).toBe('500');
    search('v1');
    scrollToEnd();
    // v1, v10–v19, v100–v199: all older than the 300 shown before
    expect(ids()).toEqual(['v1', ...Array.from({ length: 10 }, (_, i) => `v${10 + i}`),
      ...Array.from({ length: 100 }, (_, i) => `v${100 + i}`)].sort((a, b) => b.slice(1) - a.slice(1)));
    expect(count()).toBe('500');
  }, 30_000); // hundreds of cards in the test DOM take seconds on a busy machine

  it.each([
    ['a value in another case', 'abc', [entry(3, { values: ['xyz', 'ABCdef'] })], ['e3']],
    ['the note in another case', 'abc', [entry(2, { note: 'from Abc' })], ['e2']],
    ['no value nor note', 'abc', [entry(1, { values: ['ab', 'c'] })], []],
    ['not across two values', 'bc', [entry(1, { values: ['ab', 'cd'] })], []],
    ['not across the last value and the note', 'bn', [entry(1, { values: ['ab'], note: 'no' })], []],
    ['Greek with a final sigma before the next value', 'γος', [entry(1, { values: ['ΛΌΓΟΣ', 'ABC'] })], ['e1']],
    ['a search holding the separator', 'a\u0000b', [entry(1, { values: ['a', 'b'] })], []],
    ['values that are not texts', 'null', [entry(1, { values: [null, 7, { x: 1 }] })], []],
    ['a number value', '7', [entry(1, { values: [null, 7] })], ['e1']],
  ])('search: %s', (_, text, history, expected) => {
    expect(shownEntries(history, 'all', text).map((e) => e.id)).toEqual(expected);
  });

  it('the morse filter shows Morse entries with input and output as two chips', () => {
    show([entry(4, { type: 'pass' }), entry(3, { type: 'morse', values: ['SOS', '... --- ...'] }), entry(2),
      entry(1, { type: 'morse', values: ['hi', '.... ..'] })]);
    filterBy('morse');
    expect(cards().map((c) => [...c.querySelectorAll('.history-chip')].map((chip) => chip.textContent)))
      .toEqual([['SOS', '... --- ...'], ['hi', '.... ..']]);
    expect(cards()[0].querySelector('.badge').className).toBe('badge morse');
    filterBy('all');
    expect(cards()).toHaveLength(4);
  });

  it('the filter offers all, then the seven views that write history', () => {
    const options = [...main().querySelectorAll('.history-controls option')];
    expect(options.map((o) => [o.value, o.textContent])).toEqual([
      ['all', 'All'], ['nick', 'Nicknames'], ['brand', 'Names'], ['word', 'Words'], ['nato', 'NATO Alphabet'],
      ['morse', 'Morse'], ['pass', 'Passwords'], ['rand', 'Random'],
    ]);
  });

  it('an entry of an unknown type shows the type itself; a filter and search combine', () => {
    show([entry(2, { type: 'radio', values: ['WIFI:S:x;;'] }), entry(1, { values: ['wifi'] })]);
    expect(cards()[0].querySelector('.badge').textContent).toBe('radio');
    search('wifi');
    expect(cards()).toHaveLength(2);
    filterBy('word');
    expect(ids()).toEqual(['wifi']);
    search('zzz');
    expect(main().querySelector('.history').textContent).toBe('History is empty.');
  });

  it('draws the list in batches of about 200 values as its end comes into sight', () => {
    show(Array.from({ length: 10 }, (_, i) => entry(10 - i, { values: Array.from({ length: 90 }, (_, k) => `v${10 - i}-${k}`) })));
    expect(cards()).toHaveLength(3);
    expect(main().querySelectorAll('.history-chip')).toHaveLength(270);
    expect(observers.at(-1).options.rootMargin).toMatch(/^\d+px 0px$/);
    expect(scrollToEnd()).toBe(3);
    expect(ids()).toEqual(Array.from({ length: 10 }, (_, i) => `v${10 - i}-0`));
    expect(main().querySelector('.history').lastChild.className).toBe('history-more');
    // a new search starts again from its first batch
    search('-1');
    expect(cards()).toHaveLength(3);
  });

  it('without intersection reports the whole list is drawn at once', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    show(entries(350));
    expect(cards()).toHaveLength(SHOWN_ENTRIES);
  });
});

describe('an entry card', () => {
  it('shows badge, time, note, copy-all and delete, then one chip per value', async () => {
    show([entry(1, { type: 'nato', values: ['A1', 'B2', 'C3'], note: '2 · A–Z 0–9' })]);
    const card = cards()[0];
    const head = card.querySelector('.history-head');
    const [badge, time, note, actions] = [...head.children].map((n) => n.textContent);
    expect([badge, note, actions]).toEqual(['NATO Alphabet', '2 · A–Z 0–9', '⧉✕']);
    expect(time).toMatch(/^\d\d\/\d\d\/2023, \d\d:\d\d:\d\d$/);
    const [copyAll, del] = head.querySelectorAll('button');
    expect([copyAll.title, del.title]).toEqual(['Copy all', 'Delete']);
    copyAll.click();
    expect(navigator.clipboard.writeText).toHaveBeenLastCalledWith('A1\nB2\nC3');
    card.querySelectorAll('.history-chip')[1].click();
    expect(navigator.clipboard.writeText).toHaveBeenLastCalledWith('B2');
  });

  it('an entry without a note shows none', () => {
    show([entry(1)]);
    expect(cards()[0].querySelector('.history-note')).toBeNull();
  });

  it('delete removes every entry with that id at once and saves', () => {
    show([entry(3), entry(2), { ...entry(1), id: 'e3' }]);
    cards()[0].querySelector('button[title="Delete"]').click();
    expect(record.history.map((e) => e.id)).toEqual(['e2']);
    expect(ids()).toEqual(['v2']);
    expect(count()).toBe('1');
  });

  it('clearing needs a second click within 3 s and leaves the empty message and a count of 0', () => {
    show(entries(3));
    const clear = main().querySelector('.history-controls button');
    expect(clear.textContent).toBe('Clear history');
    clear.click();
    vi.advanceTimersByTime(3000);
    clear.click();
    expect(record.history).toHaveLength(3);
    vi.advanceTimersByTime(2900);
    clear.click();
    expect(record.history).toEqual([]);
    expect(main().querySelector('.history').textContent).toBe('History is empty.');
    expect(count()).toBe('0');
  });

  it.each([
    ['en', 'Total: 1,234'],
    ['uk', 'Усього: 1\u00a0234'],
    ['ru', 'Всего: 1\u00a0234'],
  ])('%s: the count of the whole history says what it counts', (lang, text) => {
    setLanguage(lang);
    record.settings.lang = lang;
    show(entries(1234));
    expect(main().querySelector('.history-controls .history-total').textContent).toBe(text);
  });
});

describe('the statistics card', () => {
  const table = () => [...main().querySelectorAll('.stats-table tr')].map((tr) => [...tr.children].map((c) => c.textContent));

  it('one row per counted view, and a total of every counter', () => {
    Object.assign(record.settings.stats, {
      gens: { nick: 2, word: 1, qr: 3, rand: 'x' },
      items: { nick: 48, word: 10, qr: 3, pass: 1200 },
    });
    render();
    expect(main().querySelector('.stats h3').textContent).toBe('📊 Generated');
    expect(table()).toEqual([
      ['', 'Generations', 'Items'],
      ['Nicknames', '2', '48'], ['Names', '0', '0'], ['Words', '1', '10'], ['NATO Alphabet', '0', '0'],
      ['Passwords', '0', '1,200'], ['Wallet', '0', '0'],
      ['Total', '6', '1,261'],
    ]);
  });

  it('Reset counters empties the card, the side menu and the title row, and counts from now', () => {
    Object.assign(record.settings.stats, { gens: { word: 4 }, items: { word: 40 }, since: 1 });
    render();
    vi.setSystemTime(new Date(2026, 5, 1, 12, 0, 0));
    const reset = main().querySelector('.stats button');
    reset.click();
    reset.click();
    expect(record.settings.stats).toEqual({ gens: {}, items: {}, since: Date.now() });
    expect(table().slice(1).every((row) => row[1] === '0' && row[2] === '0')).toBe(true);
    expect(document.querySelector('#side-stats .num').textContent).toBe('0');
    expect(main().querySelector('.stats .muted').textContent).toBe('Counting since 01/06/2026, 12:00:00');
  });
});

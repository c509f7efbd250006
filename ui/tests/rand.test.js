// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { record } from '../src/state.js';
import { render } from '../src/shell.js';
import { drawMode, drawNumbers, shuffle, splitList, splitTeams, uniform, whole } from '../src/views/rand.js';
import { setUpView, tearDownView } from './view-setup.js';

beforeEach(() => {
  setUpView('rand', {});
  render();
});

afterEach(tearDownView);

const form = () => record.settings.forms.rand;
const main = () => document.querySelector('main');
const output = () => main().querySelector('.rand-out');
const primary = () => main().querySelector('.primary');
const fieldOf = (label) => [...main().querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};

/** A 32-bit source that hands out the given values and counts what it gave. */
function scripted(...values) {
  const next = () => {
    if (values.length === 0) throw new Error('scripted source ran dry');
    next.used++;
    return values.shift();
  };
  next.used = 0;
  return next;
}

describe('uniform, shuffle and splitList', () => {
  it('uniform(1) answers 0 after one draw; values at or above the limit are drawn again', () => {
    const one = scripted(0xffffffff);
    expect(uniform(1, one)).toBe(0);
    expect(one.used).toBe(1);
    // 2^32 / 3 leaves a remainder of 1: 0xffffffff is the one rejected value.
    const three = scripted(0xffffffff, 0xffffffff, 7);
    expect(uniform(3, three)).toBe(1);
    expect(three.used).toBe(3);
    const six = scripted(4294967292, 4294967291);  // limit 4294967292 for n = 6
    expect(uniform(6, six)).toBe(4294967291 % 6);
    expect(uniform(2 ** 32, scripted(4294967295))).toBe(4294967295);
    for (const bad of [0, -1, 1.5, 2 ** 32 + 1, Number.NaN]) expect(() => uniform(bad, scripted(0))).toThrow(RangeError);
  });

  it('shuffle returns a new permutation and leaves its list alone', () => {
    const list = ['a', 'b', 'c', 'd'];
    const next = scripted(0, 0, 0); // j = 0 each time: swap i with 0
    expect(shuffle(list, next)).toEqual(['b', 'c', 'd', 'a']);
    expect(list).toEqual(['a', 'b', 'c', 'd']);
    expect(shuffle([], scripted())).toEqual([]);
    expect(shuffle(['x'], scripted())).toEqual(['x']);
  });

  it('splitList trims, drops empty pieces and keeps the order', () => {
    expect(splitList('  Anna , Max;\n\n Olga ,;  Ivan\n ; ')).toEqual(['Anna', 'Max', 'Olga', 'Ivan']);
    expect(splitList('')).toEqual([]);
    expect(splitList(' ,;\n')).toEqual([]);
    expect(splitList(undefined)).toEqual([]);
  });

  it('whole numbers from form values', () => {
    expect([whole(2.6, 1, 10), whole('7', 1, 10), whole(-5, 1, 10), whole(99, 1, 10), whole('x', 1, 10, 3), whole(null, 1, 10)])
      .toEqual([3, 7, 1, 10, 3, 1]);
  });
});

describe('draws by mode', () => {
  it('numbers with min above max draw from the swapped range; unique runs are permutations or refused', () => {
    const base = { min: 10, max: 1, count: 200, unique: false, sorted: false };
    const values = drawNumbers(base);
    expect(values).toHaveLength(200);
    expect(values.every((v) => Number.isInteger(v) && v >= 1 && v <= 10)).toBe(true);
    const perm = drawNumbers({ ...base, count: 10, unique: true });
    expect([...perm].sort((a, b) => a - b)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(drawNumbers({ ...base, count: 11, unique: true })).toBeNull();
    const sorted = drawNumbers({ ...base, count: 50, sorted: true });
    expect(sorted).toEqual([...sorted].sort((a, b) => a - b));
    // The widest range: both ends reachable in principle, values stay inside.
    const wide = drawNumbers({ min: -1e9, max: 1e9, count: 100, unique: true });
    expect(wide.every((v) => v >= -1e9 && v <= 1e9)).toBe(true);
  });

  it('teams: sizes differ by at most one, the first teams get the extra items; never more teams than items', () => {
    expect(splitTeams(['a', 'b', 'c', 'd', 'e'], 2)).toEqual([['a', 'c', 'e'], ['b', 'd']]);
    expect(splitTeams(['a', 'b', 'c'], 5)).toEqual([['a'], ['b'], ['c']]);
    expect(splitTeams(['solo'], 2)).toEqual([['solo']]);
  });

  it.each([
    ['pick from one name', { mode: 'pick', list: 'Anna', pick: 3 }, ['Anna']],
    ['teams with more teams than names', { mode: 'teams', list: 'A,B', teams: 5 }, ['Team 1: B', 'Team 2: A']],
    ['shuffle', { mode: 'shuffle', list: 'A;B;C' }, ['B', 'C', 'A']],
  ])('%s', (_, fields, values) => {
    expect(drawMode(fields, scripted(0, 0, 0, 0)).values).toEqual(values);
  });

  it('an empty list is refused', () => {
    const result = drawMode({ mode: 'pick', list: ' ;, \n', pick: 1 }, scripted());
    expect(result.bad.textContent).toBe('Add items to the list.');
  });
});

// Chi-square bounds at a false-alarm chance of about one in a million.
const CHI2_LIMIT = { 4: 33.4, 5: 35.9 };
function chiSquare(counts, expected) {
  return counts.reduce((sum, c) => sum + (c - expected) ** 2 / expected, 0);
}

describe('fairness through the real secure source', () => {
  it('six-sided dice stay within the chi-square bound', () => {
    const counts = Array(6).fill(0);
    for (let i = 0; i < 300; i++) {
      for (const v of drawMode({ mode: 'dice', dice: 20, sides: 6 }).values) counts[Number(v) - 1]++;
    }
    expect(counts.reduce((a, b) => a + b)).toBe(6000);
    expect(chiSquare(counts, 1000)).toBeLessThan(CHI2_LIMIT[5]);
  }, 30000);

  it('a winner drawn from five names (the first of a shuffle) is each name equally often', () => {
    const names = ['Anna', 'Max', 'Olga', 'Ivan', 'Petro'];
    const first = Array(5).fill(0);
    const last = Array(5).fill(0);
    for (let i = 0; i < 20000; i++) {
      const drawn = shuffle(names);
      first[names.indexOf(drawn[0])]++;
      last[names.indexOf(drawn[4])]++;
    }
    expect(chiSquare(first, 4000)).toBeLessThan(CHI2_LIMIT[4]);
    expect(chiSquare(last, 4000)).toBeLessThan(CHI2_LIMIT[4]);
  }, 30000);

  it('every mode draws from crypto.getRandomValues, never Math.random', () => {
    const random = vi.spyOn(Math, 'random');
    const secure = vi.spyOn(globalThis.crypto, 'getRandomValues');
    for (const mode of ['number', 'dice', 'coin', 'pick', 'shuffle', 'teams']) {
      secure.mockClear();
      drawMode({ ...form(), mode, list: 'a,b,c', unique: false });
      expect(secure).toHaveBeenCalled();
    }
    expect(random).not.toHaveBeenCalled();
  });

  it('uniform over a range that does not divide 2^32 has no favoured remainder', () => {
    const n = 5;
    const counts = Array(n).fill(0);
    for (let i = 0; i < 25000; i++) counts[uniform(n)]++;
    expect(chiSquare(counts, 5000)).toBeLessThan(CHI2_LIMIT[4]);
  }, 30000);
});

describe('Random view', () => {
  it('lists its elements; a mode change rebuilds the form, empties the output and relabels the button', () => {
    expect([...main().children].slice(1).map((n) => n.className)).toEqual(['lead', 'form', 'mode-area', 'row', 'rand-out']);
    expect([...fieldOf('Mode').options].map((o) => o.textContent)).toEqual([
      '🔢 Number', '🎲 Dice', '🪙 Coin', '🏆 Draw from a list', '🔀 Shuffle a list', '👥 Split into teams',
    ]);
    expect([...main().querySelectorAll('.mode-area .field-label, .mode-area .check')].map((n) => n.textContent))
      .toEqual(['From', 'To', 'How many numbers', 'No repeats', 'Sort ascending']);
    primary().click();
    expect(output().childNodes.length).toBeGreaterThan(0);
    choose(fieldOf('Mode'), 'dice');
    expect(output().childNodes).toHaveLength(0);
    expect(primary().textContent).toBe('Roll');
    expect([...fieldOf('Dice type').options].map((o) => o.textContent)).toEqual(['D4', 'D6', 'D8', 'D10', 'D12', 'D20', 'D100']);
    choose(fieldOf('Mode'), 'teams');
    expect(primary().textContent).toBe('Generate');
    expect([...main().querySelectorAll('.mode-area .field-label')].map((n) => n.textContent)).toEqual(['List', 'Number of teams']);
    expect(main().querySelector('.mode-area > p').textContent).toBe('One item per line (or separated by commas).');
  });

  it('numbers: one big line, counted and in the history with the mode as note', () => {
    Object.assign(form(), { min: 5, max: 5, count: 3, unique: false });
    render();
    primary().click();
    expect(output().querySelector('.rand-big').textContent).toBe('5  5  5');
    expect(record.settings.stats).toMatchObject({ gens: { rand: 1 }, items: { rand: 3 } });
    expect(record.history[0]).toMatchObject({ type: 'rand', values: ['5', '5', '5'], note: 'Number' });
    expect(output().querySelector('button').textContent).toBe('Copy all');
  });

  it('too few numbers for a run without repeats: the message, nothing counted', () => {
    Object.assign(form(), { min: 1, max: 10, count: 11, unique: true });
    render();
    primary().click();
    expect(output().querySelector('.bad').textContent).toBe('The range has fewer numbers than requested without repeats.');
    expect(record.settings.stats.gens.rand).toBeUndefined();
    expect(record.history).toEqual([]);
  });

  it.each([
    ['six-sided dice as faces with the sum', { mode: 'dice', dice: 3, sides: 6 }, (o) => {
      expect(o.querySelector('.rand-big').className).toBe('rand-big dice');
      expect(o.querySelector('.rand-big').textContent).toMatch(/^[⚀-⚅]( [⚀-⚅]){2}$/u);
      expect(o.querySelector('p').textContent).toMatch(/^Sum: \d+$/);
    }],
    ['one die: no sum', { mode: 'dice', dice: 1, sides: 20 }, (o) => {
      expect(o.querySelector('.rand-big').className).toBe('rand-big');
      expect(o.querySelector('.rand-big').textContent).toMatch(/^\d+$/);
      expect(o.querySelector('p')).toBeNull();
    }],
    ['coins with the count of heads and tails', { mode: 'coin', coins: 4 }, (o) => {
      expect(o.querySelector('.rand-big').textContent).toMatch(/^(Heads|Tails)( · (Heads|Tails)){3}$/);
      const heads = o.querySelector('.rand-big').textContent.split(' · ').filter((v) => v === 'Heads').length;
      expect(o.querySelector('p.muted').textContent).toBe(`Heads: ${heads} · Tails: ${4 - heads}`);
    }],
    ['one coin: no count', { mode: 'coin', coins: 1 }, (o) => expect(o.querySelector('p')).toBeNull()],
    ['teams as cards', { mode: 'teams', list: 'a\nb\nc\nd\ne', teams: 2 }, (o) => {
      const cards = [...o.querySelectorAll('.teams .team-card')];
      expect(cards.map((c) => c.querySelector('h4').textContent)).toEqual(['Team 1', 'Team 2']);
      expect(cards.map((c) => c.querySelectorAll('li').length)).toEqual([3, 2]);
    }],
    ['winners under a heading', { mode: 'pick', list: 'a,b,c', pick: 2 }, (o) => {
      expect(o.querySelector('h3').textContent).toBe('🏆 Winners');
      expect(o.querySelectorAll('.rand-list li')).toHaveLength(2);
    }],
  ])('%s', (_, fields, check) => {
    Object.assign(form(), fields);
    render();
    primary().click();
    check(output());
    expect(record.history[0].note).toBe({ dice: 'Dice', coin: 'Coin', teams: 'Split into teams', pick: 'Draw from a list' }[fields.mode]);
  });

  it('an empty list shows its message and changes nothing', () => {
    Object.assign(form(), { mode: 'shuffle', list: '  ' });
    render();
    primary().click();
    expect(output().textContent).toBe('Add items to the list.');
    expect(record.settings.stats.gens.rand).toBeUndefined();
    expect(record.history).toEqual([]);
  });
});

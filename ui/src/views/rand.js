// The Random view: numbers, dice, coins, and winners, a shuffle or teams from
// a list. Every draw takes the web view's secure random source through
// `uniform`; the core is not involved.

import { addHistory, buildForm, copyAllRow, countGeneration, el, primaryButton } from '../kit.js';
import { msg } from '../messages.js';
import { record } from '../state.js';

const MODES = [['number', '🔢'], ['dice', '🎲'], ['coin', '🪙'], ['pick', '🏆'], ['shuffle', '🔀'], ['teams', '👥']];
const SIDES = [4, 6, 8, 10, 12, 20, 100];
const BOUND = 1000000000;
const TWO_32 = 2 ** 32;
const DIE_FACE_BEFORE_ONE = 0x267f; // face v is U+267F + v

/** One unsigned 32-bit value from the secure random source. */
export function secureU32() {
  return globalThis.crypto.getRandomValues(new Uint32Array(1))[0];
}

/**
 * A whole number from 0 to n − 1, every value equally likely: 32-bit draws
 * below the largest multiple of n, taken modulo n.
 * @param {number} n a whole number from 1 to 2^32
 * @param {() => number} [next] the 32-bit source (tests pass their own)
 */
export function uniform(n, next = secureU32) {
  if (!Number.isInteger(n) || n < 1 || n > TWO_32) throw new RangeError(`uniform: ${n}`);
  const limit = Math.floor(TWO_32 / n) * n;
  let value = next();
  while (value >= limit) value = next();
  return value % n;
}

/**
 * A new list with the same elements in uniformly random order (Fisher–Yates
 * from the end); the given list is not changed.
 * @template T
 * @param {T[]} list
 * @param {() => number} [next]
 * @returns {T[]}
 */
export function shuffle(list, next = secureU32) {
  const out = list.slice();
  for (let i = out.length - 1; i >= 1; i--) {
    const j = uniform(i + 1, next);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

/**
 * The items of the list box: pieces between line feeds, commas and
 * semicolons, trimmed, the empty ones dropped, in order.
 * @param {string} text
 * @returns {string[]}
 */
export function splitList(text) {
  return String(text ?? '').split(/[\n,;]/).map((piece) => piece.trim()).filter((piece) => piece !== '');
}

/**
 * A form value as a whole number within [min, max]: fractions are rounded;
 * anything that is no number gives `fallback` (an imported record may hold
 * anything).
 */
export function whole(value, min, max, fallback = min) {
  const n = Math.round(Number(value));
  if (!Number.isFinite(n)) return fallback;
  return Math.min(max, Math.max(min, n));
}

/**
 * Numbers between `min` and `max` (either order), `count` of them, without
 * repeats when `unique` is on, sorted when `sorted` is on.
 * @param {Record<string, any>} form
 * @param {() => number} [next]
 * @returns {number[] | null} null when a run without repeats asks for more numbers than the range holds
 */
export function drawNumbers(form, next = secureU32) {
  const a = whole(form.min, -BOUND, BOUND, 1);
  const b = whole(form.max, -BOUND, BOUND, 100);
  const lo = Math.min(a, b);
  const n = Math.max(a, b) - lo + 1;
  const count = whole(form.count, 1, 1000, 1);
  let values;
  if (form.unique) {
    if (count > n) return null;
    const seen = new Set();
    values = [];
    while (values.length < count) {
      const v = lo + uniform(n, next);
      if (seen.has(v)) continue;
      seen.add(v);
      values.push(v);
    }
  } else {
    values = Array.from({ length: count }, () => lo + uniform(n, next));
  }
  if (form.sorted) values.sort((x, y) => x - y);
  return values;
}

/**
 * Splits shuffled items into k = min(teams, items) teams: item p goes to
 * team p mod k.
 * @param {string[]} items already in their drawn order
 * @param {number} teams
 * @returns {string[][]}
 */
export function splitTeams(items, teams) {
  const k = Math.min(teams, items.length);
  const out = Array.from({ length: k }, () => []);
  items.forEach((item, p) => out[p % k].push(item));
  return out;
}

// ---------------------------------------------------------------- drawings

const big = (classes, textValue) => el('div', { class: classes }, textValue);

/**
 * The values and their drawing for the mode at the press; `bad` instead when
 * the mode cannot draw (the area then shows only that paragraph).
 * @param {Record<string, any>} form
 * @returns {{values: string[], drawing: Node[]} | {bad: Node}}
 */
export function drawMode(form, next = secureU32) {
  switch (form.mode) {
    case 'number': {
      const numbers = drawNumbers(form, next);
      if (!numbers) return { bad: el('p', { class: 'bad' }, msg('rNotEnough')) };
      const values = numbers.map(String);
      return { values, drawing: [big('rand-big', values.join('  '))] };
    }
    case 'dice': {
      const count = whole(form.dice, 1, 20, 2);
      const sides = whole(form.sides, 2, 100, 6);
      const rolls = Array.from({ length: count }, () => 1 + uniform(sides, next));
      const values = rolls.map(String);
      const drawing = sides === 6
        ? [big('rand-big dice', rolls.map((v) => String.fromCodePoint(DIE_FACE_BEFORE_ONE + v)).join(' '))]
        : [big('rand-big', values.join('  '))];
      if (count > 1) drawing.push(el('p', null, `${msg('sum')}: `, el('b', null, String(rolls.reduce((s, v) => s + v, 0)))));
      return { values, drawing };
    }
    case 'coin': {
      const count = whole(form.coins, 1, 100, 1);
      const tosses = Array.from({ length: count }, () => uniform(2, next));
      const values = tosses.map((t) => msg(t === 1 ? 'heads' : 'tails'));
      const drawing = [big('rand-big', values.join(' · '))];
      if (count > 1) {
        const heads = tosses.filter((t) => t === 1).length;
        drawing.push(el('p', { class: 'muted' }, `${msg('heads')}: ${heads} · ${msg('tails')}: ${count - heads}`));
      }
      return { values, drawing };
    }
    default: {
      const items = splitList(form.list);
      if (items.length === 0) return { bad: el('p', { class: 'muted' }, msg('rListEmpty')) };
      const drawn = shuffle(items, next);
      if (form.mode === 'pick') {
        const values = drawn.slice(0, whole(form.pick, 1, 1000, 1));
        return {
          values,
          drawing: [el('h3', { class: 'rand-head' }, `🏆 ${msg('winners')}`), numbered(values)],
        };
      }
      if (form.mode === 'teams') {
        const teams = splitTeams(drawn, whole(form.teams, 2, 100, 2));
        const values = teams.map((members, i) => `${msg('team')} ${i + 1}: ${members.join(', ')}`);
        const cards = teams.map((members, i) => el('div', { class: 'team-card' },
          el('h4', null, `${msg('team')} ${i + 1}`),
          el('ul', null, members.map((m) => el('li', null, m)))));
        return { values, drawing: [el('div', { class: 'teams' }, cards)] };
      }
      return { values: drawn, drawing: [numbered(drawn)] };
    }
  }
}

function numbered(values) {
  return el('ol', { class: 'rand-list' }, values.map((v) => el('li', null, v)));
}

// ---------------------------------------------------------------- view

function modeFields(form) {
  switch (form.mode) {
    case 'number':
      return [
        { k: 'min', type: 'number', label: msg('rFrom'), min: -BOUND, max: BOUND },
        { k: 'max', type: 'number', label: msg('rTo'), min: -BOUND, max: BOUND },
        { k: 'count', type: 'number', label: msg('rCount'), min: 1, max: 1000 },
        { k: 'unique', type: 'check', label: msg('rUnique') },
        { k: 'sorted', type: 'check', label: msg('rSorted') },
      ];
    case 'dice':
      return [
        { k: 'dice', type: 'number', label: msg('rDice'), min: 1, max: 20 },
        { k: 'sides', type: 'select', label: msg('rSides'), options: SIDES.map((s) => [s, `D${s}`]) },
      ];
    case 'coin':
      return [{ k: 'coins', type: 'number', label: msg('rCoins'), min: 1, max: 100 }];
    default: {
      const fields = [{ k: 'list', type: 'textarea', label: msg('rList'), ph: msg('rListPh'), wide: true }];
      if (form.mode === 'pick') fields.push({ k: 'pick', type: 'number', label: msg('rPick'), min: 1, max: 1000 });
      if (form.mode === 'teams') fields.push({ k: 'teams', type: 'number', label: msg('rTeams'), min: 2, max: 100 });
      return fields;
    }
  }
}

function modeForm(form) {
  const nodes = [buildForm(form, modeFields(form))];
  if (!['number', 'dice', 'coin'].includes(form.mode)) nodes.push(el('p', { class: 'muted small' }, msg('rListHint')));
  return nodes;
}

const buttonLabel = (form) => msg(form.mode === 'dice' ? 'roll' : 'generate');

/** @returns {Array<Node>} lead, mode form, the mode's form, button row, output area */
export function randView() {
  const form = record.settings.forms.rand;
  const output = el('div', { class: 'rand-out' });
  const modeNode = el('div', { class: 'mode-area' }, modeForm(form));

  const press = () => {
    const result = drawMode(form);
    if ('bad' in result) {
      output.replaceChildren(result.bad);
      return;
    }
    const { values, drawing } = result;
    countGeneration('rand', values.length);
    addHistory('rand', values, msg(`rm_${form.mode}`));
    output.replaceChildren(...drawing, copyAllRow(values));
  };
  const button = primaryButton(buttonLabel(form), press);

  const modeSelect = buildForm(form, [{
    k: 'mode', type: 'select', label: msg('mode'), options: MODES.map(([id, icon]) => [id, `${icon} ${msg(`rm_${id}`)}`]),
  }], () => {
    modeNode.replaceChildren(...modeForm(form));
    output.replaceChildren();
    button.textContent = buttonLabel(form);
  });

  return [
    el('p', { class: 'lead' }, msg('randLead')),
    modeSelect,
    modeNode,
    el('div', { class: 'row' }, button),
    output,
  ];
}

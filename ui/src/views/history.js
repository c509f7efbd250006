// The History view: the generation counters, and the history of generated
// values, which can be filtered by type, searched, copied and deleted. The
// filter and the search text live only as long as one drawing of the view.

import { confirmButton, copyText, el, formatDateTime, formatNumber, sumCounters } from '../kit.js';
import { msg } from '../messages.js';
import { freshStats, scheduleSave } from '../record.js';
import { record, shell, statsViews } from '../state.js';

/** The most entries the list shows at once. */
export const SHOWN_ENTRIES = 300;

/** Values drawn per batch of the list: more than a window shows. */
const BATCH_VALUES = 200;
/** How far ahead of the window the next batch is drawn. */
const LOOK_AHEAD_PX = 400;

/** The views that write history, in the order of the type filter. */
export const HISTORY_TYPES = Object.freeze(['nick', 'brand', 'word', 'nato', 'morse', 'pass', 'rand']);

// ---------------------------------------------------------------- the list rule

// Values and note of an entry joined by a character no search text holds:
// one `includes` then answers "a value or the note contains it". Lower-casing
// the joined text equals lower-casing each piece, since the separator is not
// a cased letter and does not carry a letter's case context. Entries are
// never changed after they are made, so the text is kept per entry object.
const SEPARATOR = '\u0000';
const searchTexts = new WeakMap();

const textOf = (value) => (value === undefined || value === null ? '' : String(value));

function searchText(entry) {
  let text = searchTexts.get(entry);
  if (text === undefined) {
    text = [...entry.values.map(textOf), textOf(entry.note)].join(SEPARATOR).toLowerCase();
    searchTexts.set(entry, text);
  }
  return text;
}

function contains(entry, search) {
  if (!search.includes(SEPARATOR)) return searchText(entry).includes(search);
  return [...entry.values, entry.note ?? ''].some((value) => textOf(value).toLowerCase().includes(search));
}

/**
 * The entries the list shows: in history order (newest first), those of the
 * type (any type for `all`) with a value or note containing the lower-cased
 * search text, at most `SHOWN_ENTRIES` of them.
 * @param {import('../record.js').HistoryEntry[]} history
 * @param {string} type `all` or a view id
 * @param {string} search lower-cased search text; empty keeps every entry
 * @returns {import('../record.js').HistoryEntry[]}
 */
export function shownEntries(history, type, search) {
  const shown = [];
  for (const entry of history) {
    if (type !== 'all' && entry.type !== type) continue;
    if (search !== '' && !contains(entry, search)) continue;
    shown.push(entry);
    if (shown.length === SHOWN_ENTRIES) break;
  }
  return shown;
}

// ---------------------------------------------------------------- statistics card

const counter = (value) => {
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
};

function statsTable(stats) {
  const row = (label, gens, items, cls) => el('tr', { class: cls ?? null },
    el('th', { scope: 'row' }, label), el('td', null, formatNumber(gens)), el('td', null, formatNumber(items)));
  return el('table', { class: 'stats-table' },
    el('thead', null, el('tr', null, el('th'), el('th', { scope: 'col' }, msg('statGens')),
      el('th', { scope: 'col' }, msg('statItems')))),
    el('tbody', null,
      statsViews.map((id) => row(msg(`tab_${id}`), counter(stats.gens[id]), counter(stats.items[id]))),
      row(msg('statTotal'), sumCounters(stats.gens), sumCounters(stats.items), 'total')));
}

function statsCard() {
  const card = el('div', { class: 'card stats' });
  const fill = () => {
    const stats = record.settings.stats;
    card.replaceChildren(
      el('h3', null, `📊 ${msg('statsTitle')}`),
      statsTable(stats),
      el('div', { class: 'row stats-foot' },
        el('span', { class: 'muted small' }, `${msg('statSince')} ${formatDateTime(stats.since)}`),
        confirmButton(msg('statReset'), 'small', () => {
          record.settings.stats = freshStats();
          scheduleSave();
          fill();
          shell.updateStats();
        })));
  };
  fill();
  return card;
}

// ---------------------------------------------------------------- entries

/** The label of a history type; a type that names no view shows as itself. */
function typeLabel(type) {
  const key = `tab_${type}`;
  const label = msg(key);
  return label === key ? type : label;
}

function entryHead(entry, values, remove) {
  const note = textOf(entry.note);
  const type = textOf(entry.type);
  return el('div', { class: 'history-head' },
    el('span', { class: `badge ${type}` }, typeLabel(type)),
    el('span', { class: 'muted small' }, formatDateTime(entry.ts)),
    note !== '' ? el('span', { class: 'history-note' }, note) : null,
    el('span', { class: 'history-actions' },
      el('button', { type: 'button', class: 'mini', title: msg('copyAll'), onclick: () => copyText(values.join('\n')) }, '⧉'),
      el('button', { type: 'button', class: 'mini', title: msg('delete'), onclick: () => remove(entry.id) }, '✕')));
}

/** An entry's card: the head line, then one chip per value. */
function entryCard(entry, remove) {
  const values = entry.values.map(textOf);
  const chips = document.createElement('div');
  chips.className = 'history-values';
  for (const value of values) {
    const chip = document.createElement('button');
    chip.type = 'button';
    chip.className = 'history-chip';
    chip.textContent = value;
    chips.append(chip);
  }
  return el('div', { class: 'card history-entry' }, entryHead(entry, values, remove), chips);
}

// ---------------------------------------------------------------- view

/** @returns {Array<Node>} the view's elements: statistics card, control row, list */
export function historyView() {
  let type = 'all';
  let search = '';

  const count = el('b', { class: 'history-count' });
  const list = el('div', { class: 'history' });
  // One listener for every chip of the list: a chip copies its own value.
  list.addEventListener('click', (event) => {
    const chip = event.target instanceof Element ? event.target.closest('.history-chip') : null;
    if (chip) copyText(chip.textContent);
  });

  const remove = (id) => {
    record.history = record.history.filter((entry) => entry.id !== id);
    scheduleSave();
    draw();
  };

  // The kept entries are drawn in batches as the list is scrolled: with up
  // to 300 entries of 100 values, drawing every chip at once would take far
  // longer than a frame. A batch holds about a window's worth of values; the
  // next one is drawn when the end of the list comes near the window.
  const more = el('div', { class: 'history-more' });
  let shown = [];
  let drawn = 0;
  const observer = typeof IntersectionObserver === 'function'
    ? new IntersectionObserver((seen) => {
      if (seen.some((item) => item.isIntersecting)) drawBatch();
    }, { rootMargin: `${LOOK_AHEAD_PX}px 0px` })
    : null;

  function drawBatch() {
    const cards = document.createDocumentFragment();
    let budget = BATCH_VALUES;
    while (drawn < shown.length && (budget > 0 || !observer)) {
      const entry = shown[drawn++];
      cards.append(entryCard(entry, remove));
      budget -= Math.max(1, entry.values.length);
    }
    more.before(cards);
    if (!observer) return;
    // Observing afresh reports the end's position again, so a list end
    // that is still in sight after this batch asks for the next one.
    observer.unobserve(more);
    if (drawn < shown.length) observer.observe(more);
  }

  function draw() {
    count.textContent = formatNumber(record.history.length);
    shown = shownEntries(record.history, type, search);
    drawn = 0;
    if (shown.length === 0) {
      list.replaceChildren(el('p', { class: 'muted' }, msg('historyEmpty')));
      return;
    }
    list.replaceChildren(more);
    drawBatch();
  }

  const filter = el('select', { 'aria-label': msg('all') },
    el('option', { value: 'all' }, msg('all')),
    HISTORY_TYPES.map((id) => el('option', { value: id }, msg(`tab_${id}`))));
  filter.addEventListener('change', () => {
    type = filter.value;
    draw();
  });
  const box = el('input', { type: 'search', placeholder: msg('search'), autocomplete: 'off' });
  box.spellcheck = false;
  box.addEventListener('input', () => {
    search = box.value.toLowerCase();
    draw();
  });
  const clear = confirmButton(msg('clearHistory'), '', () => {
    record.history = [];
    scheduleSave();
    draw();
  });

  draw();
  return [
    statsCard(),
    el('div', { class: 'row history-controls' }, filter, box,
      el('span', { class: 'muted history-total' }, `${msg('statTotal')}: `, count), clear),
    list,
  ];
}

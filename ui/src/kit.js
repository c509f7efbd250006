// The widget kit every view builds with. Every text goes into the page as a
// text node or a property; nothing here parses mark-up.

import { msg } from './messages.js';
import { limitHistory, scheduleSave } from './record.js';
import { openUrl } from './host/opener.js';
import { core, record, setPendingCheck, shell } from './state.js';

/** The maker's web site, whose domain-availability page the Domains button opens. */
export const MAKER_SITE = 'https://qimsoft.io';
const SEARCH_SITE = 'https://www.google.com';

const TOAST_SHOW_MS = 1600;
const TOAST_FADE_MS = 300;
const CONFIRM_MS = 3000;
const CHIP_COPIED_MS = 900;
const HISTORY_FLOOR = 10;
const STRENGTH_THRESHOLDS = [20, 40, 53, 66];

// ---------------------------------------------------------------- elements

/**
 * Creates an element. Attributes that are null or false are skipped; "on…"
 * names add event listeners; `class` sets the class text; a name that is a
 * property of the element (except `list`) is set as the property; any other
 * name becomes an attribute (true giving an empty one). Children that are
 * null or false are skipped, texts become text nodes.
 * @param {string} tag
 * @param {Record<string, any> | null} [attrs]
 * @param {...(Node|string|number|null|false|undefined)} children
 * @returns {HTMLElement}
 */
export function el(tag, attrs = null, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attrs ?? {})) {
    if (value === null || value === false || value === undefined) continue;
    if (name.startsWith('on') && typeof value === 'function') {
      node.addEventListener(name.slice(2).toLowerCase(), value);
    } else if (name === 'class') {
      node.className = String(value);
    } else if (name !== 'list' && name in node) {
      node[name] = value;
    } else {
      node.setAttribute(name, value === true ? '' : String(value));
    }
  }
  appendChildren(node, children);
  return node;
}

function appendChildren(node, children) {
  for (const child of children) {
    if (child === null || child === false || child === undefined) continue;
    if (Array.isArray(child)) appendChildren(node, child);
    else node.append(child instanceof Node ? child : String(child));
  }
}

/**
 * Replaces the children of a node under the rules of `el`: null, false and
 * undefined are skipped and lists are flattened, where the document's own
 * `replaceChildren` would write "null" as text.
 * @param {Node} node
 * @param {...(Node|string|number|null|false|undefined|Array<any>)} children
 */
export function setChildren(node, ...children) {
  node.replaceChildren();
  appendChildren(node, children);
}

// ---------------------------------------------------------------- feedback

/**
 * Shows a short text at the bottom of the window for about two seconds. The
 * toast belongs to the body, so it outlives a render of the page.
 * @param {string} text
 */
export function toast(text) {
  const node = el('div', { class: 'toast', role: 'status' }, text);
  document.body.append(node);
  requestAnimationFrame(() => node.classList.add('show'));
  setTimeout(() => {
    node.classList.remove('show');
    setTimeout(() => node.remove(), TOAST_FADE_MS);
  }, TOAST_SHOW_MS);
}

/**
 * Copies a text to the clipboard (through a temporary text area when the
 * clipboard refuses), then shows the toast `copied`.
 * @param {string} text
 * @returns {Promise<void>}
 */
export async function copyText(text) {
  text = String(text);
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    copyThroughTextArea(text);
  }
  toast(msg('copied'));
}

function copyThroughTextArea(text) {
  const area = el('textarea', { value: text, readOnly: true, class: 'copy-buffer' });
  document.body.append(area);
  try {
    area.select();
    document.execCommand('copy');
  } catch (err) {
    console.error('copy failed', err);
  } finally {
    area.remove();
  }
}

/**
 * A button that asks before it acts: the first click arms it (text `sure`,
 * class `danger`) for 3 seconds; a click while armed runs `action`.
 * @param {string} label
 * @param {string} classes
 * @param {() => void} action
 * @returns {HTMLButtonElement}
 */
export function confirmButton(label, classes, action) {
  let armed = false;
  const button = el('button', { type: 'button', class: classes || null }, label);
  button.addEventListener('click', () => {
    if (armed) {
      action();
      return;
    }
    armed = true;
    button.textContent = msg('sure');
    button.classList.add('danger');
    setTimeout(() => {
      armed = false;
      button.textContent = label;
      button.classList.remove('danger');
    }, CONFIRM_MS);
  });
  return /** @type {HTMLButtonElement} */ (button);
}

/**
 * The button of a view's main action; Ctrl+Enter (Cmd+Enter) presses the
 * first one of the content area.
 * @param {string} label
 * @param {() => void} action
 */
export function primaryButton(label, action) {
  return el('button', { type: 'button', class: 'primary', onclick: () => action() }, label);
}

// ---------------------------------------------------------------- numbers and times

const LOCALES = { uk: 'uk-UA', ru: 'ru-RU' };

function locale() {
  return LOCALES[record.settings.lang] ?? 'en-GB';
}

/**
 * A millisecond time stamp as local date and time in the record's language.
 * A time that is no valid date gives the empty text.
 * @param {number} ms
 */
export function formatDateTime(ms) {
  const date = new Date(Number(ms));
  if (Number.isNaN(date.getTime())) return '';
  return dateTimeFormat(locale()).format(date);
}

// Building a formatter costs far more than using one, and the History view
// formats up to 300 times per keystroke.
const dateTimeFormats = new Map();

function dateTimeFormat(tag) {
  let format = dateTimeFormats.get(tag);
  if (!format) {
    format = new Intl.DateTimeFormat(tag, {
      year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit',
    });
    dateTimeFormats.set(tag, format);
  }
  return format;
}

/** A number with the digit grouping of the record's language. */
export function formatNumber(n) {
  return new Intl.NumberFormat(locale()).format(n);
}

// ---------------------------------------------------------------- bookkeeping

function randomId() {
  const crypto = globalThis.crypto;
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  // randomUUID exists only in secure contexts; build a version-4 UUID by hand.
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const hex = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/**
 * Puts a history entry first and cuts the history to the larger of 10 and
 * `historyLimit` entries. An empty list of values adds nothing.
 * @param {string} type view id
 * @param {string[]} values
 * @param {string} [note]
 */
export function addHistory(type, values, note) {
  if (!Array.isArray(values) || values.length === 0) return;
  const entry = { id: randomId(), ts: Date.now(), type, values: values.slice() };
  if (note !== undefined && note !== null) entry.note = note;
  const settings = record.settings;
  record.history = limitHistory([entry, ...record.history], settings.historyLimit, HISTORY_FLOOR);
  scheduleSave();
}

const counter = (value) => {
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
};

/**
 * Counts one generation of `items` values for a view.
 * @param {string} id view id
 * @param {number} items
 */
export function countGeneration(id, items) {
  const stats = record.settings.stats;
  stats.gens[id] = counter(stats.gens[id]) + 1;
  stats.items[id] = counter(stats.items[id]) + counter(items);
  scheduleSave();
  shell.updateStats();
}

/** The sum of a map of counters; values that are no numbers count as 0. */
export function sumCounters(map) {
  return Object.values(map ?? {}).reduce((sum, value) => sum + counter(value), 0);
}

// ---------------------------------------------------------------- forms

/**
 * @typedef {object} FieldDescriptor
 * @property {string} k field name in the edited object
 * @property {string} [type] `check`, `select`, `number`, `textarea`; anything else is a text box
 * @property {string} label visible label
 * @property {number} [min]
 * @property {number} [max]
 * @property {string} [ph] placeholder
 * @property {boolean} [wide] spans the whole row
 * @property {Array<[string|number, string]>} [options] choices of a select
 */

/**
 * Builds a form over `target`: every change writes the field, saves and
 * calls `onChange`. Check boxes go together into one row after the other
 * fields.
 * @param {Record<string, any>} target
 * @param {FieldDescriptor[]} fields
 * @param {() => void} [onChange]
 * @returns {HTMLDivElement}
 */
export function buildForm(target, fields, onChange = () => {}) {
  const form = el('div', { class: 'form' });
  const checks = el('div', { class: 'checks' });
  const changed = (key, value) => {
    target[key] = value;
    scheduleSave();
    onChange();
  };
  for (const field of fields) {
    if (field.type === 'check') {
      const box = el('input', { type: 'checkbox', checked: Boolean(target[field.k]) });
      box.addEventListener('change', () => changed(field.k, box.checked));
      checks.append(el('label', { class: 'check' }, box, field.label));
      continue;
    }
    const control = fieldControl(target, field, changed);
    form.append(el('label', { class: field.wide ? 'field wide' : 'field' },
      el('span', { class: 'field-label', title: field.label }, field.label), control));
  }
  if (checks.childElementCount > 0) form.append(checks);
  whenResized(form, () => fitForm(form));
  return /** @type {HTMLDivElement} */ (form);
}

/**
 * Calls `fit` when the element is first laid out, whenever its width changes
 * while it is in the page, and when fonts arrive (text widths change then);
 * stops when the page is rebuilt. The fit may change the element's height,
 * never its width, and the page is drawn fitted: the fit runs within the
 * frame that laid the element out.
 * @param {Element} node
 * @param {() => void} fit
 */
function whenResized(node, fit) {
  if (typeof ResizeObserver !== 'function') return;
  let width = null;
  const refit = () => {
    if (node.isConnected) fit();
    else if (width !== null) stop();
  };
  const observer = new ResizeObserver(([entry]) => {
    if (!node.isConnected) {
      if (width !== null) stop();
      return;
    }
    const seen = entry.contentRect.width;
    if (seen === width) return; // the height the last fit gave
    width = seen;
    // A size the observed element takes inside the observer's own callback
    // is owed a notification in the same frame, which the engine reports as
    // a page error ("ResizeObserver loop completed with undelivered
    // notifications"). So the element is not observed while it is fitted,
    // and is observed again from the next frame on, when its first
    // notification brings the width just fitted.
    observer.unobserve(node);
    fit();
    requestAnimationFrame(() => {
      if (node.isConnected) observer.observe(node);
      else stop();
    });
  });
  const fonts = globalThis.document?.fonts;
  function stop() {
    observer.disconnect();
    fonts?.removeEventListener?.('loadingdone', refit);
  }
  fonts?.addEventListener?.('loadingdone', refit);
  observer.observe(node);
}

// A select shows its chosen option only as far as the select is wide, so a
// field whose longest option does not fit one column of the form grid spans
// as many columns as it needs. The fields are then parted into rows that are
// as evenly filled as their order allows, and every row ends flush with the
// form: the columns it leaves empty widen its narrowest fields, a select
// before other fields and the last before earlier ones. A select still
// narrower than its longest option gets smaller text (down to 12 px).
function fitForm(form) {
  const style = getComputedStyle(form);
  const columns = style.gridTemplateColumns.split(' ').map(parseFloat).filter((w) => w > 0);
  if (columns.length === 0) return;
  const gap = parseFloat(style.columnGap) || 0;
  const width = (span) => columns.slice(0, span).reduce((sum, w) => sum + w, 0) + gap * (span - 1);
  const fields = [...form.children].map((node) => {
    const whole = node.classList.contains('wide') || node.classList.contains('checks');
    const select = node.querySelector('select');
    const needs = select ? selectNeeds(select) : null;
    let span = whole ? columns.length : 1;
    while (needs && span < columns.length && width(span) < needs.text + needs.edges) span += 1;
    return { node, whole, select, needs, span };
  });
  for (const row of gridRows(fields, columns.length)) fillRow(row, columns.length);
  for (const { node, whole, select, needs, span } of fields) {
    const spanned = span > 1 && !whole ? `span ${span}` : '';
    if (node.style.gridColumn !== spanned) node.style.gridColumn = spanned;
    if (!select) continue;
    const room = whole && style.width !== 'auto' ? parseFloat(style.width) : width(span);
    const { text, edges, fontSize } = needs;
    const size = text + edges > room ? `${Math.max(12, Math.floor((fontSize * (room - edges)) / text))}px` : '';
    if (select.style.fontSize !== size) select.style.fontSize = size;
  }
}

/**
 * The rows for the fields, in order: a field that takes a whole row has it to
 * itself; the others break into rows that leave the least room empty, counted
 * per row and squared, so that two rows each a little short win over a full
 * row and a lone field (the rows are widened to the full width afterwards).
 * @template {{whole: boolean, span: number}} T
 * @param {T[]} fields
 * @param {number} columns
 * @returns {T[][]}
 */
export function gridRows(fields, columns) {
  const rows = [];
  let run = [];
  for (const field of fields) {
    if (!field.whole) {
      run.push(field);
      continue;
    }
    rows.push(...evenRows(run, columns), [field]);
    run = [];
  }
  return [...rows, ...evenRows(run, columns)];
}

function evenRows(fields, columns) {
  // cost[i]: the least empty room of the rows of fields i.., and where the first of them ends
  const cost = fields.map(() => Infinity).concat(0);
  const end = [];
  for (let i = fields.length - 1; i >= 0; i--) {
    let used = 0;
    for (let j = i; j < fields.length; j++) {
      used += Math.min(fields[j].span, columns);
      if (used > columns) break;
      const total = (columns - used) ** 2 + cost[j + 1];
      if (total <= cost[i]) [cost[i], end[i]] = [total, j + 1]; // on a tie, the fuller first row
    }
  }
  const rows = [];
  for (let i = 0; i < fields.length; i = end[i]) rows.push(fields.slice(i, end[i]));
  return rows;
}

/**
 * Widens the fields of a row until it fills all columns: one column at a time
 * to the narrowest field, a select before other fields, the last before
 * earlier ones.
 * @param {Array<{select?: unknown, span: number}>} row
 * @param {number} columns
 */
export function fillRow(row, columns) {
  let free = columns - row.reduce((sum, field) => sum + field.span, 0);
  for (; free > 0; free -= 1) {
    let pick = row[0];
    for (const field of row.slice(1)) {
      if (field.span < pick.span || (field.span === pick.span && (Boolean(field.select) || !pick.select))) pick = field;
    }
    pick.span += 1;
  }
}

// What a select needs to show its longest option whole: the text's width in
// the field's own font, and the select's padding and borders.
function selectNeeds(select) {
  const probe = el('span', { class: 'measure' });
  select.parentNode.append(probe);
  let text = 0;
  for (const option of select.options) {
    probe.textContent = option.text;
    text = Math.max(text, probe.getBoundingClientRect().width);
  }
  const fontSize = parseFloat(getComputedStyle(probe).fontSize) || 15;
  probe.remove();
  const style = getComputedStyle(select);
  const edges = ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth']
    .reduce((sum, name) => sum + (parseFloat(style[name]) || 0), 0);
  return { text: Math.ceil(text) + 2, edges, fontSize };
}

const textOf = (value) => (value === undefined || value === null ? '' : String(value));

function fieldControl(target, field, changed) {
  const { k } = field;
  switch (field.type) {
    case 'select': {
      const options = field.options ?? [];
      const numeric = options.length > 0 && typeof options[0][0] === 'number';
      const current = textOf(target[k]);
      const select = el('select', null, options.map(([value, label]) =>
        el('option', { value: String(value), selected: String(value) === current }, label)));
      select.addEventListener('change', () => changed(k, numeric ? Number(select.value) : select.value));
      return select;
    }
    case 'number': {
      const input = el('input', {
        type: 'number', min: textOf(field.min), max: textOf(field.max), inputMode: 'numeric',
        value: textOf(target[k]),
      });
      input.addEventListener('change', () => {
        const n = clampNumber(input.value, field.min, field.max);
        input.value = String(n);
        changed(k, n);
      });
      return input;
    }
    case 'textarea': {
      const area = el('textarea', { rows: 3, placeholder: field.ph ?? '', value: textOf(target[k]) });
      area.addEventListener('input', () => changed(k, area.value));
      return area;
    }
    default: {
      const input = el('input', {
        type: 'text', placeholder: field.ph ?? '', value: textOf(target[k]), autocomplete: 'off', autocapitalize: 'off',
      });
      input.spellcheck = false; // a false attribute would be skipped by `el`
      input.addEventListener('input', () => changed(k, input.value));
      return input;
    }
  }
}

/**
 * A number field's entry as the number to keep: an empty or non-numeric
 * entry takes `min`, anything else is clamped to [min, max] and not rounded.
 * @param {string} entry
 * @param {number} [min]
 * @param {number} [max]
 * @returns {number}
 */
export function clampNumber(entry, min, max) {
  const lo = typeof min === 'number' ? min : -Infinity;
  const hi = typeof max === 'number' ? max : Infinity;
  const text = String(entry ?? '').trim();
  let n = text === '' ? Number.NaN : Number(text);
  if (Number.isNaN(n)) n = Number.isFinite(lo) ? lo : 0;
  return Math.min(hi, Math.max(lo, n));
}

/**
 * Lets a text area grow with its text from its `rows` up, so that it shows
 * every line whole and never scrolls, while the user types and when its width
 * changes (a narrower window wraps the text onto more lines).
 * @param {HTMLTextAreaElement} area
 */
export function growWithText(area) {
  const fit = () => {
    area.style.height = '';
    const style = getComputedStyle(area);
    const px = (name) => parseFloat(style[name]) || 0;
    const line = px('lineHeight');
    if (line <= 0) return; // "normal": no line height to count in
    const padding = px('paddingTop') + px('paddingBottom');
    const lines = Math.max(area.rows, Math.round((area.scrollHeight - padding) / line));
    area.style.height = `${lines * line + padding + px('borderTopWidth') + px('borderBottomWidth')}px`;
  };
  area.addEventListener('input', fit);
  whenResized(area, fit);
}

/** The check box `filter` of the generator views. */
export function filterField() {
  return { k: 'filter', type: 'check', label: msg('filterRude') };
}

/** The check box `no_repeat` of the generator views. */
export function noRepeatField() {
  return { k: 'no_repeat', type: 'check', label: msg('noRepeat') };
}

/**
 * The select `script` of the generator views.
 * @param {boolean} [withNoCyr] offer the `no_cyr` choice (default true)
 */
export function scriptField(withNoCyr = true) {
  const options = [['any', msg('sc_any')]];
  if (withNoCyr) options.push(['no_cyr', msg('sc_no_cyr')]);
  options.push(['cyr_look', msg('sc_cyr_look')]);
  return { k: 'script', type: 'select', label: msg('scriptLabel'), options };
}

/**
 * The hint under a script choice, with an optional extra text; the empty
 * text when there is nothing to say.
 * @param {string} script
 * @param {string} [extra]
 * @returns {HTMLParagraphElement | string}
 */
export function scriptHint(script, extra = '') {
  const known = script === 'no_cyr' || script === 'cyr_look';
  if (!known && !extra) return '';
  const parts = [];
  if (known) parts.push(msg(`hint_${script}`));
  if (extra) parts.push(extra);
  return el('p', { class: 'muted small hint' }, parts.join(' '));
}

// ---------------------------------------------------------------- strength

/**
 * The strength level of an entropy: below 20 bits 0, below 40 1, below 53 2,
 * below 66 3, else 4.
 * @param {number} bits
 * @returns {0|1|2|3|4}
 */
export function strengthLevel(bits) {
  const i = STRENGTH_THRESHOLDS.findIndex((limit) => bits < limit);
  return /** @type {0|1|2|3|4} */ (i === -1 ? 4 : i);
}

/** A coloured badge with the level's word and the rounded bits. */
export function strengthBadge(bits) {
  const level = strengthLevel(bits);
  const rounded = Math.round(bits);
  return el('span', { class: `strength s${level}`, title: `${rounded} bit` }, `${msg(`lvl${level}`)} · ${rounded} bit`);
}

// ---------------------------------------------------------------- NATO line and links

/**
 * The text spelled in the NATO alphabet, one span per spelled character.
 * @param {string} text
 */
export function natoLine(text) {
  const items = JSON.parse(core.nato_spell(text));
  return el('div', { class: 'nato-line' },
    items.map((item) => el('span', { class: `nato ${item.kind}` }, item.word)));
}

/**
 * Opens an address in the default browser.
 * @param {string} address
 * @returns {Promise<void>}
 */
export function openLink(address) {
  return Promise.resolve()
    .then(() => openUrl(address))
    .catch((err) => console.error('open failed', err));
}

/**
 * The Domains and Google buttons for a generated name.
 * @param {string} name
 * @returns {HTMLButtonElement[]}
 */
export function linkButtons(name) {
  const domains = `${MAKER_SITE}/generator/domains/#q=${encodeURIComponent(name)}&lang=${record.settings.lang}`;
  const search = `${SEARCH_SITE}/search?q=${encodeURIComponent(`"${name}"`)}`;
  return [
    el('button', { type: 'button', class: 'small', title: msg('domainsHint'), onclick: () => openLink(domains) },
      `🌐 ${msg('domains')}`),
    el('button', { type: 'button', class: 'small', title: msg('googleHint'), onclick: () => openLink(search) },
      'Google'),
  ];
}

// ---------------------------------------------------------------- results

/**
 * @typedef {{value: string, bits?: number, note?: string}} ResultItem
 */

/**
 * Result items from a list of texts: `bits` from the same place of `bits`,
 * `note` the value read as Cyrillic when `readAsCyr` is on.
 * @param {string[]} values
 * @param {boolean} [readAsCyr]
 * @param {number[]} [bits]
 * @returns {ResultItem[]}
 */
export function toItems(values, readAsCyr = false, bits = undefined) {
  return values.map((value, i) => {
    const item = { value };
    if (bits) item.bits = bits[i];
    if (readAsCyr) item.note = core.read_as_cyrillic(value);
    return item;
  });
}

/**
 * A two-column grid of chips that copy their value.
 * @param {ResultItem[]} items
 * @param {string} [links] `google` (default) for the Google button only, anything else for both link buttons
 */
export function chipGrid(items, links = 'google') {
  const grid = el('div', { class: 'chip-grid' }, items.map((item) => chip(item, links)));
  whenResized(grid, () => grid.classList.toggle('stacked', [...grid.children].some(crowded)));
  return grid;
}

// Whether a chip's name and buttons do not fit on one line (measured from
// the parts' own widths, so that it answers the same in either layout). A
// chip that fits within a pixel counts as crowded: the engine lays out in
// fractions of a pixel that these sums may round the other way, and a chip
// whose buttons wrapped on their own in a grid that did not stack would
// stand out from its neighbours.
function crowded(chip) {
  const links = chip.querySelector('.chip-links');
  if (!links) return false;
  const style = getComputedStyle(chip);
  const gap = parseFloat(style.columnGap) || 0;
  const room = chip.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
  const widths = [...chip.children].filter((part) => part !== links).map((part) => part.getBoundingClientRect().width);
  const buttons = [...links.children].map((button) => button.getBoundingClientRect().width);
  const linksGap = parseFloat(getComputedStyle(links).columnGap) || 0;
  widths.push(buttons.reduce((sum, w) => sum + w, 0) + linksGap * Math.max(0, buttons.length - 1));
  return widths.reduce((sum, w) => sum + w, 0) + gap * (widths.length - 1) > room - 1;
}

function chip(item, links) {
  const buttons = linkButtons(item.value);
  const shown = links === 'google' ? [buttons[1]] : buttons;
  for (const button of shown) {
    button.className = 'mini';
    button.addEventListener('click', (event) => event.stopPropagation());
  }
  let timer = null;
  const copy = () => {
    copyText(item.value);
    node.classList.add('copied');
    clearTimeout(timer);
    timer = setTimeout(() => node.classList.remove('copied'), CHIP_COPIED_MS);
  };
  const node = el('div', {
    class: 'chip', role: 'button', tabindex: 0, title: msg('clickCopy'),
    onclick: copy,
    onkeydown: (event) => {
      if (event.target !== node || (event.key !== 'Enter' && event.key !== ' ')) return;
      event.preventDefault();
      copy();
    },
  },
  el('span', { class: 'chip-value' }, item.value),
  item.note ? el('span', { class: 'note', title: msg('readsAsCyr') }, item.note) : null,
  shown.length > 0 ? el('span', { class: 'chip-links' }, shown) : null);
  return node;
}

/**
 * A column of result cards with copy buttons, the strength of passwords and,
 * on request, a NATO spelling.
 * @param {ResultItem[]} items
 * @param {boolean} [nato] offer the NATO button
 * @param {(value: string) => void} [onPick] a click on a value passes it here instead of copying it
 */
export function resultList(items, nato = false, onPick = undefined) {
  const list = el('div', { class: 'results' }, items.map((item) => resultCard(item, nato, onPick)));
  if (items.length >= 2) list.append(copyAllRow(items.map((item) => item.value)));
  return list;
}

/**
 * A right-aligned row with the button `copyAll`, which copies the values
 * joined by line feeds, in the order given.
 * @param {string[]} values
 */
export function copyAllRow(values) {
  const text = values.join('\n');
  return el('div', { class: 'row end' },
    el('button', { type: 'button', class: 'ghost copy-all', onclick: () => copyText(text) }, msg('copyAll')));
}

function resultCard(item, nato, onPick) {
  const hasBits = typeof item.bits === 'number';
  const card = el('div', { class: 'result' });
  let spelled = null;
  const toggleNato = () => {
    if (spelled) {
      spelled.remove();
      spelled = null;
    } else {
      spelled = natoLine(item.value);
      card.append(spelled);
    }
  };
  const toCheck = () => {
    setPendingCheck(item.value);
    record.settings.tab = 'check';
    scheduleSave();
    shell.render();
  };
  card.append(el('div', { class: 'result-top' },
    el('div', { class: 'result-main' },
      el('code', {
        class: 'value', title: msg(onPick ? 'clickPick' : 'clickCopy'),
        onclick: () => (onPick ? onPick(item.value) : copyText(item.value)),
      }, item.value),
      hasBits ? strengthBadge(item.bits) : null,
      item.note ? el('span', { class: 'reads-as', title: msg('readsAsCyr') }, `${msg('cyrShort')}: ${item.note}`) : null),
    el('div', { class: 'result-actions' },
      nato ? el('button', { type: 'button', class: 'ghost', title: msg('natoSpell'), onclick: toggleNato }, 'NATO') : null,
      hasBits ? el('button', { type: 'button', class: 'ghost', title: msg('tab_check'), onclick: toCheck }, '🛡') : null,
      el('button', { type: 'button', class: 'ghost', onclick: () => copyText(item.value) }, msg('copy')))));
  return card;
}

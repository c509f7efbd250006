// The data record: everything the page keeps between runs, as one JSON value.
// It is normalised from whatever was stored or imported, kept in the host's
// store file "qim.json" under the key `data` with a 300 ms save delay, and
// exported to or imported from a JSON file the user picks.

import { detectLanguage, msg, setLanguage } from './messages.js';
import { load as loadStore } from './host/store.js';
import { open as openDialog, save as saveDialog } from './host/dialog.js';
import { readTextFile, writeTextFile } from './host/fs.js';
import { record, setRecord, shell } from './state.js';

const STORE_FILE = 'qim.json';
const STORE_KEY = 'data';
const LOCAL_STORAGE_KEY = 'qim-generator';
const SAVE_DELAY_MS = 300;
const JSON_FILTER = Object.freeze({ name: 'JSON', extensions: ['json'] });

/**
 * @typedef {{id: string, ts: number, type: string, values: string[], note?: string}} HistoryEntry
 * @typedef {{id: string, title: string, added: number, upd: number, [field: string]: unknown}} WatchEntry
 * @typedef {{gens: Record<string, number>, items: Record<string, number>, since: number}} Stats
 * @typedef {{lang: string, theme: string, tab: string, historyLimit: number, savePasswords: boolean,
 *   lastBackup?: number, forms: Record<string, Record<string, unknown>>, stats: Stats,
 *   [field: string]: unknown}} Settings
 * @typedef {{v: 1, settings: Settings, history: HistoryEntry[], watch: WatchEntry[]}} DataRecord
 */

// ---------------------------------------------------------------- fresh values

/** @returns {Record<string, Record<string, unknown>>} the eleven form records with their defaults */
export function defaultForms() {
  return {
    nick: { mode: 'words', words: '', count: 24, digits: false, leet: false, email: false, mix_words: true, filter: true },
    brand: {
      keywords: '', style: 'mixed', count: 12, max_length: 0, script: 'any', no_repeat: false, words: 1,
      lang: 'en', joined: false, filter: true,
    },
    word: {
      length: 6, count: 10, charset: 'letters', custom: '', pronounceable: true, case: 'capital', script: 'any',
      no_repeat: false, filter: true,
    },
    nato: {
      text: '', length: 8, count: 10, countV: 2, pronounceable: false, upper: true, lower: false, digits: true,
      symbols: false, symbol_set: '', exclude_ambiguous: true, script: 'any', no_repeat: false,
    },
    morse: { text: '', mode: 'auto', alphabet: 'latin', wpm: 15, tone: 600 },
    pass: {
      mode: 'readable', count: 8, length: 16, lower: true, upper: true, digits: true, symbols: true, symbol_set: '',
      extra: '', exclude_ambiguous: true, words: 2, add_symbol: true, digit_count: 2, script: 'any', no_repeat: false,
    },
    wallet: { kind: 'mnemonic', words: 12 },
    ref: { alphabet: 'latin' },
    qr: {
      kind: 'text', text: '', ssid: '', sec: 'WPA', hidden: false, name: '', phone: '', email: '', org: '', url: '',
      level: 'M', fg: '#000000', bg: '#ffffff',
    },
    rand: {
      mode: 'number', min: 1, max: 100, count: 1, unique: true, sorted: false, dice: 2, sides: 6, coins: 1, list: '',
      pick: 1, teams: 2,
    },
    watch: { filter: 'want', sort: 'new' },
  };
}

/** @returns {Stats} empty counters, counting from now */
export function freshStats() {
  return { gens: {}, items: {}, since: Date.now() };
}

/** @returns {DataRecord} a record with every default; the language from the system locale */
export function freshRecord() {
  return {
    v: 1,
    settings: {
      lang: detectLanguage(),
      theme: 'auto',
      tab: 'nick',
      historyLimit: 500,
      savePasswords: true,
      forms: defaultForms(),
      stats: freshStats(),
    },
    history: [],
    watch: [],
  };
}

// ---------------------------------------------------------------- normalising

/** @returns {value is Record<string, any>} whether `value` is a plain JSON object (not a list) */
function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** Reads a stored value as a number; anything that cannot be read gives NaN. */
function asNumber(value) {
  try {
    return Number(value);
  } catch {
    return Number.NaN; // a value whose conversion throws (a symbol, a hostile valueOf)
  }
}

/** A stored time stamp, or `fallback` when it reads as 0 or as no number. */
function timeOr(value, fallback) {
  const n = asNumber(value);
  return Number.isFinite(n) && n !== 0 ? n : fallback;
}

const isNonEmptyText = (value) => typeof value === 'string' && value !== '';

function normalizeForms(stored) {
  const forms = defaultForms();
  const source = isObject(stored) ? stored : {};
  for (const key of Object.keys(forms)) {
    if (isObject(source[key])) forms[key] = { ...forms[key], ...source[key] };
  }

  // Older nickname layout: one text per field (name, surname, city …) instead of `words`.
  const storedNick = source.nick;
  const nick = forms.nick;
  if (isObject(storedNick) && Object.hasOwn(storedNick, 'fields') && isObject(storedNick.fields)
      && (nick.words === '' || nick.words == null)) {
    nick.words = Object.values(storedNick.fields)
      .filter((text) => typeof text === 'string' && text.trim() !== '')
      .join(', ');
  }
  delete nick.fields;
  delete nick.style;

  // A NATO form of an older layout had another `count` default.
  if (isObject(source.nato) && source.nato.countV !== 2) {
    forms.nato.count = 10;
    forms.nato.countV = 2;
  }
  return forms;
}

function normalizeStats(stored, now) {
  if (!isObject(stored)) return { gens: {}, items: {}, since: now };
  return {
    gens: isObject(stored.gens) ? { ...stored.gens } : {},
    items: isObject(stored.items) ? { ...stored.items } : {},
    since: timeOr(stored.since, now),
  };
}

function normalizeHistory(stored) {
  if (!Array.isArray(stored)) return [];
  return stored.filter((entry) => isObject(entry) && isNonEmptyText(entry.id) && Array.isArray(entry.values));
}

function normalizeWatch(stored, now) {
  if (!Array.isArray(stored)) return [];
  return stored
    .filter((entry) => isObject(entry) && isNonEmptyText(entry.id)
      && typeof entry.title === 'string' && entry.title.trim() !== '')
    .map((entry) => {
      let upd = asNumber(entry.upd);
      if (Number.isNaN(upd)) upd = asNumber(entry.added);
      if (Number.isNaN(upd)) upd = 0;
      return { ...entry, added: timeOr(entry.added, now), upd };
    });
}

/**
 * Makes a valid data record of any value. Anything that is not an object gives
 * a fresh record; stored settings fields are kept as they are, forms are laid
 * over their defaults (with the migrations of older layouts), and history and
 * watch entries without their required fields are dropped. Never throws.
 * @param {unknown} value
 * @returns {DataRecord}
 */
export function normalizeRecord(value) {
  if (!isObject(value)) return freshRecord();
  const now = Date.now();
  const stored = isObject(value.settings) ? value.settings : {};
  const fresh = freshRecord();
  return {
    v: 1,
    settings: {
      ...fresh.settings,
      ...stored,
      forms: normalizeForms(stored.forms),
      stats: normalizeStats(stored.stats, now),
    },
    history: normalizeHistory(value.history),
    watch: normalizeWatch(value.watch, now),
  };
}

// ---------------------------------------------------------------- live record

// The live record starts fresh; the start replaces it with the stored one.
if (record === null) setRecord(freshRecord());

// ---------------------------------------------------------------- persistence

/** @type {import('./host/store.js').Store | null} handle of "qim.json", kept for the page's lifetime */
let store = null;

/**
 * Opens the store and answers the normalised record it holds (a fresh record
 * when it holds none). Never fails: a store error is logged and gives a fresh
 * record; a handle already obtained is kept for saving.
 * @returns {Promise<DataRecord>}
 */
export async function loadRecord() {
  try {
    store = await loadStore(STORE_FILE, { autoSave: false, defaults: {} });
    const data = await store.get(STORE_KEY);
    return normalizeRecord(data);
  } catch (err) {
    console.error('load failed', err);
    return freshRecord();
  }
}

/**
 * Writes the whole record to the store (`set`, then `save`). Without a store
 * handle it goes to the web view's local storage instead, which the desktop
 * start never reads. Never fails: errors are logged.
 * @param {DataRecord} rec
 * @returns {Promise<void>}
 */
export async function saveRecord(rec) {
  try {
    if (store) {
      await store.set(STORE_KEY, rec);
      await store.save();
    } else {
      globalThis.localStorage.setItem(LOCAL_STORAGE_KEY, JSON.stringify(rec));
    }
  } catch (err) {
    console.error('save failed', err);
  }
}

// ---------------------------------------------------------------- secrets

// Secrets (the sign-in's refresh token) live in the same store file under
// "secret:" names, beside the record and never inside it: the record, the
// export file and the backup never carry them.
const SECRET_PREFIX = 'secret:';

/**
 * The store's value under "secret:" + name; nothing when it is absent or the
 * store could not be opened.
 * @param {string} name
 * @returns {Promise<unknown>}
 */
export async function getSecret(name) {
  if (!store) return undefined;
  try {
    return await store.get(SECRET_PREFIX + name);
  } catch (err) {
    console.error('secret read failed', failureMessage(err));
    return undefined;
  }
}

/**
 * Sets "secret:" + name to `value`, or deletes it when `value` is nothing;
 * then saves the store file. Without a store handle it does nothing. A store
 * error is logged (by its message only) and not passed on: the secret then
 * lasts as long as the page.
 * @param {string} name
 * @param {unknown} value
 * @returns {Promise<void>}
 */
export async function setSecret(name, value) {
  if (!store) return;
  try {
    if (value === undefined || value === null) await store.delete(SECRET_PREFIX + name);
    else await store.set(SECRET_PREFIX + name, value);
    await store.save();
  } catch (err) {
    console.error('secret save failed', failureMessage(err));
  }
}

function failureMessage(err) {
  return err instanceof Error ? err.message : String(err);
}

/** @type {DataRecord | null} */
let pendingSave = null;
/** @type {ReturnType<typeof setTimeout> | null} */
let saveTimer = null;

/**
 * Saves `rec` 300 ms after the last call. There is one pending slot, and it
 * holds the record itself, not a copy: what is written is the record as it
 * stands when the timer fires.
 * @param {DataRecord} [rec] the live record unless given
 */
export function scheduleSave(rec = record) {
  pendingSave = rec;
  if (saveTimer !== null) clearTimeout(saveTimer);
  saveTimer = setTimeout(() => {
    saveTimer = null;
    sendPending();
  }, SAVE_DELAY_MS);
}

/** @type {Promise<void>} the last save sent */
let lastSave = Promise.resolve();

/**
 * Sends a pending save at once (the page calls this when it is hidden,
 * unloaded or its window is closing).
 * @returns {Promise<void>} settles when the last save sent has reached the store
 */
export function flushSave() {
  if (saveTimer !== null) {
    clearTimeout(saveTimer);
    saveTimer = null;
  }
  return sendPending();
}

function sendPending() {
  if (pendingSave === null) return lastSave;
  const rec = pendingSave;
  pendingSave = null;
  // Not awaited by the timer: the last save to reach the store wins, and each carries the whole record.
  lastSave = saveRecord(rec);
  return lastSave;
}

// ---------------------------------------------------------------- export and import

/**
 * The export file's name, from the UTC date: qim-generator-YYYY-MM-DD.json.
 * @param {Date} [date]
 */
export function exportFileName(date = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  const day = `${date.getUTCFullYear()}-${pad(date.getUTCMonth() + 1)}-${pad(date.getUTCDate())}`;
  return `qim-generator-${day}.json`;
}

/**
 * Writes the live record, indented by two spaces, to a file the user picks,
 * then shows the toast `saved`. A cancelled dialog does nothing; dialog and
 * write errors reach the caller.
 * @returns {Promise<void>}
 */
export async function exportRecord() {
  const text = JSON.stringify(record, null, 2);
  const path = await saveDialog({ defaultPath: exportFileName(), filters: [JSON_FILTER] });
  if (!path) return;
  await writeTextFile(path, text);
  shell.toast(msg('saved'));
}

/**
 * Reads a JSON file the user picks and merges it into the live record with
 * `mergeImport`. A cancelled dialog does nothing; dialog, read and parse
 * errors reach the caller, and the live record is then unchanged.
 * @returns {Promise<void>}
 */
export async function importRecord() {
  const picked = await openDialog({ multiple: false, filters: [JSON_FILTER] });
  const path = Array.isArray(picked) ? picked[0] : picked;
  if (!path) return;
  const text = await readTextFile(path);
  mergeImport(JSON.parse(text));
}

/**
 * Cuts a newest-first history to the newest `limit` entries, but never below
 * `floor`. A limit that is not a number nor a numeric text (an object, null,
 * "abc", a negative number) leaves the list whole: a damaged setting must not
 * empty the history.
 * @param {HistoryEntry[]} history
 * @param {unknown} limit
 * @param {number} [floor]
 * @returns {HistoryEntry[]}
 */
export function limitHistory(history, limit, floor = 0) {
  let n = Number.NaN;
  if (typeof limit === 'number') n = limit;
  else if (typeof limit === 'string' && limit.trim() !== '') n = Number(limit);
  if (Number.isNaN(n) || n < 0) return history;
  const keep = Math.max(floor, Math.floor(n));
  return history.length > keep ? history.slice(0, keep) : history;
}

const timeOf = (entry) => {
  const t = asNumber(entry.ts);
  return Number.isFinite(t) ? t : 0;
};

/**
 * Replaces the live record by the normalised `value`, keeping the live history
 * and watch list merged with the imported ones; then saves, switches the
 * language and theme, renders and shows the toast `restored`.
 * @param {unknown} value
 */
export function mergeImport(value) {
  const next = normalizeRecord(value);
  const live = record;

  // History: live entries, then imported ones with new ids; newest first,
  // equal times keeping that order.
  const ids = new Set(live.history.map((entry) => entry.id));
  const history = live.history.slice();
  for (const entry of next.history) {
    if (ids.has(entry.id)) continue;
    ids.add(entry.id);
    history.push(entry);
  }
  history.sort((a, b) => timeOf(b) - timeOf(a));

  // Watch: live entries by id (an imported one replaces it when changed later),
  // new ones after them in imported order.
  const watch = live.watch.slice();
  const at = new Map();
  watch.forEach((entry, i) => { if (!at.has(entry.id)) at.set(entry.id, i); });
  for (const entry of next.watch) {
    const i = at.get(entry.id);
    if (i === undefined) {
      at.set(entry.id, watch.length);
      watch.push(entry);
    } else if (entry.upd > watch[i].upd) {
      watch[i] = entry;
    }
  }

  setRecord({ ...next, history: limitHistory(history, next.settings.historyLimit), watch });
  scheduleSave(record);
  setLanguage(record.settings.lang);
  shell.applyTheme();
  shell.render();
  shell.toast(msg('restored'));
}

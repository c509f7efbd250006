// Message lookup: the three message tables, the active language, plural rules
// and the crack-time text of the Check view. Views never hold sentences of their
// own; they ask `msg` for the text of a key in the active language.

import en from './messages/en.js';
import ru from './messages/ru.js';
import uk from './messages/uk.js';

/** The message tables by language code; `en` is the reference. */
export const tables = Object.freeze({ uk, ru, en });

/** Language names as the Settings view offers them, in this order. */
export const languageNames = Object.freeze({ uk: 'Українська', ru: 'Русский', en: 'English' });

let activeCode = 'en';
let activeTable = en;

const hasOwn = (obj, key) => Object.prototype.hasOwnProperty.call(obj, key);

/**
 * The text of `key` in the active language; the English text when that table
 * lacks the key; the key itself when English lacks it too.
 * @param {string} key
 * @returns {string}
 */
export function msg(key) {
  if (hasOwn(activeTable, key)) return activeTable[key];
  if (hasOwn(en, key)) return en[key];
  return String(key);
}

/**
 * Makes the table of `code` active; any code without a table (`de`, empty,
 * not a text) makes English active. The record's `lang` is left alone.
 * @param {unknown} code
 */
export function setLanguage(code) {
  if (typeof code === 'string' && hasOwn(tables, code)) {
    activeCode = code;
    activeTable = tables[code];
  } else {
    activeCode = 'en';
    activeTable = en;
  }
}

/** @returns {'uk'|'ru'|'en'} the active language code */
export function activeLanguage() {
  return /** @type {'uk'|'ru'|'en'} */ (activeCode);
}

/**
 * The language a fresh record starts with, from the browser's language text:
 * uk… gives `uk`; ru…, be… and kk… give `ru`; anything else (or none) `en`.
 * @returns {'uk'|'ru'|'en'}
 */
export function detectLanguage() {
  const nav = globalThis.navigator;
  const raw = nav && typeof nav.language === 'string' && nav.language ? nav.language : 'en';
  const text = raw.toLowerCase();
  if (text.startsWith('uk')) return 'uk';
  if (text.startsWith('ru') || text.startsWith('be') || text.startsWith('kk')) return 'ru';
  return 'en';
}

// Unit words: English (one, other); Russian and Ukrainian (one, few, many).
const unitWords = {
  en: {
    century: ['century', 'centuries'],
    year: ['year', 'years'],
    month: ['month', 'months'],
    day: ['day', 'days'],
    hour: ['hour', 'hours'],
    minute: ['minute', 'minutes'],
    second: ['second', 'seconds'],
  },
  ru: {
    century: ['век', 'века', 'веков'],
    year: ['год', 'года', 'лет'],
    month: ['месяц', 'месяца', 'месяцев'],
    day: ['день', 'дня', 'дней'],
    hour: ['час', 'часа', 'часов'],
    minute: ['минута', 'минуты', 'минут'],
    second: ['секунда', 'секунды', 'секунд'],
  },
  uk: {
    century: ['століття', 'століття', 'століть'],
    year: ['рік', 'роки', 'років'],
    month: ['місяць', 'місяці', 'місяців'],
    day: ['день', 'дні', 'днів'],
    hour: ['година', 'години', 'годин'],
    minute: ['хвилина', 'хвилини', 'хвилин'],
    second: ['секунда', 'секунди', 'секунд'],
  },
};

// Seconds per unit, largest first: the order in which a duration picks its unit.
const unitSeconds = [
  ['century', 3155760000],
  ['year', 31557600],
  ['month', 2629800],
  ['day', 86400],
  ['hour', 3600],
  ['minute', 60],
  ['second', 1],
];

const SECONDS_PER_YEAR = 31557600;

const numberLocales = { uk: 'uk-UA', ru: 'ru-RU', en: 'en-GB' };

/**
 * The unit word of the active language for `count`.
 * @param {number} count
 * @param {'century'|'year'|'month'|'day'|'hour'|'minute'|'second'} unit
 * @returns {string} the word; the unit name itself for an unknown unit
 */
export function plural(count, unit) {
  const words = unitWords[activeCode];
  if (!hasOwn(words, unit)) return String(unit);
  const forms = words[unit];
  if (activeCode === 'en') return count === 1 ? forms[0] : forms[1];
  const r = count % 10;
  const h = count % 100;
  if (r === 1 && h !== 11) return forms[0];
  if (r >= 2 && r <= 4 && (h < 12 || h > 14)) return forms[1];
  return forms[2];
}

/**
 * The text of a crack time: "∞" for anything that is not a finite number (the
 * core writes times too large for a number as null), the message `instant`
 * below one second, "≈10^N years" from a million years on, otherwise the count
 * of the largest unit reached, rounded, in the active language's number format.
 * @param {unknown} seconds
 * @returns {string}
 */
export function formatDuration(seconds) {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds)) return '∞';
  if (seconds < 1) return msg('instant');
  const years = seconds / SECONDS_PER_YEAR;
  if (years >= 1e6) return '≈10^' + Math.floor(Math.log10(years)) + ' ' + plural(5, 'year');
  const [unit, length] = unitSeconds.find(([, len]) => seconds >= len);
  const count = Math.round(seconds / length);
  const text = new Intl.NumberFormat(numberLocales[activeCode]).format(count);
  return text + ' ' + plural(count, unit);
}

// The Names view: names for a company, project or app. Besides generating,
// it asks the core how many different names the current options allow and
// shows that 250 ms after the last change of the form.

import {
  addHistory, buildForm, chipGrid, copyAllRow, countGeneration, el, filterField, noRepeatField, primaryButton,
  scriptField, scriptHint, toItems,
} from '../kit.js';
import { msg } from '../messages.js';
import { core, record, results } from '../state.js';

/** The estimate is asked for this long after the view is drawn and after the last change. */
export const ESTIMATE_DELAY_MS = 250;

const NBSP = '\u00a0';
const KEYWORDS_PLACEHOLDER = 'coffee, cloud / кава';

/**
 * The form's `words` as a number: a number as it is, a numeric text read as
 * one, anything else (null, an empty text, an object) as no number at all.
 * @param {unknown} words
 */
export function wordCount(words) {
  if (typeof words === 'number') return words;
  if (typeof words === 'string' && words.trim() !== '') return Number(words);
  return Number.NaN;
}

// ---------------------------------------------------------------- estimate line

/**
 * @typedef {{count: number, distinct: number, exact: boolean, more: boolean}} BrandEstimate
 */

/**
 * The size word of an estimate: `few` below 50, `mid` from 50 to 300, `many` above.
 * @param {number} count
 * @returns {'few'|'mid'|'many'}
 */
export function estimateLevel(count) {
  if (count < 50) return 'few';
  if (count <= 300) return 'mid';
  return 'many';
}

/**
 * The number shown for an estimate: the count itself when it was counted
 * exactly or capped; otherwise rounded half up to two significant digits
 * (1234 -> 1200, 155 -> 160, 99 -> 99).
 * @param {BrandEstimate} estimate
 */
export function shownCount(estimate) {
  const { count } = estimate;
  if (estimate.exact || estimate.more) return count;
  const digits = String(Math.trunc(Math.abs(count))).length;
  const step = 10 ** Math.max(0, digits - 2);
  return Math.floor((count + step / 2) / step) * step;
}

/**
 * A whole number with a no-break space before every group of three digits
 * counted from the right (12000 -> "12 000").
 * @param {number} n
 */
export function groupDigits(n) {
  return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, NBSP);
}

/**
 * The estimate line's elements: "Variants: " with the prefixed number in bold,
 * the distinct part when there is one, the level word in its colour, and the
 * hint to add a word when blends of the keywords are still not many.
 * @param {BrandEstimate} estimate
 * @param {unknown} words the form's `words`
 * @returns {Array<Node|string>}
 */
export function estimateLine(estimate, words) {
  const prefix = estimate.more ? '> ' : estimate.exact ? '' : '≈ ';
  const level = estimateLevel(estimate.count);
  const parts = [`${msg('estVariants')}: `, el('b', null, prefix + groupDigits(shownCount(estimate)))];
  if (estimate.distinct) parts.push(` · ${msg('estDistinct')}: ${groupDigits(estimate.distinct)}`);
  parts.push(' · ', el('span', { class: `est-${level}` }, msg(`est_${level}`)));
  if (level !== 'many' && wordCount(words) === 0) parts.push(` — ${msg('estMore')}`);
  return parts;
}

// ---------------------------------------------------------------- history note

/**
 * The history note of a Generate: the keywords when there are any; else the
 * style's label for one-word names; else the label of the word count.
 * @param {Record<string, any>} form
 */
export function brandNote(form) {
  const keywords = form.keywords === undefined || form.keywords === null ? '' : String(form.keywords);
  if (keywords !== '') return keywords;
  if (wordCount(form.words) === 1) return msg(`brand_${form.style}`);
  return msg(`brandWords${form.words}`);
}

// ---------------------------------------------------------------- forms

function mainFields() {
  return [
    { k: 'keywords', type: 'text', label: msg('keywords'), ph: KEYWORDS_PLACEHOLDER, wide: true },
    {
      k: 'words', type: 'select', label: msg('brandWordsLabel'),
      options: [0, 1, 2, 3].map((n) => [n, msg(`brandWords${n}`)]),
    },
    { k: 'count', type: 'number', label: msg('count'), min: 1, max: 100 },
    { k: 'max_length', type: 'number', label: msg('maxLen'), min: 0, max: 40 },
  ];
}

/** The sub-form's fields, chosen by `words`: phrases, blends of the keywords, or one-word names. */
export function subFields(form) {
  const words = wordCount(form.words);
  if (words > 1) {
    const fields = [{
      k: 'lang', type: 'select', label: msg('wordsLang'),
      options: [['en', 'English'], ['uk', 'Українська'], ['ru', 'Русский']],
    }];
    if (form.lang === 'en') fields.push({ k: 'joined', type: 'check', label: msg('joinedWords') });
    return [...fields, noRepeatField(), filterField()];
  }
  if (words === 0) return [noRepeatField(), filterField()];
  return [
    {
      k: 'style', type: 'select', label: msg('style'),
      options: ['mixed', 'invented', 'compound', 'keyword'].map((s) => [s, msg(`brand_${s}`)]),
    },
    scriptField(false),
    noRepeatField(),
    filterField(),
  ];
}

/** Names from an older layout had a style `blend`: it is now the word count 0. */
function migrateBlendStyle(form) {
  if (form.style !== 'blend') return;
  form.style = 'mixed';
  form.words = 0;
}

// ---------------------------------------------------------------- view

function brandResults(names, form) {
  if (!names) return [el('p', { class: 'muted' }, msg('brandHelp'))];
  const readAsCyr = wordCount(form.words) === 1 && form.script === 'cyr_look';
  const nodes = [chipGrid(toItems(names, readAsCyr), 'both')];
  if (names.length > 1) nodes.push(copyAllRow(names));
  return nodes;
}

/** @returns {Array<Node>} the view's elements: lead, main form, sub-form, script hint, estimate, Generate row, result area */
export function brandView() {
  const form = record.settings.forms.brand;
  migrateBlendStyle(form);

  const estimate = el('p', { class: 'estimate', 'aria-live': 'polite' });
  let timer = null;
  const runEstimate = () => {
    timer = null;
    if (!estimate.isConnected) return; // this drawing was replaced
    let answer;
    try {
      answer = JSON.parse(core.estimate_brands(JSON.stringify(form)));
    } catch (err) {
      console.error('estimate failed', err); // the previous line stays
      return;
    }
    estimate.replaceChildren(...estimateLine(answer, form.words));
  };
  const restartEstimate = () => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(runEstimate, ESTIMATE_DELAY_MS);
  };

  const subForm = el('div', { class: 'sub-form' });
  const hint = el('div', { class: 'script-hint' });
  const redrawSub = () => {
    subForm.replaceChildren(buildForm(form, subFields(form), changed));
    const text = wordCount(form.words) === 1 ? scriptHint(form.script) : '';
    hint.replaceChildren(...(text ? [text] : []));
  };
  function changed() {
    redrawSub();
    restartEstimate();
  }
  redrawSub();
  const mainForm = buildForm(form, mainFields(), changed);

  const area = el('div', { class: 'result-area' }, brandResults(results.get('brand'), form));
  const generate = () => {
    const names = JSON.parse(core.gen_brands(JSON.stringify(form)));
    results.set('brand', names);
    countGeneration('brand', names.length);
    addHistory('brand', names, brandNote(form));
    area.replaceChildren(...brandResults(names, form));
  };

  restartEstimate();
  return [
    el('p', { class: 'lead' }, msg('brandLead')),
    mainForm,
    subForm,
    hint,
    estimate,
    el('div', { class: 'row' }, primaryButton(msg('generate'), generate)),
    area,
  ];
}

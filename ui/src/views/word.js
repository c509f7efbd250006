// The Words view: random words of a given length from letters, digits, the
// user's own characters, or real words written in letters that look Cyrillic.

import {
  addHistory, buildForm, countGeneration, el, filterField, noRepeatField, primaryButton, resultList, scriptField,
  scriptHint, toItems,
} from '../kit.js';
import { msg } from '../messages.js';
import { core, record, results } from '../state.js';

const CUSTOM_PLACEHOLDER = 'abcxyz0123';
const CHARSETS = ['letters', 'letters_digits', 'digits', 'custom', 'cyr_words'];
// Letter-case samples: the same in every language.
const CASES = [['capital', 'Capital'], ['lower', 'lower'], ['upper', 'UPPER'], ['mixed', 'MiXeD']];

/**
 * The history note of a Generate: the length, " · ", and the user's own
 * characters or the character set's label.
 * @param {Record<string, any>} form
 */
export function wordNote(form) {
  const set = form.charset === 'custom' ? String(form.custom ?? '') : msg(`cs_${form.charset}`);
  return `${form.length} · ${set}`;
}

/** Whether results are shown with their Cyrillic reading. */
export function wordReadsAsCyr(form) {
  return form.script === 'cyr_look' || form.charset === 'cyr_words';
}

function wordFields() {
  return [
    { k: 'length', type: 'number', label: msg('length'), min: 1, max: 64 },
    { k: 'count', type: 'number', label: msg('countWords'), min: 1, max: 100 },
    { k: 'charset', type: 'select', label: msg('charset'), options: CHARSETS.map((c) => [c, msg(`cs_${c}`)]) },
    { k: 'case', type: 'select', label: msg('case'), options: CASES },
    scriptField(true),
    { k: 'pronounceable', type: 'check', label: msg('pronounceable') },
    noRepeatField(),
    filterField(),
  ];
}

/**
 * The sub-area under the form: the field of the user's own characters while
 * that set is chosen; then the hint of look-alike words, or the script hint
 * (with a warning when readable words must also avoid Cyrillic twins).
 * @param {Record<string, any>} form
 * @returns {Node[]}
 */
export function wordSubArea(form) {
  const nodes = [];
  if (form.charset === 'custom') {
    nodes.push(buildForm(form, [{ k: 'custom', type: 'text', label: msg('customSet'), ph: CUSTOM_PLACEHOLDER, wide: true }]));
  }
  if (form.charset === 'cyr_words') {
    nodes.push(el('p', { class: 'muted small hint' }, msg('hint_cyr_words')));
  } else {
    const extra = form.script === 'no_cyr' && form.pronounceable ? msg('hint_no_cyr_pron') : '';
    const hint = scriptHint(form.script, extra);
    if (hint) nodes.push(hint);
  }
  return nodes;
}

function wordResults(words, form) {
  if (!words) return [];
  return [resultList(toItems(words, wordReadsAsCyr(form)), true)];
}

/** @returns {Array<Node>} the view's elements: lead, form, sub-area, Generate row, result area */
export function wordView() {
  const form = record.settings.forms.word;
  const sub = el('div', { class: 'sub-area' }, wordSubArea(form));
  const formNode = buildForm(form, wordFields(), () => sub.replaceChildren(...wordSubArea(form)));
  const area = el('div', { class: 'result-area' }, wordResults(results.get('word'), form));

  const generate = () => {
    const words = JSON.parse(core.gen_words(JSON.stringify(form)));
    results.set('word', words);
    countGeneration('word', words.length);
    addHistory('word', words, wordNote(form));
    area.replaceChildren(...wordResults(words, form));
  };

  return [
    el('p', { class: 'lead' }, msg('wordLead')),
    formNode,
    sub,
    el('div', { class: 'row' }, primaryButton(msg('generate'), generate)),
    area,
  ];
}

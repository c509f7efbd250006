// The Nicknames view: nicknames from the user's own words, or random ones in
// three styles. Values already shown for the same words (or the same random
// mode) are sent back as `exclude`, so a second press gives new ideas.

import {
  addHistory, buildForm, chipGrid, copyAllRow, countGeneration, el, filterField, primaryButton, toItems,
} from '../kit.js';
import { msg } from '../messages.js';
import { core, record, results } from '../state.js';

/** The order in which the result groups are drawn; groups not listed are not drawn. */
export const groupOrder = Object.freeze([
  'name', 'blend', 'combo', 'styled', 'anagram', 'anagram_combo', 'initials', 'classic', 'meme', 'hacker',
]);

/** Requests carry at most this many of the values already shown. */
export const EXCLUDE_LIMIT = 400;

const WORDS_PLACEHOLDER = 'Alex Carter, super, cube, sky';

/**
 * Every value shown since the key last changed, oldest first. The key is the
 * words text in words mode and "#" + mode in a random mode. The list is never
 * cut; requests carry only its tail.
 */
export class ExclusionMemory {
  key = '';
  /** @type {string[]} */
  values = [];

  /**
   * Switches to `key`: a key other than the current one starts an empty list.
   * @param {string} key
   */
  use(key) {
    if (key === this.key) return;
    this.key = key;
    this.values = [];
  }

  /** @returns {string[]} the last values shown, at most `EXCLUDE_LIMIT`, oldest first */
  recent() {
    return this.values.slice(-EXCLUDE_LIMIT);
  }

  /** @param {string[]} values shown now, in answer order */
  add(values) {
    for (const value of values) this.values.push(value);
  }
}

/** The page's one exclusion memory: kept while the page lives, never stored. */
export const exclusionMemory = new ExclusionMemory();

const textOf = (value) => (value === undefined || value === null ? '' : String(value));

/** Whether a stored `mode` names a random mode (anything but empty or `words`). */
export function isRandomMode(mode) {
  return mode !== undefined && mode !== null && mode !== '' && mode !== 'words';
}

/**
 * The exclusion memory's key for a form: "#" + mode in a random mode, else
 * the words text exactly as stored.
 * @param {Record<string, any>} form
 */
export function memoryKey(form) {
  return isRandomMode(form.mode) ? `#${form.mode}` : textOf(form.words);
}

/**
 * The core function and request for a form, with the values to exclude.
 * In words mode the request is the whole form record plus `parts` (the words
 * text as one element, unsplit) and `exclude`; in a random mode only `style`,
 * `count`, `filter` and `exclude`.
 * @param {Record<string, any>} form
 * @param {string[]} exclude
 * @returns {{fn: 'gen_random_nicks'|'gen_nicknames', request: Record<string, any>}}
 */
export function nickRequest(form, exclude) {
  if (isRandomMode(form.mode)) {
    return {
      fn: 'gen_random_nicks',
      request: { style: form.mode, count: form.count, filter: form.filter, exclude },
    };
  }
  return { fn: 'gen_nicknames', request: { ...form, parts: [textOf(form.words)], exclude } };
}

/**
 * The history note of a Generate: the mode's label in a random mode, the
 * words text in words mode.
 * @param {Record<string, any>} form
 */
export function nickNote(form) {
  return isRandomMode(form.mode) ? msg(`nm_${form.mode}`) : textOf(form.words);
}

/**
 * The result area's contents: per group of `groupOrder` a heading and a chip
 * grid with the Google button; then, for more than one item, Copy all in
 * answer order. Without results, the help paragraph.
 * @param {Array<{value: string, group: string}> | undefined} items
 * @returns {Node[]}
 */
export function nickResults(items) {
  if (!items) return [el('p', { class: 'muted' }, msg('nickHelp'))];
  const nodes = [];
  for (const group of groupOrder) {
    const values = items.filter((item) => item.group === group).map((item) => item.value);
    if (values.length === 0) continue;
    nodes.push(el('div', { class: 'group-title' }, `${msg(`ng_${group}`)} · ${values.length}`));
    nodes.push(chipGrid(toItems(values), 'google'));
  }
  if (items.length > 1) nodes.push(copyAllRow(items.map((item) => item.value)));
  return nodes;
}

function nickFields(form) {
  const mode = {
    k: 'mode', type: 'select', label: msg('nickMode'),
    options: ['words', 'classic', 'meme', 'hacker'].map((m) => [m, msg(`nm_${m}`)]),
  };
  const count = { k: 'count', type: 'number', label: msg('countWords'), min: 1, max: 100 };
  if (isRandomMode(form.mode)) return [mode, count, filterField()];
  return [
    mode,
    { k: 'words', type: 'text', label: msg('nickWords'), ph: WORDS_PLACEHOLDER, wide: true },
    count,
    { k: 'email', type: 'check', label: msg('emailStyle') },
    { k: 'digits', type: 'check', label: msg('addDigits') },
    { k: 'leet', type: 'check', label: msg('leet') },
    { k: 'mix_words', type: 'check', label: msg('mixWords') },
    filterField(),
  ];
}

const leadText = (form) => msg(isRandomMode(form.mode) ? `nmLead_${form.mode}` : 'nickLead');

/** @returns {Array<Node>} the view's elements: lead, form, Generate row, result area */
export function nickView() {
  const form = record.settings.forms.nick;
  let lead = el('p', { class: 'lead' }, leadText(form));
  let formMode = form.mode;
  let formNode = null;

  // A change of mode brings other fields and another lead; any other change
  // only stores its value, so the words box keeps the focus while typing.
  const buildNickForm = () => buildForm(form, nickFields(form), () => {
    if (form.mode === formMode) return;
    formMode = form.mode;
    const nextLead = el('p', { class: 'lead' }, leadText(form));
    const nextForm = buildNickForm();
    lead.replaceWith(nextLead);
    formNode.replaceWith(nextForm);
    lead = nextLead;
    formNode = nextForm;
  });
  formNode = buildNickForm();

  const area = el('div', { class: 'result-area' }, nickResults(results.get('nick')));

  const generate = () => {
    exclusionMemory.use(memoryKey(form));
    const { fn, request } = nickRequest(form, exclusionMemory.recent());
    const answer = JSON.parse(core[fn](JSON.stringify(request)));
    const items = fn === 'gen_random_nicks'
      ? answer.map((value) => ({ value, group: form.mode }))
      : answer;
    const values = items.map((item) => item.value);
    exclusionMemory.add(values);
    results.set('nick', items);
    countGeneration('nick', items.length);
    addHistory('nick', values, nickNote(form));
    area.replaceChildren(...nickResults(items));
  };

  return [lead, formNode, el('div', { class: 'row' }, primaryButton(msg('generate'), generate)), area];
}

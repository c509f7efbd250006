// The Passwords view: readable or random passwords with their strength. A
// generated password enters the history only while `savePasswords` is on.

import {
  addHistory, buildForm, countGeneration, el, noRepeatField, primaryButton, resultList, scriptField, scriptHint,
  toItems,
} from '../kit.js';
import { msg } from '../messages.js';
import { core, record, results } from '../state.js';

const SYMBOL_PLACEHOLDER = '!@#$%^&*-_=+?';
// Samples of the readable shapes: the same in every language.
const WORD_CHOICES = [[1, '1 · Dust'], [2, '2 · SilentDust'], [3, '3 · QuarterOfWood'], [4, '4']];
const DIGIT_CHOICES = [[0, '0'], [1, '1'], [2, '2 · 99'], [3, '3'], [4, '4 · 1999']];

/** Whether the form asks for random characters (the core reads any other mode as readable). */
const isRandom = (form) => form.mode === 'random';

/**
 * The history note of a Generate: the length in random mode, otherwise the
 * readable mode's label in the active language.
 * @param {Record<string, any>} form
 */
export function passNote(form) {
  return isRandom(form) ? String(form.length) : msg('pm_readable');
}

function mainFields() {
  return [
    { k: 'mode', type: 'select', label: msg('mode'), options: [['readable', msg('pm_readable')], ['random', msg('pm_random')]] },
    { k: 'count', type: 'number', label: msg('countPasswords'), min: 1, max: 100 },
    scriptField(true),
  ];
}

function randomFields() {
  return [
    { k: 'length', type: 'number', label: msg('length'), min: 4, max: 128 },
    { k: 'lower', type: 'check', label: 'a–z' },
    { k: 'upper', type: 'check', label: 'A–Z' },
    { k: 'digits', type: 'check', label: '0–9' },
    { k: 'symbols', type: 'check', label: '!@#$' },
    { k: 'exclude_ambiguous', type: 'check', label: msg('noAmbiguous') },
    { k: 'symbol_set', type: 'text', label: msg('symbolSet'), ph: SYMBOL_PLACEHOLDER },
    { k: 'extra', type: 'text', label: msg('extraChars') },
    noRepeatField(),
  ];
}

function readableFields() {
  return [
    { k: 'words', type: 'select', label: msg('wordsCount'), options: WORD_CHOICES },
    { k: 'digit_count', type: 'select', label: msg('digitsCount'), options: DIGIT_CHOICES },
    { k: 'add_symbol', type: 'check', label: msg('addSymbol') },
    { k: 'symbol_set', type: 'text', label: msg('symbolSet'), ph: SYMBOL_PLACEHOLDER },
    noRepeatField(),
  ];
}

/**
 * The sub-area under the main form: the mode's own fields, then the script
 * hint, which adds that readable words cannot avoid look-alike letters.
 * @param {Record<string, any>} form
 * @returns {Node[]}
 */
export function passSubArea(form) {
  const nodes = [buildForm(form, isRandom(form) ? randomFields() : readableFields())];
  const hint = scriptHint(form.script, !isRandom(form) && form.script === 'no_cyr' ? msg('hint_pass_no_cyr') : '');
  if (hint) nodes.push(hint);
  return nodes;
}

function passResults(items, form) {
  if (!items) return [];
  const values = items.map((item) => item.value);
  return [resultList(toItems(values, form.script === 'cyr_look', items.map((item) => item.entropy)), true)];
}

/** @returns {Array<Node>} the view's elements: lead, form, sub-area, Generate row, note, result area */
export function passView() {
  const form = record.settings.forms.pass;
  const sub = el('div', { class: 'sub-area' }, passSubArea(form));
  const formNode = buildForm(form, mainFields(), () => sub.replaceChildren(...passSubArea(form)));
  const area = el('div', { class: 'result-area' }, passResults(results.get('pass'), form));

  const generate = () => {
    const items = JSON.parse(core.gen_passwords(JSON.stringify(form)));
    results.set('pass', items);
    countGeneration('pass', items.length);
    // Decided at each press: the setting may have changed since the drawing.
    if (record.settings.savePasswords) addHistory('pass', items.map((item) => item.value), passNote(form));
    area.replaceChildren(...passResults(items, form));
  };

  return [
    el('p', { class: 'lead' }, msg('passLead')),
    formNode,
    sub,
    el('div', { class: 'row' }, primaryButton(msg('generate'), generate)),
    record.settings.savePasswords ? null : el('p', { class: 'muted small pass-not-saved' }, msg('passNotSaved')),
    area,
  ];
}

// The NATO alphabet view: any text spelled live with the NATO words, and
// random codes to read out, made pronounceable or from character classes.

import {
  addHistory, buildForm, copyText, countGeneration, el, noRepeatField, primaryButton, resultList, scriptField,
  scriptHint, toItems, toast,
} from '../kit.js';
import { msg } from '../messages.js';
import { scheduleSave } from '../record.js';
import { core, record, results } from '../state.js';
import { referenceLink } from './ref.js';

// Letters of pronounceable codes: without c j q w x y, which read ambiguously
// aloud, unless the script choice already narrows the letters.
const SPOKEN_LETTERS = 'abdefghiklmnoprstuvz';
const ALL_LETTERS = 'abcdefghijklmnopqrstuvwxyz';
const CLEAR_DIGITS = '23456789';
const ALL_DIGITS = '0123456789';
const SYMBOL_PLACEHOLDER = '!@#$%^&*-_=+?';
const BLANK_MARK = '␣';
// Class labels of the history note: the same in every language.
const CLASS_LABELS = [['upper', 'A–Z'], ['lower', 'a–z'], ['digits', '0–9'], ['symbols', '!@#']];

/**
 * The core call a random-code press makes: `gen_words` with a pronounceable
 * request when `pronounceable` is on, else `gen_passwords` with a random
 * one; null when no character class is on (and the code is not pronounceable).
 * @param {Record<string, any>} form the NATO form record
 * @returns {{fn: 'gen_words'|'gen_passwords', options: Record<string, unknown>} | null}
 */
export function natoRequest(form) {
  if (form.pronounceable) {
    let custom = form.script === 'any' ? SPOKEN_LETTERS : ALL_LETTERS;
    if (form.digits) custom += form.exclude_ambiguous ? CLEAR_DIGITS : ALL_DIGITS;
    let letterCase = 'upper';
    if (form.upper && form.lower) letterCase = 'capital';
    else if (form.lower) letterCase = 'lower';
    let digitTail = 0;
    if (form.digits) digitTail = form.length >= 6 ? 2 : form.length >= 3 ? 1 : 0;
    return {
      fn: 'gen_words',
      options: {
        length: form.length, count: form.count, pronounceable: true, script: form.script, no_repeat: form.no_repeat,
        charset: 'custom', custom, case: letterCase, digit_tail: digitTail,
      },
    };
  }
  if (!form.upper && !form.lower && !form.digits && !form.symbols) return null;
  return {
    fn: 'gen_passwords',
    options: {
      mode: 'random', length: form.length, count: form.count, lower: form.lower, upper: form.upper,
      digits: form.digits, script: form.script, no_repeat: form.no_repeat, symbols: form.symbols,
      symbol_set: form.symbol_set, exclude_ambiguous: form.exclude_ambiguous, extra: '',
    },
  };
}

/** The NATO words of a text joined by single blanks. */
export function spelledWords(text) {
  return JSON.parse(core.nato_spell(text)).map((item) => item.word).join(' ');
}

/**
 * The history note of a random-code press: the spelling of a single code;
 * for several, the length and the labels of the classes that are on.
 * @param {string[]} codes
 * @param {Record<string, any>} form
 */
export function natoNote(codes, form) {
  if (codes.length === 1) return spelledWords(codes[0]);
  const classes = CLASS_LABELS.filter(([k]) => form[k]).map(([, label]) => label);
  return `${form.length} · ${classes.join(' ')}`;
}

function toolFields() {
  return [
    { k: 'length', type: 'number', label: msg('length'), min: 1, max: 64 },
    { k: 'count', type: 'number', label: msg('countWords'), min: 1, max: 100 },
    { k: 'pronounceable', type: 'check', label: msg('pronounceableCode') },
    { k: 'upper', type: 'check', label: msg('cUpper') },
    { k: 'lower', type: 'check', label: msg('cLower') },
    { k: 'digits', type: 'check', label: msg('cDigits') },
    { k: 'symbols', type: 'check', label: msg('cSymbols') },
    { k: 'exclude_ambiguous', type: 'check', label: msg('noAmbiguous') },
    scriptField(true),
    noRepeatField(),
  ];
}

function toolsSubArea(form) {
  const nodes = [];
  if (form.pronounceable) nodes.push(el('p', { class: 'muted small' }, msg('pronHint')));
  const hint = scriptHint(form.script, form.script === 'no_cyr' && form.pronounceable ? msg('hint_no_cyr_pron') : '');
  if (hint) nodes.push(hint);
  if (form.symbols && !form.pronounceable) {
    nodes.push(buildForm(form, [{
      k: 'symbol_set', type: 'text', label: msg('symbolSet'), ph: SYMBOL_PLACEHOLDER, wide: true,
    }]));
  }
  return nodes;
}

function spelling(text) {
  if (text.trim() === '') return [el('p', { class: 'muted' }, msg('natoHelp'))];
  const items = JSON.parse(core.nato_spell(text));
  return [
    el('div', { class: 'nato-grid' }, items.map((item) => el('div', { class: `nato-cell ${item.kind}` },
      el('b', { class: 'nato-ch' }, item.ch === ' ' ? BLANK_MARK : item.ch),
      el('span', { class: 'nato-word' }, item.word)))),
    el('div', { class: 'row' },
      el('button', { type: 'button', class: 'ghost small', onclick: () => copyText(text) }, msg('copy')),
      el('button', {
        type: 'button', class: 'ghost small', onclick: () => copyText(items.map((item) => item.word).join(' ')),
      }, msg('copyNato'))),
  ];
}

/** @returns {Array<Node>} the view's elements: lead, text, spelling, tools card, codes, reference link */
export function natoView() {
  const form = record.settings.forms.nato;
  const spelled = el('div', { class: 'nato-spelling' });
  const drawSpelling = () => spelled.replaceChildren(...spelling(String(form.text ?? '')));

  const input = el('input', {
    type: 'text', class: 'big', placeholder: 'Qim42', value: String(form.text ?? ''), autocomplete: 'off',
  });
  input.spellcheck = false;
  const setText = (text) => {
    form.text = text;
    scheduleSave();
    drawSpelling();
  };
  input.addEventListener('input', () => setText(input.value));

  const pick = (code) => {
    input.value = code;
    setText(code);
    window.scrollTo({ top: 0, behavior: 'smooth' });
  };
  const codesArea = el('div', { class: 'result-area' });
  const drawCodes = () => {
    const codes = results.get('nato');
    if (!Array.isArray(codes) || codes.length === 0) {
      codesArea.replaceChildren();
      return;
    }
    codesArea.replaceChildren(
      el('h3', { class: 'group-title' }, `${msg('generatedWords')}: ${codes.length}`),
      resultList(toItems(codes, form.script === 'cyr_look'), true, pick));
  };

  const randomCode = () => {
    const request = natoRequest(form);
    if (!request) {
      toast(msg('natoNeedOne'));
      return;
    }
    const answer = JSON.parse(core[request.fn](JSON.stringify(request.options)));
    const codes = request.fn === 'gen_words' ? answer : answer.map((item) => item.value);
    if (codes.length > 0) {
      input.value = codes[0];
      setText(codes[0]);
    }
    results.set('nato', codes);
    drawCodes();
    countGeneration('nato', codes.length);
    addHistory('nato', codes, natoNote(codes, form));
  };

  const toHistory = () => {
    const text = String(form.text ?? '');
    if (text.trim() === '') return;
    addHistory('nato', [text], spelledWords(text));
    toast(msg('saved'));
  };

  const sub = el('div', { class: 'sub-area' }, toolsSubArea(form));
  const tools = buildForm(form, toolFields(), () => sub.replaceChildren(...toolsSubArea(form)));

  drawSpelling();
  drawCodes();
  return [
    el('p', { class: 'lead' }, msg('natoLead')),
    el('label', { class: 'field wide' }, el('span', { class: 'field-label' }, msg('natoInput')), input),
    spelled,
    el('div', { class: 'card' },
      el('h3', null, msg('natoTools')),
      tools,
      sub,
      el('div', { class: 'row' },
        primaryButton(msg('randomCode'), randomCode),
        el('button', { type: 'button', class: 'ghost', onclick: toHistory }, msg('toHistory')))),
    codesArea,
    referenceLink(),
  ];
}

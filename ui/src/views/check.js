// The Check view: how strong a password is that the user made up. The
// password lives in this drawing of the view only: it is never written to the
// record, the history or any file.

import { el } from '../kit.js';
import { formatDuration, msg } from '../messages.js';
import { core, record, takePendingCheck } from '../state.js';

const REDRAW_MS = 120;
const HOUR = 3600;
const CENTURY = 3150000000; // 315 × 10^7 seconds, about 100 years
const OUTLINED_KINDS = new Set(['password', 'user', 'keyboard']);

/**
 * The user's own words that the check treats as personal information: the
 * Nicknames words, split at white space and commas, each kept as typed and
 * also transliterated; pieces and transliterations shorter than two code
 * units are left out, and no text is listed twice.
 * @returns {string[]}
 */
export function userInputList() {
  const words = record.settings.forms.nick?.words;
  const list = [];
  const add = (text) => {
    if (text.length >= 2 && !list.includes(text)) list.push(text);
  };
  for (const piece of String(words ?? '').split(/[\s,]+/u)) {
    if (piece.length < 2) continue;
    add(piece);
    add(core.transliterate(piece));
  }
  return list;
}

/**
 * The class of a crack time: `bad` under an hour, `meh` under about a
 * century, `ok` otherwise; a time given as null is infinite.
 * @param {number|null} seconds
 * @returns {'bad'|'meh'|'ok'}
 */
export function timeClass(seconds) {
  if (typeof seconds !== 'number') return 'ok';
  if (seconds < HOUR) return 'bad';
  if (seconds < CENTURY) return 'meh';
  return 'ok';
}

/**
 * Whether the found patterns are worth showing: at least one is more than
 * brute force.
 * @param {Array<{kind: string}>} found
 */
export function showsFoundPatterns(found) {
  return Array.isArray(found) && found.some((pattern) => pattern.kind !== 'brute');
}

const roundHalfUp = (x) => Math.floor(x + 0.5);

function verdictLine(report) {
  const score = report.score;
  const guesses = (roundHalfUp(report.guesses_log10 * 10) / 10).toFixed(1);
  return el('p', { class: 'verdict' },
    el('b', { class: `strength-text s${score}` }, msg(`lvl${score}`)),
    ' ',
    el('span', { class: 'muted' }, `${roundHalfUp(report.bits)} bit · ≈10^${guesses} ${msg('guesses')}`));
}

function meter(score) {
  return el('div', { class: 'meter', 'aria-hidden': 'true' },
    [0, 1, 2, 3, 4].map((k) => el('span', { class: k <= score ? `seg on s${score}` : 'seg' })));
}

function classChips(report) {
  const classes = [['lower', 'a–z'], ['upper', 'A–Z'], ['digits', '0–9'], ['symbols', '!@#']];
  return el('div', { class: 'class-chips' },
    el('span', { class: 'class-chip on' }, `${msg('length')}: ${report.length}`),
    classes.map(([key, label]) => (report[key]
      ? el('span', { class: 'class-chip on' }, `✓ ${label}`)
      : el('span', { class: 'class-chip' }, `✗ ${label}`))));
}

function crackTable(scenarios) {
  return el('table', { class: 'crack' }, el('tbody', null, scenarios.map((scenario) => el('tr', null,
    el('td', null, msg(`sc_${scenario.key}`)),
    el('td', { class: `time ${timeClass(scenario.seconds)}` }, formatDuration(scenario.seconds))))));
}

function feedback(report) {
  const suggestions = Array.isArray(report.suggestions) ? report.suggestions : [];
  const warning = report.warning ?? null;
  if (warning === null && suggestions.length === 0) return null;
  return el('div', { class: 'warn feedback' },
    warning !== null ? el('b', null, msg(`w_${warning}`)) : null,
    suggestions.length > 0 ? el('ul', null, suggestions.map((name) => el('li', null, msg(`s_${name}`)))) : null);
}

function patternChip(pattern) {
  const outline = OUTLINED_KINDS.has(pattern.kind) ? ' outlined' : '';
  let label = msg(`k_${pattern.kind}`);
  if (pattern.l33t) label += ' · l33t';
  if (pattern.reversed) label += ' · ⇄';
  return el('span', { class: `chip pattern ${pattern.kind}${outline}` },
    el('code', null, pattern.token), ' ', el('small', null, label));
}

/**
 * The report card of a `StrengthReport`: verdict, meter, character classes,
 * crack times, warning and suggestions, found patterns and the method line.
 * @param {Record<string, any>} report
 * @returns {HTMLElement}
 */
export function reportCard(report) {
  const found = Array.isArray(report.found) ? report.found : [];
  return el('div', { class: 'card report' },
    verdictLine(report),
    meter(report.score),
    classChips(report),
    el('h3', null, msg('crackTime')),
    crackTable(Array.isArray(report.scenarios) ? report.scenarios : []),
    feedback(report),
    showsFoundPatterns(found) ? [el('h3', null, msg('foundPatterns')), el('div', { class: 'patterns' }, found.map(patternChip))] : null,
    el('p', { class: 'muted small' }, msg('checkMethod')));
}

/** The report of a check text: the help line for an empty text, otherwise the card. */
function report(text) {
  if (text === '') return el('p', { class: 'muted' }, msg('checkHelp'));
  return reportCard(JSON.parse(core.check_password(text, JSON.stringify(userInputList()))));
}

/** @returns {Array<Node>} the view's elements: lead, password row, privacy line, report area */
export function checkView() {
  let text = takePendingCheck() ?? '';
  let timer = null;

  const box = el('input', {
    type: 'password', class: 'big', placeholder: msg('checkPlaceholder'), value: text, autocomplete: 'off',
    autocapitalize: 'off', name: 'check-password',
  });
  box.spellcheck = false; // a false attribute would be skipped by `el`
  const area = el('div', { class: 'report-area' }, report(text));
  box.addEventListener('input', () => {
    text = box.value;
    clearTimeout(timer);
    timer = setTimeout(() => area.replaceChildren(report(text)), REDRAW_MS);
  });
  const showHide = el('button', {
    type: 'button', class: 'eye', title: msg('showHide'),
    onclick: () => {
      box.type = box.type === 'password' ? 'text' : 'password';
    },
  }, '👁');

  return [
    el('p', { class: 'lead' }, msg('checkLead')),
    el('div', { class: 'pw-row' }, box, showHide),
    el('p', { class: 'muted small' }, `🔒 ${msg('checkPrivacy')}`),
    area,
  ];
}

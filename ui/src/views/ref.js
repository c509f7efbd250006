// The Reference view: the NATO table with how each word is pronounced, and
// the Morse table of a chosen alphabet. Every cell copies on a press.

import { buildForm, copyText, el } from '../kit.js';
import { msg } from '../messages.js';
import { scheduleSave } from '../record.js';
import { core, record, shell } from '../state.js';

/**
 * How each NATO word is pronounced, one entry per row of the NATO table
 * (A to Z, then 0 to 9), in English, Russian and Ukrainian.
 */
export const natoPronunciations = Object.freeze({
  en: Object.freeze([
    'AL-FAH', 'BRAH-VOH', 'CHAR-LEE', 'DELL-TAH', 'ECK-OH', 'FOKS-TROT', 'GOLF', 'HOH-TELL', 'IN-DEE-AH',
    'JEW-LEE-ETT', 'KEY-LOH', 'LEE-MAH', 'MIKE', 'NO-VEM-BER', 'OSS-CAH', 'PAH-PAH', 'KEH-BECK', 'ROW-ME-OH',
    'SEE-AIR-RAH', 'TANG-GO', 'YOU-NEE-FORM', 'VIK-TAH', 'WISS-KEY', 'ECKS-RAY', 'YANG-KEY', 'ZOO-LOO',
    'ZE-RO', 'WUN', 'TOO', 'TREE', 'FOW-ER', 'FIFE', 'SIX', 'SEV-EN', 'AIT', 'NIN-ER',
  ]),
  ru: Object.freeze([
    'Альфа', 'Браво', 'Чарли', 'Дельта', 'Эхо', 'Фокстрот', 'Гольф', 'Отель', 'Индия', 'Джульетт', 'Кило',
    'Лима', 'Майк', 'Новембер', 'Оскар', 'Папа', 'Кебек', 'Ромео', 'Сьерра', 'Танго', 'Юниформ', 'Виктор',
    'Уиски', 'Экс-рей', 'Янки', 'Зулу',
    'Зиро', 'Ван', 'Ту', 'Три', 'Фоуэр', 'Файф', 'Сикс', 'Севен', 'Эйт', 'Найнер',
  ]),
  uk: Object.freeze([
    'Альфа', 'Браво', 'Чарлі', 'Дельта', 'Ехо', 'Фокстрот', 'Гольф', 'Готель', 'Індія', 'Джульєтт', 'Кіло',
    'Ліма', 'Майк', 'Новембер', 'Оскар', 'Папа', 'Кебек', 'Ромео', 'Сьєрра', 'Танго', 'Юніформ', 'Віктор',
    'Віскі', 'Ікс-рей', 'Янкі', 'Зулу',
    'Зіро', 'Ван', 'Ту', 'Трі', 'Фоуер', 'Файф', 'Сікс', 'Севен', 'Ейт', 'Найнер',
  ]),
});

const ALPHABETS = ['latin', 'ru', 'uk'];

/**
 * The pronunciations for a settings language: its own list, or the English
 * one for any language without a list.
 * @param {unknown} lang
 * @returns {ReadonlyArray<string>}
 */
export function pronunciationsFor(lang) {
  return typeof lang === 'string' && Object.hasOwn(natoPronunciations, lang)
    ? natoPronunciations[lang]
    : natoPronunciations.en;
}

/** The muted paragraph with the link that opens the Reference view. */
export function referenceLink() {
  const link = el('a', {
    href: '#',
    onclick: (event) => {
      event.preventDefault();
      record.settings.tab = 'ref';
      scheduleSave();
      shell.render();
    },
  }, msg('seeReference'));
  return el('p', { class: 'muted small' }, '📖 ', link);
}

function natoGrid() {
  const rows = JSON.parse(core.nato_table());
  const spoken = pronunciationsFor(record.settings.lang);
  return el('div', { class: 'ref-grid' }, rows.map(([ch, word, code], i) => el('button', {
    type: 'button', class: 'ref-cell', title: msg('clickCopy'), onclick: () => copyText(word),
  },
  el('b', null, ch),
  el('span', { class: 'ref-word' }, word),
  el('small', null, spoken[i] ?? ''),
  el('code', null, code))));
}

function morseCells(alphabet) {
  const rows = JSON.parse(core.morse_table(alphabet));
  return rows.map(([ch, code]) => el('button', {
    type: 'button', class: 'ref-cell', title: msg('clickCopy'), onclick: () => copyText(code),
  },
  el('b', null, ch),
  el('code', null, code)));
}

/** @returns {Array<Node>} the view's elements: lead, NATO table, alphabet choice, Morse table, note */
export function refView() {
  const form = record.settings.forms.ref;
  const grid = el('div', { class: 'ref-grid morse' }, morseCells(String(form.alphabet)));
  const alphabet = buildForm(form, [{
    k: 'alphabet', type: 'select', label: msg('refAlphabet'), options: ALPHABETS.map((a) => [a, msg(`ab_${a}`)]),
  }], () => grid.replaceChildren(...morseCells(String(form.alphabet))));
  return [
    el('p', { class: 'lead' }, msg('refLead')),
    el('h3', null, `📻 ${msg('natoReference')}`),
    natoGrid(),
    el('h3', null, `📡 ${msg('morseReference')}`),
    alphabet,
    grid,
    el('p', { class: 'muted small' }, msg('refMorseNote')),
  ];
}

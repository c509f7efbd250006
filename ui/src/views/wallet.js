// The Wallet view: BIP39 recovery phrases and private keys, and a check of a
// typed phrase. The passphrase lives in this drawing of the view only, and no
// result is ever written to the record, the history or any file.

import { buildForm, copyText, countGeneration, el, growWithText, primaryButton, toast } from '../kit.js';
import { msg } from '../messages.js';
import { core, record, results } from '../state.js';

const PHRASE_PLACEHOLDER = 'abandon abandon … about';
const WORD_COUNTS = [12, 15, 18, 21, 24];

/**
 * The request of a Generate: the form's kind and word count, and the
 * passphrase (sent in both kinds).
 * @param {Record<string, any>} form
 * @param {string} passphrase
 */
export function walletRequest(form, passphrase) {
  return { kind: form.kind, words: form.words, passphrase };
}

/**
 * The result area of a `WalletResult`: the blurred secret (numbered words of
 * a phrase, or the key as one code line), Copy and Clear, and the technical
 * details.
 * @param {{value: string, entropy: string, seed: string, bits: number} | undefined} result
 * @param {() => void} onClear
 * @returns {Node[]}
 */
export function walletResult(result, onClear) {
  if (!result) return [];
  const phrase = result.seed !== '';
  const secret = el('div', {
    class: 'secret blurred', title: msg('clickReveal'), role: 'button', tabindex: 0,
  }, phrase
    ? el('ol', { class: 'phrase-words', role: 'list' }, result.value.split(' ').map((word) => el('li', null, word)))
    : el('code', { class: 'value break' }, result.value));
  const toggle = () => secret.classList.toggle('blurred');
  secret.addEventListener('click', toggle);
  secret.addEventListener('keydown', (event) => {
    if (event.target !== secret || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    toggle();
  });
  return [
    secret,
    el('div', { class: 'row' },
      el('button', { type: 'button', class: 'ghost', onclick: () => copyText(result.value) }, msg('copy')),
      el('button', { type: 'button', class: 'ghost', onclick: onClear }, msg('clear'))),
    el('details', { class: 'technical' },
      el('summary', null, msg('technical')),
      el('p', null, el('b', null, `${msg('entropy')} (${result.bits} bit): `), el('code', { class: 'break' }, result.entropy)),
      phrase ? el('p', null, el('b', null, `${msg('bip39Seed')}: `), el('code', { class: 'break' }, result.seed)) : null),
  ];
}

/**
 * The validity line of a typed phrase: nothing for blanks, otherwise whether
 * the core takes it as a BIP39 phrase.
 * @param {HTMLElement} line
 * @param {string} text
 */
function showValidity(line, text) {
  const phrase = text.trim();
  if (phrase === '') {
    line.className = 'validity';
    line.textContent = '';
    return;
  }
  const valid = core.validate_mnemonic(phrase);
  line.className = `validity ${valid ? 'ok' : 'bad'}`;
  line.textContent = msg(valid ? 'phraseValid' : 'phraseInvalid');
}

/** @returns {Array<Node>} the view's elements: warning, form, sub-area, Generate row, result area, phrase check */
export function walletView() {
  const form = record.settings.forms.wallet;
  // Kept across kind switches of this drawing: a passphrase box made anew
  // shows the passphrase that a Generate would send.
  let passphrase = '';

  const passphraseField = () => {
    const box = el('input', {
      type: 'password', placeholder: msg('optional'), value: passphrase, autocomplete: 'off', autocapitalize: 'off',
      name: 'bip39-passphrase',
    });
    box.spellcheck = false;
    box.addEventListener('input', () => {
      passphrase = box.value;
    });
    return el('label', { class: 'field' }, el('span', { class: 'field-label', title: msg('passphrase') }, msg('passphrase')), box);
  };
  const subArea = () => {
    if (form.kind !== 'mnemonic') return [];
    const wordsForm = buildForm(form, [
      { k: 'words', type: 'select', label: msg('wordsCount'), options: WORD_COUNTS.map((n) => [n, String(n)]) },
    ]);
    wordsForm.append(passphraseField());
    return [wordsForm];
  };

  const sub = el('div', { class: 'sub-area' }, subArea());
  const formNode = buildForm(form, [
    { k: 'kind', type: 'select', label: msg('type'), options: [['mnemonic', msg('wk_mnemonic')], ['private_key', msg('wk_private')]] },
  ], () => sub.replaceChildren(...subArea()));

  const area = el('div', { class: 'result-area' });
  const clear = () => {
    results.delete('wallet');
    area.replaceChildren();
  };
  area.append(...walletResult(results.get('wallet'), clear));

  const generate = () => {
    const answer = JSON.parse(core.gen_wallet(JSON.stringify(walletRequest(form, passphrase))));
    if (answer !== null && typeof answer === 'object' && 'error' in answer) {
      toast(String(answer.error));
      return;
    }
    results.set('wallet', answer);
    countGeneration('wallet', 1);
    area.replaceChildren(...walletResult(answer, clear));
  };

  const validity = el('p', { class: 'validity' });
  const phraseBox = el('textarea', { rows: 2, placeholder: PHRASE_PLACEHOLDER, class: 'phrase-box' });
  phraseBox.spellcheck = false;
  phraseBox.addEventListener('input', () => showValidity(validity, phraseBox.value));
  growWithText(phraseBox);

  return [
    el('div', { class: 'warn' }, el('b', null, msg('walletWarnTitle')), el('p', null, msg('walletWarn'))),
    formNode,
    sub,
    el('div', { class: 'row' }, primaryButton(msg('generate'), generate)),
    area,
    el('h3', null, msg('checkPhrase')),
    phraseBox,
    validity,
  ];
}

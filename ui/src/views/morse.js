// The Morse view: text to Morse code and back on every key, and the tone
// player that sounds the code through the web view's audio output. Only one
// sound plays in the whole page; every render of the page stops it.

import { addHistory, buildForm, clampNumber, copyText, el, setChildren, toast } from '../kit.js';
import { msg } from '../messages.js';
import { scheduleSave } from '../record.js';
import { core, record } from '../state.js';
import { referenceLink } from './ref.js';

// ---------------------------------------------------------------- tone schedule

const LEAD_S = 0.1;
const RAMP_S = 0.005;
const LEVEL = 0.5;
const DOT_UNITS = 1;
const DASH_UNITS = 3;
const AFTER_ELEMENT_UNITS = 1;
const AFTER_LETTER_UNITS = 2;
const AFTER_WORD_UNITS = 4;
// The ranges of the view's speed and tone fields: a stored value outside
// them (or no number at all) is brought inside before it reaches the audio system.
export const WPM_MIN = 5;
export const WPM_MAX = 40;
export const TONE_MIN = 300;
export const TONE_MAX = 1200;

/**
 * @typedef {['setValueAtTime'|'linearRampToValueAtTime', number, number]} GainStep
 *   an automation call on the gain: method, value, time in seconds
 * @typedef {{unit: number, gains: GainStep[], stopAt: number}} ToneSchedule
 */

/**
 * The sound of a Morse code as gain changes of one tone: the code is split
 * at "/" into words, each word at runs of white space into letters; a dot
 * sounds 1 unit and a dash 3, other characters are skipped. Silence is 1
 * unit inside a letter, 3 between letters and 7 between words. Each element
 * rises to 0.5 within 5 ms from its start and falls to 0 at its end.
 * @param {string} code
 * @param {number} wpm words per minute: the unit is 1.2 / wpm seconds
 * @param {number} start time of the first element, in the audio clock's seconds
 * @returns {ToneSchedule} the gain steps in time order, and when the tone stops
 */
export function toneSchedule(code, wpm, start) {
  const unit = 1.2 / wpm;
  const gains = [];
  // Whole units are counted and turned into seconds once, so no rounding adds up.
  let units = 0;
  const at = (u) => start + u * unit;
  for (const word of String(code).split('/')) {
    for (const letter of word.trim().split(/\s+/)) {
      for (const ch of letter) {
        const length = ch === '.' ? DOT_UNITS : ch === '-' ? DASH_UNITS : 0;
        if (length === 0) continue;
        const on = at(units);
        const off = at(units + length);
        gains.push(['setValueAtTime', 0, on], ['linearRampToValueAtTime', LEVEL, on + RAMP_S],
          ['setValueAtTime', LEVEL, off - RAMP_S], ['linearRampToValueAtTime', 0, off]);
        units += length + AFTER_ELEMENT_UNITS;
      }
      units += AFTER_LETTER_UNITS;
    }
    units += AFTER_WORD_UNITS;
  }
  return { unit, gains, stopAt: at(units) };
}

// ---------------------------------------------------------------- tone player

/** @type {AudioContext | null} the one audio context of the page that may sound */
let current = null;

/** Whether a sound of the tone player is playing (or about to). */
export function tonePlaying() {
  return current !== null;
}

/** Stops the Morse tone that is playing, if any; every render calls it. */
export function stopTone() {
  const context = current;
  current = null;
  if (context) context.close().catch(() => {}); // a context closed twice changes nothing
}

/**
 * Plays a Morse code as a sine tone. The whole schedule goes to the audio
 * system at once; `onEnd` runs when the tone has ended, unless another sound
 * or a stop came first.
 * @param {string} code
 * @param {number} wpm words per minute
 * @param {number} tone frequency in Hz
 * @param {() => void} onEnd
 */
export function playMorse(code, wpm, tone, onEnd) {
  stopTone();
  const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
  const context = new Context();
  current = context;
  try {
    const oscillator = context.createOscillator();
    oscillator.type = 'sine';
    oscillator.frequency.value = clampNumber(tone, TONE_MIN, TONE_MAX);
    const gain = context.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain);
    gain.connect(context.destination);
    const schedule = toneSchedule(code, clampNumber(wpm, WPM_MIN, WPM_MAX), context.currentTime + LEAD_S);
    for (const [method, value, time] of schedule.gains) gain.gain[method](value, time);
    oscillator.addEventListener('ended', () => {
      if (current !== context) return;
      stopTone();
      onEnd();
    });
    oscillator.start();
    oscillator.stop(schedule.stopAt);
  } catch (err) {
    stopTone();
    throw err;
  }
}

// ---------------------------------------------------------------- view

const MODES = ['auto', 'encode', 'decode'];
const ALPHABETS = ['latin', 'ru', 'uk'];

/**
 * What the output shows for a text: null for a blank text; otherwise whether
 * it is decoded (the `decode` mode, or `auto` with a text that looks like
 * Morse code), the core's answer, and the code that Play sounds.
 * @param {string} text as typed
 * @param {Record<string, any>} form the Morse form record
 * @returns {{decoding: boolean, result: {output: string, unknown: string[], alphabet: string}, playText: string} | null}
 */
export function morseOutput(text, form) {
  if (text.trim() === '') return null;
  const decoding = form.mode === 'decode' || (form.mode === 'auto' && core.looks_like_morse(text));
  const result = JSON.parse(decoding ? core.morse_decode(text, form.alphabet) : core.morse_encode(text));
  return { decoding, result, playText: decoding ? text : result.output };
}

function morseFields() {
  return [
    { k: 'mode', type: 'select', label: msg('mode'), options: MODES.map((m) => [m, msg(`mm_${m}`)]) },
    { k: 'alphabet', type: 'select', label: msg('morseAlphabet'), options: ALPHABETS.map((a) => [a, msg(`ab_${a}`)]) },
    { k: 'wpm', type: 'number', label: msg('wpm'), min: WPM_MIN, max: WPM_MAX },
    { k: 'tone', type: 'number', label: msg('tone'), min: TONE_MIN, max: TONE_MAX },
  ];
}

/** @returns {Array<Node>} the view's elements: lead, text, form, output, buttons, reference link */
export function morseView() {
  const form = record.settings.forms.morse;
  let output = '';
  let playText = '';

  const area = el('div', { class: 'morse-area' });
  const drawOutput = () => {
    const shown = morseOutput(String(form.text ?? ''), form);
    if (!shown) {
      output = '';
      playText = '';
      area.replaceChildren(el('p', { class: 'muted' }, msg('morseHelp')));
      return;
    }
    const { decoding, result } = shown;
    output = result.output;
    playText = shown.playText;
    setChildren(area,
      el('p', { class: 'muted small' }, decoding
        ? msg('morseDecoding')
        : `${msg('morseEncoding')} (${msg(`ab_${result.alphabet}`)})`),
      el('div', { class: decoding ? 'morse-out' : 'morse-out code' }, output === '' ? '—' : output),
      result.unknown.length > 0
        ? el('p', { class: 'bad small' }, `${msg('morseUnknown')}: ${result.unknown.join('  ')}`)
        : null,
    );
  };

  const text = el('textarea', {
    class: 'mono-big', rows: 4, placeholder: msg('morsePlaceholder'), value: String(form.text ?? ''),
  });
  text.spellcheck = false;
  text.addEventListener('input', () => {
    form.text = text.value;
    scheduleSave();
    drawOutput();
  });

  const playLabel = () => `▶ ${msg('play')}`;
  const play = el('button', { type: 'button', class: 'ghost play' }, playLabel());
  play.addEventListener('click', () => {
    if (tonePlaying()) {
      stopTone();
      play.textContent = playLabel();
    } else if (playText !== '') {
      playMorse(playText, form.wpm, form.tone, () => { play.textContent = playLabel(); });
      play.textContent = `■ ${msg('stop')}`;
    }
  });

  drawOutput();
  return [
    el('p', { class: 'lead' }, msg('morseLead')),
    text,
    buildForm(form, morseFields(), drawOutput),
    area,
    el('div', { class: 'row' },
      el('button', {
        type: 'button', class: 'ghost', onclick: () => { if (output !== '') copyText(output); },
      }, msg('copy')),
      play,
      el('button', {
        type: 'button', class: 'ghost',
        onclick: () => {
          const typed = text.value.trim();
          if (typed === '' || output === '') return;
          addHistory('morse', [typed, output]);
          toast(msg('saved'));
        },
      }, msg('toHistory')),
      el('button', {
        type: 'button', class: 'ghost',
        onclick: () => {
          if (output === '') return;
          form.text = output;
          text.value = output;
          scheduleSave();
          drawOutput();
        },
      }, `⇅ ${msg('swap')}`)),
    referenceLink(),
  ];
}

// The NATO alphabet, Reference and Morse views in the real application with
// the real core module: spelling follows the typing in each language, random
// codes land in the text box and the history, the reference tables show
// every row of each alphabet, Morse translates both ways, and Play sounds
// through the web view's real audio system (with a null audio sink under the
// test harness, which has no sound card). Screenshots go to
// build/e2e/screenshots/.
//
//   xvfb-run -a node --test ui/e2e/codes.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually } from '../../host/tests/e2e/driver.mjs';
import { choose, errorsSeen, KEY, keys, open, screenshot, seed, stored, typeInto, watchErrors, withProfile } from './support.mjs';

// GStreamer's automatic audio output falls back to a sink that plays into
// nothing, in real time, when no real output may be used.
const NULL_AUDIO = () => ({
  GST_PLUGIN_FEATURE_RANK: 'pulsesink:NONE,alsasink:NONE,osssink:NONE,oss4sink:NONE,pipewiresink:NONE,jackaudiosink:NONE,openalsink:NONE',
});

const cells = (s) => s.exec(`return [...document.querySelectorAll('main .nato-cell')]
  .map((c) => [c.className.replace('nato-cell ', ''), c.firstChild.textContent, c.lastChild.textContent])`);
const inputValue = (s) => s.exec('return document.querySelector("main input.big").value');
const codes = (s) => s.exec('return [...document.querySelectorAll("main .result code.value")].map((c) => c.textContent)');
const playLabel = (s) => s.exec('return document.querySelector("main button.play").textContent');

/** Ticks the check box labelled `label`, as a user's click does. */
function tick(s, label) {
  return s.exec(`const box = [...document.querySelectorAll('main .check')].find((c) => c.textContent === arguments[0]).querySelector('input');
    box.click();`, label);
}

for (const [lang, help, text, expected] of [
  ['en', 'Capital letters are shown in CAPS, small letters in lowercase.', 'Qi 4',
    [['upper', 'Q', 'QUEBEC'], ['lower', 'i', 'india'], ['symbol', '␣', 'Space'], ['digit', '4', 'Four']]],
  // Cyrillic letters are spelled by their Latin reading
  ['uk', 'Великі літери показано ВЕЛИКИМИ, малі — малими.', 'Ґа', [['upper', 'G', 'GOLF'], ['lower', 'a', 'alfa']]],
  ['ru', null, 'Мир', [['upper', 'M', 'MIKE'], ['lower', 'i', 'india'], ['lower', 'r', 'romeo']]],
]) {
  test(`NATO: the spelling follows every key (${lang})`, () => withProfile(async (profile, driver) => {
    seed(profile, { v: 1, settings: { lang, tab: 'nato' } });
    const s = await open(driver);
    try {
      const empty = await s.exec('return document.querySelector("main .nato-spelling").textContent');
      if (help) assert.equal(empty, help);
      assert.equal(await s.exec('return document.documentElement.lang'), lang);
      await typeInto(s, 'main input.big', text[0]);
      assert.equal((await cells(s)).length, 1, 'one key, one cell');
      await typeInto(s, 'main input.big', text.slice(1));
      assert.deepEqual(await cells(s), expected);
      if (lang === 'en') await screenshot(s, 'views-nato-spelling');
      await eventually(() => stored(profile)?.settings?.forms?.nato?.text === text, 'saved text');
    } finally {
      await s.quit();
    }
  }));
}

test('NATO: a random code lands in the text box and the history; pronounceable codes; Ctrl+Enter', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'nato', savePasswords: false } });
  const s = await open(driver);
  try {
    await s.click('main .primary');
    await s.waitFor('document.querySelectorAll("main .result").length === 10');
    const first = await codes(s);
    for (const code of first) assert.match(code, /^[A-Z2-9]{8}$/, code);
    assert.equal(await inputValue(s), first[0]);
    assert.equal(await s.exec('return document.querySelector("main .result-area h3").textContent'), 'Generated codes: 10');
    assert.equal((await cells(s)).length, 8);

    await tick(s, 'Pronounceable (NATAN, BORIKO)');
    await s.click('main .primary');
    await s.waitFor(`document.querySelector("main input.big").value !== ${JSON.stringify(first[0])}`);
    const spoken = await codes(s);
    assert.equal(spoken.length, 10);
    for (const code of spoken) assert.match(code, /^[ABDEFGHIKLMNOPRSTUVZ]{6}[2-9]{2}$/, code);
    assert.equal(await inputValue(s), spoken[0]);
    await screenshot(s, 'views-nato');

    // picking a code spells it without a history entry
    await s.click('main .result:nth-child(3) code.value');
    assert.equal(await inputValue(s), spoken[2]);

    await eventually(() => stored(profile)?.settings?.forms?.nato?.text === spoken[2], 'saved pick');
    const saved = stored(profile);
    assert.deepEqual(saved.history.map((h) => [h.type, h.values, h.note]),
      [['nato', spoken, '8 · A–Z 0–9'], ['nato', first, '8 · A–Z 0–9']]);
    assert.deepEqual([saved.settings.stats.gens.nato, saved.settings.stats.items.nato], [2, 20]);

    // Ctrl+Enter presses Random code (a loaded X server may repeat the key, so
    // only "at least once" is certain)
    await keys(s, KEY.control, KEY.enter);
    await eventually(() => stored(profile)?.settings?.stats?.gens?.nato >= 3, 'a press by keys');
    const byKeys = await codes(s);
    assert.equal(byKeys.length, 10);
    assert.notDeepEqual(byKeys, spoken);
  } finally {
    await s.quit();
  }
}));

test('Reference: the NATO table and every row of each Morse alphabet', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'uk', tab: 'ref' } });
  const s = await open(driver);
  try {
    const nato = await s.exec(`return [...document.querySelectorAll('main .ref-grid:not(.morse) .ref-cell')]
      .map((c) => [...c.children].map((n) => n.textContent))`);
    assert.equal(nato.length, 36);
    assert.deepEqual(nato[7].slice(0, 3), ['H', 'Hotel', 'Готель']);
    assert.deepEqual(nato.map((row) => row[0]).join(''), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789');
    for (const row of nato) assert.match(row[3], /^[.-]+$/);
    await screenshot(s, 'views-ref');
    for (const [alphabet, rows, sample] of [['latin', 54, 'A'], ['ru', 60, 'Ы'], ['uk', 61, 'Ґ']]) {
      await choose(s, 'Алфавіт', alphabet);
      const morse = await s.exec(`return [...document.querySelectorAll('main .ref-grid.morse .ref-cell')]
        .map((c) => c.firstChild.textContent)`);
      assert.equal(morse.length, rows, alphabet);
      assert.ok(morse.includes(sample), `${alphabet} has ${sample}`);
    }
    await eventually(() => stored(profile)?.settings?.forms?.ref?.alphabet === 'uk', 'saved alphabet');
  } finally {
    await s.quit();
  }
}));

test('Morse: text to code and back on every key', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'morse' } });
  const s = await open(driver);
  const output = () => s.exec(`const area = document.querySelector('main .morse-area');
    return [area.firstChild.textContent, area.querySelector('.morse-out')?.textContent ?? null]`);
  try {
    await typeInto(s, 'main textarea', 'SOS');
    assert.deepEqual(await output(), ['Encoding (Latin (international))', '... --- ...']);
    await s.exec('const t = document.querySelector("main textarea"); t.value = ""; t.dispatchEvent(new Event("input"))');
    await typeInto(s, 'main textarea', '... --- ... / .- -...');
    assert.deepEqual(await output(), ['Decoding', 'SOS AB']);
    await s.click('main .row button:nth-child(4)'); // use the result as input
    assert.equal(await s.exec('return document.querySelector("main textarea").value'), 'SOS AB');
    assert.deepEqual(await output(), ['Encoding (Latin (international))', '... --- ... / .- -...']);
    await s.exec('const t = document.querySelector("main textarea"); t.value = ""; t.dispatchEvent(new Event("input"))');
    await typeInto(s, 'main textarea', 'Привіт €');
    assert.deepEqual(await output(), ['Encoding (Ukrainian)', '.--. .-. -.-- .-- .. -']);
    assert.equal(await s.exec('return document.querySelector("main .morse-area .bad").textContent'), 'Not recognised: €');
    await screenshot(s, 'views-morse');
  } finally {
    await s.quit();
  }
}));

test('Morse: Play sounds through the web view, a second press stops, and navigating away stops', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'morse', forms: { morse: { text: 'SOS', wpm: 40 } } } });
  const s = await open(driver);
  // Keeps every audio context the page makes (the test's own spy; the sound is real).
  const SPY = `window.contexts = [];
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) { super(...args); window.contexts.push(this); }
    };`;
  const context = (i) => s.exec(`const c = window.contexts[${i}]; return c ? { state: c.state, time: c.currentTime } : null`);
  try {
    await s.exec(SPY);
    await watchErrors(s);
    assert.equal(await playLabel(s), '▶ Play');

    // played to its end, the sound gives the button back
    await s.click('main button.play');
    assert.equal(await playLabel(s), '■ Stop');
    await eventually(async () => (await context(0))?.state === 'running', 'a running audio context');
    await eventually(async () => (await context(0)).time > 0.5, 'the audio clock advancing');
    await eventually(async () => (await playLabel(s)) === '▶ Play', 'the end of SOS at 40 words per minute');
    assert.equal((await context(0)).state, 'closed');

    // a second press stops it
    await s.exec('document.querySelector("main input[type=number]").value = "5"; document.querySelector("main input[type=number]").dispatchEvent(new Event("change"))');
    await s.click('main button.play');
    await eventually(async () => (await context(1))?.state === 'running', 'the second sound');
    await s.click('main button.play');
    assert.equal(await playLabel(s), '▶ Play');
    await eventually(async () => (await context(1)).state === 'closed', 'stopped');
    const stoppedAt = (await context(1)).time;
    assert.ok(stoppedAt < 7, `stopped long before the end (${stoppedAt} s)`);

    // navigating away stops it; the new drawing reads Play
    await s.click('main button.play');
    await eventually(async () => (await context(2))?.state === 'running', 'the third sound');
    await s.click('nav.tabs .tab:nth-child(6)');
    await eventually(async () => (await context(2)).state === 'closed', 'stopped by navigation');
    await s.click('nav.tabs .tab:nth-child(5)');
    assert.equal(await playLabel(s), '▶ Play');
    assert.equal(await s.exec('return window.contexts.length'), 3);
    assert.deepEqual(await errorsSeen(s), []);
  } finally {
    await s.quit();
  }
}, NULL_AUDIO));

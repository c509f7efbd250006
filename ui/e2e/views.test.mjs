// The Nicknames, Names and Words views in the real application, driven
// through WebKitWebDriver with the real core module: every mode generates and
// draws its results, the exclusion memory reaches the core, the Names
// estimate follows the typing, chips copy, results outlive navigation,
// counters and history grow, and the forms outlive a restart. Screenshots of
// the three views go to build/e2e/screenshots/ (or QIM_SCREENSHOTS).
//
//   xvfb-run -a node --test ui/e2e/
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually } from '../../host/tests/e2e/driver.mjs';
import { choose, KEY, keys, open, screenshot, seed, stored, toastsSeen, toastsShown, typeInto, watchToasts, withProfile } from './support.mjs';

// Records every request text the page builds for a generator that takes
// `exclude`, by wrapping the page's JSON.stringify (the test's own spy).
const SPY = `globalThis.sent = [];
  const stringify = JSON.stringify;
  JSON.stringify = function (value, ...rest) {
    const text = stringify.call(JSON, value, ...rest);
    if (value && typeof value === 'object' && Array.isArray(value.exclude)) globalThis.sent.push(text);
    return text;
  };`;

/** Commits a number field's entry as a user's Enter does. */
function setNumber(s, label, value) {
  return s.exec(`const [label, value] = arguments;
    const field = [...document.querySelectorAll('main .field')].find((f) => f.firstChild.textContent === label);
    const input = field.querySelector('input');
    input.value = value;
    input.dispatchEvent(new Event('change'));`, label, String(value));
}

const chips = (s) => s.exec('return [...document.querySelectorAll("main .chip .chip-value")].map((c) => c.textContent)');
const headings = (s) => s.exec('return [...document.querySelectorAll("main .group-title")].map((h) => h.textContent)');
const cards = (s) => s.exec('return [...document.querySelectorAll("main .result code.value")].map((c) => c.textContent)');
const stats = (s) => s.exec(`return {
  side: document.querySelector('#side-stats .num').textContent,
  gens: document.querySelector('#side-stats .muted').textContent,
  here: document.getElementById('tab-count').textContent }`);

/** Presses Generate (or Ctrl+Enter) and waits until the result area shows something new. */
async function generate(s, byKeys = false) {
  const before = await s.exec('return document.querySelector("main .result-area").innerHTML');
  if (byKeys) await keys(s, KEY.control, KEY.enter);
  else await s.click('main .primary');
  await s.waitFor(`document.querySelector("main .result-area").innerHTML !== ${JSON.stringify(before)}`);
}

/** What the clipboard holds, pasted with Ctrl+V into a scratch text area. */
async function pasted(s) {
  await s.exec(`document.getElementById('paste')?.remove();
    const area = document.createElement('textarea');
    area.id = 'paste';
    document.body.append(area);
    area.focus();`);
  await keys(s, KEY.control, 'v');
  const text = await s.exec('const a = document.getElementById("paste"); const t = a.value; a.remove(); return t');
  return text;
}

test('Nicknames: words pressed twice send the first answer back as exclude; the result is grouped', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en' } });
  const s = await open(driver);
  try {
    await s.exec(SPY);
    await typeInto(s, 'main .form .field.wide input', 'Alex Carter, sky, storm');
    await generate(s);
    const first = await chips(s);
    assert.equal(first.length, 24);
    const groups = await headings(s);
    assert.ok(groups.length >= 1);
    for (const heading of groups) {
      assert.match(heading, /^(From your name|Blends|Name \+ word|Styled|Anagrams of the name|Anagram \+ word|Initials) · \d+$/);
    }
    assert.equal(groups.reduce((sum, h) => sum + Number(h.split(' · ')[1]), 0), 24);

    // Copy all gives the answer's order, which is what the next request excludes.
    await s.click('main .copy-all');
    const answer = (await pasted(s)).split('\n');
    assert.deepEqual([...answer].sort(), [...first].sort());

    await generate(s);
    const sent = (await s.exec('return globalThis.sent')).map((text) => JSON.parse(text));
    assert.equal(sent.length, 2);
    assert.deepEqual(sent[0].parts, ['Alex Carter, sky, storm']);
    assert.deepEqual(sent[0].exclude, []);
    assert.deepEqual(sent[1].exclude, answer);
    await screenshot(s, 'views-nick-words');
  } finally {
    await s.quit();
  }
}));

test('Nicknames: each random mode, counters, copying a chip, results across views, history', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en' } });
  const s = await open(driver);
  try {
    assert.deepEqual(await stats(s), { side: '0', gens: '0 generations', here: 'Generated here: 0' });
    await s.exec(SPY);
    let items = 0;
    for (const [mode, label, lead] of [['classic', 'Classic', /^Readable English words/], ['meme', 'Meme', /^Memes, anime/],
      ['hacker', 'Hacker', /^Like Classic/]]) {
      await choose(s, 'Nickname type', mode);
      assert.match(await s.exec('return document.querySelector("main .lead").textContent'), lead);
      assert.equal(await s.exec('return document.querySelectorAll("main .form .field").length'), 2);
      await generate(s);
      assert.deepEqual(await headings(s), [`${label} · 24`]);
      assert.equal((await chips(s)).length, 24);
      items += 24;
      assert.deepEqual(await stats(s), { side: String(items), gens: `${items / 24} generations`, here: `Generated here: ${items}` });
    }
    // a second press in the same mode excludes the first answer
    const before = await chips(s);
    await generate(s);
    const sent = (await s.exec('return globalThis.sent')).map((text) => JSON.parse(text));
    assert.deepEqual(sent.map((r) => r.style), ['classic', 'meme', 'hacker', 'hacker']);
    assert.deepEqual(sent.slice(0, 3).map((r) => r.exclude), [[], [], []]);
    assert.deepEqual([...sent[3].exclude].sort(), [...before].sort());
    await screenshot(s, 'views-nick-hacker');

    // a chip click copies its value
    const shown = await chips(s);
    await watchToasts(s);
    await s.click('main .chip');
    await s.waitFor('document.querySelector("main .chip.copied")');
    assert.deepEqual(await toastsShown(s), ['Copied']);

    // results survive switching views and come back when the view is reopened;
    // the toast outlives the redraw of the page: it goes only when its time
    // (1.6 s and its fade) is up
    await s.click('nav.tabs .tab:nth-child(3)');
    assert.equal(await s.exec('return document.querySelector(".title-row h1").textContent'), 'Words');
    await eventually(async () => (await toastsSeen(s))[0].ms !== null, 'the toast gone');
    const [copied] = await toastsSeen(s);
    assert.ok(copied.ms >= 1600, `the toast stayed ${copied.ms} ms`);
    await s.click('nav.tabs .tab:nth-child(1)');
    assert.deepEqual(await chips(s), shown);
    assert.equal(await pasted(s), shown[0]);
    assert.equal(await s.exec('return document.querySelector("main .lead").textContent.startsWith("Like Classic")'), true);

    // one history entry per Generate, newest first, with the mode's label as note
    await eventually(() => stored(profile)?.history?.length === 4, 'saved history');
    const history = stored(profile).history;
    assert.deepEqual(history.map((h) => [h.type, h.note, h.values.length]),
      [['nick', 'Hacker', 24], ['nick', 'Hacker', 24], ['nick', 'Meme', 24], ['nick', 'Classic', 24]]);
    assert.deepEqual(history[0].values, shown); // one group: chips in answer order
    assert.deepEqual(stored(profile).settings.stats.items.nick, 96);
  } finally {
    await s.quit();
  }
}));

test('Names: the estimate appears and follows the typing; every word count generates chips with links', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'brand' } });
  const s = await open(driver);
  const line = () => s.exec('return document.querySelector("main p.estimate").textContent');
  try {
    await s.waitFor('document.querySelector("main p.estimate").textContent !== ""');
    const empty = await line();
    assert.match(empty, /^Variants: (≈ |> )?[\d\u00a0]+ · (few|medium|many)/);

    await typeInto(s, 'main .form .field.wide input', 'planet, coral');
    await eventually(async () => (await line()) !== empty, 'estimate after typing');
    await choose(s, 'Words in the name', '0');
    await eventually(async () => /sound different/.test(await line()), 'blend estimate');
    const blends = await line();
    assert.match(blends, /^Variants: [\d\u00a0]+ · sound different: [\d\u00a0]+ · (few|medium|many)/);

    let generated = 0;
    for (const words of ['0', '1', '2', '3']) {
      await choose(s, 'Words in the name', words);
      await generate(s);
      generated += 1;
      const names = await chips(s);
      assert.equal(names.length, 12, `word count ${words}`);
      if (words === '2' || words === '3') {
        for (const name of names) assert.match(name, /\S \S/, `${name} is a phrase`);
      }
      assert.deepEqual(await s.exec(`return [...document.querySelectorAll('main .chip')].map((c) =>
        [...c.querySelectorAll('button')].map((b) => b.textContent).join('|'))`), Array(12).fill('🌐 Domains|Google'));
      assert.equal((await stats(s)).here, `Generated here: ${generated * 12}`);
    }
    await screenshot(s, 'views-brand');

    // look-alike names carry their Cyrillic reading
    await choose(s, 'Words in the name', '1');
    await choose(s, 'Letters', 'cyr_look');
    await generate(s);
    const notes = await s.exec('return [...document.querySelectorAll("main .chip .note")].map((n) => n.textContent)');
    assert.equal(notes.length, 12);
    for (const note of notes) assert.match(note, /^[АВСЕНІКМОРТХасеіорх\s-]+$/u);
    await screenshot(s, 'views-brand-cyr');

    await eventually(() => stored(profile)?.history?.length === 5, 'saved history');
    assert.deepEqual(stored(profile).history.map((h) => [h.type, h.note]), Array(5).fill(['brand', 'planet, coral']));
  } finally {
    await s.quit();
  }
}));

test('Words: every character set gives result cards (Ctrl+Enter too); NATO spelling and Cyrillic readings', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'word' } });
  const s = await open(driver);
  try {
    assert.equal(await s.exec('return document.querySelector("main .result-area").childElementCount'), 0);
    const shapes = {
      letters: /^[A-Z][a-z]{5}$/,
      letters_digits: /^[A-Za-z0-9]{6}$/,
      digits: /^[0-9]{6}$/,
      custom: /^[XYZxyz]{6}$/,
      cyr_words: /^[A-Z]+\d*$/,
    };
    for (const [charset, shape] of Object.entries(shapes)) {
      await choose(s, 'Characters', charset);
      if (charset === 'custom') await typeInto(s, 'main .sub-area input', 'xyz');
      await generate(s, charset === 'letters');
      const words = await cards(s);
      assert.equal(words.length, 10, charset);
      for (const word of words) assert.match(word, shape, `${charset}: ${word}`);
      const readings = await s.exec('return document.querySelectorAll("main .result .reads-as").length');
      assert.equal(readings, charset === 'cyr_words' ? 10 : 0, charset);
    }
    await s.click('main .result button[title="Spell with NATO alphabet"]');
    await s.waitFor('document.querySelector("main .result .nato-line")');
    assert.ok((await s.exec('return document.querySelectorAll("main .result .nato-line .nato").length')) >= 1);
    await screenshot(s, 'views-word');

    await eventually(() => stored(profile)?.history?.length === 5, 'saved history');
    assert.deepEqual(stored(profile).history.map((h) => h.note).reverse(), [
      '6 · Letters a–z', '6 · Letters + digits', '6 · Digits only', '6 · xyz',
      '6 · Look-alike words (KOT, MOPE = КОТ, МОРЕ)',
    ]);
  } finally {
    await s.quit();
  }
}));

test('the forms of the three views keep their values across a restart', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en' } });
  let s = await open(driver);
  try {
    await typeInto(s, 'main .form .field.wide input', 'Олена Коваль, sky');
    await setNumber(s, 'How many', 30);
    await s.click('nav.tabs .tab:nth-child(2)');
    await typeInto(s, 'main .form .field.wide input', 'coffee');
    await choose(s, 'Words in the name', '2');
    await choose(s, 'Language of the words', 'uk');
    await s.click('nav.tabs .tab:nth-child(3)');
    await setNumber(s, 'Length', 9);
    await choose(s, 'Characters', 'custom');
    await typeInto(s, 'main .sub-area input', 'abc');
    await eventually(() => stored(profile)?.settings?.forms?.word?.custom === 'abc', 'saved forms');
  } finally {
    await s.quit();
  }
  s = await open(driver);
  const value = (label) => s.exec(`const field = [...document.querySelectorAll('main .field')]
    .find((f) => f.firstChild.textContent === arguments[0]);
    return field.lastElementChild.value;`, label);
  try {
    assert.equal(await value('Length'), '9');
    assert.equal(await value('Characters'), 'custom');
    assert.equal(await value('Your characters'), 'abc');
    await s.click('nav.tabs .tab:nth-child(1)');
    assert.equal(await value('Words: name, surname, then any words'), 'Олена Коваль, sky');
    assert.equal(await value('How many'), '30');
    await s.click('nav.tabs .tab:nth-child(2)');
    assert.equal(await value('Keywords'), 'coffee');
    assert.equal(await value('Words in the name'), '2');
    assert.equal(await value('Language of the words'), 'uk');
    assert.equal(await s.exec('return document.querySelectorAll("main .sub-form .check").length'), 2); // no joined box
  } finally {
    await s.quit();
  }
}));

// The Passwords, Check and Wallet views in the real application, driven
// through WebKitWebDriver with the real core module, and the proof that their
// secrets stay in memory: after a session that makes and checks them, no file
// under the test's HOME holds any of them. Screenshots go to
// build/e2e/screenshots/ (or QIM_SCREENSHOTS).
//
//   xvfb-run -a node --test ui/e2e/
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { Driver, eventually, makeProfile } from '../../host/tests/e2e/driver.mjs';
import { choose, framesDrawn, KEY, keys, open, seed, settled, sleep, stored, typeInto, withProfile } from './support.mjs';

const OUTPUT = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;

async function screenshot(s, name, width = 1000) {
  mkdirSync(OUTPUT, { recursive: true });
  await s.exec('window.scrollTo(0, 0)');
  // Windows of tests running side by side overlap on one X display, and a
  // covered window may not paint: changing its size brings it to the front
  // and paints it afresh.
  await s.setRect({ width: width - 1, height: 720 });
  await framesDrawn(s);
  await s.setRect({ width, height: 720 });
  await settled(s);
  const png = await s.cmd('GET', '/screenshot');
  writeFileSync(path.join(OUTPUT, `${name}.png`), Buffer.from(png, 'base64'));
}

const cards = (s) => s.exec('return [...document.querySelectorAll("main .result code.value")].map((c) => c.textContent)');
const badges = (s) => s.exec('return [...document.querySelectorAll("main .result .strength")].map((c) => c.textContent)');

/** Presses Generate (or Ctrl+Enter) and waits until the result area shows something new. */
async function generate(s, byKeys = false) {
  const before = await s.exec('return document.querySelector("main .result-area").innerHTML');
  if (byKeys) await keys(s, KEY.control, KEY.enter);
  else await s.click('main .primary');
  await s.waitFor(`document.querySelector("main .result-area").innerHTML !== ${JSON.stringify(before)}`);
}

/** Every file below `root`, with its path. */
function filesBelow(root) {
  const files = [];
  for (const name of readdirSync(root)) {
    const full = path.join(root, name);
    const info = statSync(full, { throwIfNoEntry: false });
    if (!info) continue;
    if (info.isDirectory()) files.push(...filesBelow(full));
    else if (info.isFile()) files.push(full);
  }
  return files;
}

/** The secrets found in any file below `root` (as UTF-8 or UTF-16), with the file. */
function secretsInFiles(root, secrets) {
  const found = [];
  for (const file of filesBelow(root)) {
    const bytes = readFileSync(file);
    for (const secret of secrets) {
      if (bytes.includes(Buffer.from(secret, 'utf8')) || bytes.includes(Buffer.from(secret, 'utf16le'))) {
        found.push(`${secret} in ${path.relative(root, file)}`);
      }
    }
  }
  return found;
}

test('Passwords: both modes generate cards with strength; Ctrl+Enter; look-alike readings; history notes', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'pass' } });
  const s = await open(driver);
  try {
    assert.equal(await s.exec('return document.querySelector("main .result-area").childElementCount'), 0);
    assert.equal(await s.exec('return document.querySelector("main .pass-not-saved")'), null);

    await generate(s);
    const readable = await cards(s);
    assert.equal(readable.length, 8);
    for (const value of readable) assert.match(value, /^[A-Z][a-z]+[A-Z][a-z]+[!@#$%^&*\-_=+?]\d\d$/);
    assert.deepEqual(await badges(s), Array(8).fill('Weak · 24 bit'));

    await choose(s, 'Mode', 'random');
    assert.ok(await s.exec('return document.querySelectorAll("main .sub-area .check").length') >= 5);
    await generate(s, true);
    const random = await cards(s);
    assert.equal(random.length, 8);
    for (const value of random) assert.match(value, /^[a-km-np-zA-HJ-NP-Z2-9!@#$%^&*\-_=+?]{16}$/);
    assert.deepEqual(await badges(s), Array(8).fill('Strong · 98 bit'));

    await choose(s, 'Mode', 'readable');
    await choose(s, 'Letters', 'cyr_look');
    await generate(s);
    const notes = await s.exec('return [...document.querySelectorAll("main .result .reads-as")].map((n) => n.textContent)');
    assert.equal(notes.length, 8);
    for (const note of notes) assert.match(note, /^Cyrillic: [АВСЕНІКМОРТХ]+-[АВСЕНІКМОРТХ]+\S\d\d$/u);
    await screenshot(s, 'views-pass');

    // readable + no_cyr gives random characters without look-alike letters, and says so
    await choose(s, 'Letters', 'no_cyr');
    assert.match(await s.exec('return document.querySelector("main .sub-area .hint").textContent'), /made of random characters\.$/);
    await generate(s);
    for (const value of await cards(s)) assert.match(value, /^[^ACEHIKMOPTXaceiopxy]{16}$/);

    await eventually(() => stored(profile)?.history?.length === 4, 'saved history');
    assert.deepEqual(stored(profile).history.map((h) => [h.type, h.note, h.values.length]).reverse(), [
      ['pass', 'Readable words', 8], ['pass', '16', 8], ['pass', 'Readable words', 8], ['pass', 'Readable words', 8],
    ]);
    assert.deepEqual(stored(profile).history.at(-1).values, readable);
    assert.equal(stored(profile).settings.stats.items.pass, 32);
  } finally {
    await s.quit();
  }
}));

const ABOUT = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';
const chipTexts = (s, selector) => s.exec(`return [...document.querySelectorAll(${JSON.stringify(selector)})].map((c) => c.textContent)`);

/** Empties the Check view's box and waits for the help line that replaces the report. */
async function clearCheck(s) {
  await s.exec('const box = document.querySelector("main .pw-row input.big"); box.value = ""; box.dispatchEvent(new Event("input"))');
  await s.waitFor('document.querySelector("main .report-area").textContent === "The check updates as you type."');
}

/** Types into the Check view's box and waits for the report of the new length. */
async function typeToCheck(s, text, length) {
  await typeInto(s, 'main .pw-row input.big', text);
  await s.waitFor(`document.querySelector("main .report .class-chip")?.textContent === "Length: ${length}"`);
}

test('Check: a check button hands a password over, reported at once; the report follows typing', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'pass', forms: { nick: { words: 'Олена, sky' } } } });
  const s = await open(driver);
  try {
    await generate(s);
    const [first] = await cards(s);
    await s.click('main .result button[title="Check"]');
    assert.equal(await s.exec('return document.querySelector(".title-row h1").textContent'), 'Check');
    assert.equal(await s.exec('return document.querySelector("main .pw-row input.big").value'), first);
    assert.equal(await s.exec('return document.querySelector("main .pw-row input.big").type'), 'password');
    // drawn with the page, before any wait could end
    assert.deepEqual(await chipTexts(s, 'main .report .class-chip'),
      [`Length: ${[...first].length}`, '✓ a–z', '✓ A–Z', '✓ 0–9', '✓ !@#']);
    assert.equal((await chipTexts(s, 'main .report table.crack tr')).length, 5);
    assert.match((await chipTexts(s, 'main .report .verdict'))[0], /^(Very weak|Weak|Fair|Good|Strong) \d+ bit · ≈10\^\d+\.\d guesses$/);

    // the eye shows the text; typing appends and the report follows
    await s.click('main .pw-row button');
    assert.equal(await s.exec('return document.querySelector("main .pw-row input.big").type'), 'text');
    await typeToCheck(s, 'x', [...first].length + 1);

    // a common password: very weak, found patterns with the outlined password chip, a warning
    await clearCheck(s);
    await typeToCheck(s, 'password1', 9);
    assert.equal((await chipTexts(s, 'main .report .verdict b'))[0], 'Very weak');
    assert.ok(await s.exec('return document.querySelector("main .report .chip.pattern.password.outlined") !== null'));
    assert.ok(await s.exec('return document.querySelector("main .report .warn b") !== null'));
    const times = await s.exec('return [...document.querySelectorAll("main .report td.time")].map((c) => c.className)');
    assert.ok(times.includes('time bad'), times.join());

    // the user's own words count as personal information
    await clearCheck(s);
    await typeToCheck(s, 'Olena1990', 9);
    const kinds = await s.exec('return [...document.querySelectorAll("main .report .chip.pattern")].map((c) => c.classList[2])');
    assert.ok(kinds.includes('user'), kinds.join());

    // Ctrl+Enter has no Generate to press here
    await keys(s, KEY.control, KEY.enter);
    await sleep(300);
    assert.equal(await s.exec('return document.querySelector(".title-row h1").textContent'), 'Check');
    assert.equal(await s.exec('return document.querySelector("main .pw-row input.big").value'), 'Olena1990');
  } finally {
    await s.quit();
  }
}));

test('Wallet: 24 numbered words, a key as one code line, Ctrl+Enter, and the phrase check', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'wallet' } });
  const s = await open(driver);
  const words = () => chipTexts(s, 'main .secret ol li');
  try {
    await choose(s, 'Number of words', '24');
    await generate(s);
    const phrase = await words();
    assert.equal(phrase.length, 24);
    for (const word of phrase) assert.match(word, /^[a-z]{3,8}$/);
    assert.equal(await s.exec('return document.querySelector("main .secret").className'), 'secret blurred');
    assert.equal(await s.exec('return getComputedStyle(document.querySelector("main .secret")).filter'), 'blur(7px)');
    await s.click('main .secret');
    assert.equal(await s.exec('return document.querySelector("main .secret").className'), 'secret');
    const details = await chipTexts(s, 'main details.technical p');
    assert.match(details[0], /^Entropy \(256 bit\): [0-9a-f]{64}$/);
    assert.match(details[1], /^BIP39 seed: [0-9a-f]{128}$/);

    // the phrase just made checks out; a changed word does not; blanks show nothing
    const check = async (text) => {
      await s.exec('const box = document.querySelector("main textarea.phrase-box"); box.value = ""; box.dispatchEvent(new Event("input"))');
      if (text) await typeInto(s, 'main textarea.phrase-box', text);
      return s.exec('const v = document.querySelector("main .validity"); return [v.className, v.textContent]');
    };
    assert.deepEqual(await check(phrase.join(' ')), ['validity ok', '✓ Valid BIP39 phrase']);
    assert.deepEqual(await check(` ${ABOUT} `), ['validity ok', '✓ Valid BIP39 phrase']);
    assert.deepEqual(await check(ABOUT.replace(/about$/, 'abandon')), ['validity bad', '✗ Invalid phrase (word or checksum)']);
    assert.deepEqual(await check('   '), ['validity', '']);

    await choose(s, 'Type', 'private_key');
    assert.equal(await s.exec('return document.querySelectorAll("main .sub-area .field").length'), 0);
    await generate(s, true);
    assert.equal(await s.exec('return document.querySelector("main .secret ol")'), null);
    assert.match((await chipTexts(s, 'main .secret code.value.break'))[0], /^[0-9a-f]{64}$/);
    assert.equal((await chipTexts(s, 'main details.technical p')).length, 1);

    await s.click('main .result-area .row button:nth-child(2)');
    assert.equal(await s.exec('return document.querySelector("main .result-area").childElementCount'), 0);
    await eventually(() => stored(profile)?.settings?.stats?.gens?.wallet === 2, 'saved counters');
    assert.deepEqual(stored(profile).settings.forms.wallet, { kind: 'private_key', words: 24 });
    assert.deepEqual(stored(profile).history, []);
  } finally {
    await s.quit();
  }
}));

test('secrets stay in memory: nothing of a session with savePasswords off reaches the store, an export or any file', async () => {
  const profile = makeProfile();
  // The save dialog answers this path, so the Settings view's export writes there.
  const exported = path.join(profile.documents, 'export.json');
  const driver = await Driver.start(profile, { QIM_TEST_DIALOG_PICK: exported });
  try {
    await secretSession(profile, driver, exported);
  } finally {
    await driver.stop();
    profile.remove();
  }
});

async function secretSession(profile, driver, exported) {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'pass', savePasswords: false } });
  const secrets = [];
  let s = await open(driver);
  try {
    // passwords, generated while they are not saved
    assert.equal(await s.exec('return document.querySelector("main .pass-not-saved").textContent'),
      'Passwords are not saved to history (see Settings).');
    await generate(s);
    secrets.push(...await cards(s));
    await choose(s, 'Mode', 'random');
    await generate(s, true);
    secrets.push(...await cards(s));

    // a checked password, typed and handed over
    await s.click('main .result button[title="Check"]');
    await typeToCheck(s, 'Zq7-Kettle', [...secrets[8]].length + 10);
    secrets.push(`${secrets[8]}Zq7-Kettle`);

    // a passphrase, phrases and keys
    await s.click('nav.tabs .tab:nth-child(11)');
    await typeInto(s, 'main .sub-area input[type="password"]', 'Sunflower-Passphrase-42');
    secrets.push('Sunflower-Passphrase-42');
    for (const kind of ['mnemonic', 'private_key']) {
      await choose(s, 'Type', kind);
      await generate(s);
      const shown = await s.exec(`const value = [...document.querySelectorAll('main .secret li')].map((li) => li.textContent).join(' ')
        || document.querySelector('main .secret code').textContent;
        return [value, ...[...document.querySelectorAll('main details.technical code')].map((c) => c.textContent)]`);
      secrets.push(...shown);
    }
    // a typed phrase in the phrase check
    await typeInto(s, 'main textarea.phrase-box', ABOUT);
    secrets.push(ABOUT);

    assert.ok(secrets.length >= 22, secrets.join('\n'));
    await eventually(() => stored(profile)?.settings?.stats?.gens?.wallet === 2, 'saved counters');
    assert.deepEqual(stored(profile).history, []);

    // an export of the record in the same session
    await s.click('nav.tabs .tab:nth-child(13)');
    await s.exec(`[...document.querySelectorAll('main button')].find((b) => b.textContent === 'Export to file').click()`);
    await eventually(() => existsSync(exported), 'exported file');
    await eventually(() => JSON.parse(readFileSync(exported, 'utf8')).settings?.stats?.gens?.pass === 2, 'whole export');
  } finally {
    await s.quit();
  }
  // A second run reads the store and writes its own state; then every file is searched.
  s = await open(driver);
  try {
    await s.click('nav.tabs .tab:nth-child(1)');
    await eventually(() => stored(profile)?.settings?.tab === 'nick', 'saved view');
  } finally {
    await s.quit();
  }
  await sleep(500);
  const files = filesBelow(profile.home);
  assert.ok(files.some((f) => f.endsWith('qim.json')), files.join('\n'));
  assert.ok(files.includes(exported), files.join('\n'));
  // The search does find what the store and the export hold.
  const control = secretsInFiles(profile.home, ['"savePasswords": false']).sort();
  assert.ok(control.some((hit) => hit.endsWith('qim.json')) && control.some((hit) => hit.endsWith('export.json')), control.join('\n'));
  assert.deepEqual(secretsInFiles(profile.home, secrets), []);
}

for (const theme of ['light', 'dark']) {
  test(`screenshots of the three views, wide and narrow, ${theme} theme`, () => withProfile(async (profile, driver) => {
    seed(profile, { v: 1, settings: { lang: 'en', theme } });
    const s = await open(driver);
    try {
      for (const [width, layout] of [[1000, 'wide'], [600, 'narrow']]) {
        await s.setRect({ width, height: 720 });
        await s.waitFor(`getComputedStyle(document.querySelector(".topbar")).display ${layout === 'wide' ? '===' : '!=='} "none"`);
        for (const [tab, name, title] of [[9, 'pass', 'Passwords'], [10, 'check', 'Check'], [11, 'wallet', 'Wallet']]) {
          await s.exec(`document.querySelector('nav.tabs .tab:nth-child(${tab})').click()`);
          await s.waitFor(`document.querySelector(".topbar-title").textContent.endsWith(${JSON.stringify(title)})`);
          if (name === 'check') await typeToCheck(s, 'Summer2024!', 11);
          else if (await s.exec('return document.querySelector("main .result-area").childElementCount === 0')) await generate(s);
          await screenshot(s, `secrets-${name}-${layout}-${theme}`, width);
        }
      }
    } finally {
      await s.quit();
    }
  }));
}

// The Passwords, Check and Wallet views in the real application, driven
// through WebKitWebDriver with the real core module, and the proof that their
// secrets stay in memory: after a session that makes and checks them, no file
// under the test's HOME holds any of them. Screenshots go to
// build/e2e/screenshots/ (or QIM_SCREENSHOTS).
//
//   xvfb-run -a node --test ui/e2e/
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually } from '../../host/tests/e2e/driver.mjs';
import { KEY, keys, open, seed, sleep, stored, typeInto, withProfile } from './support.mjs';

const OUTPUT = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;

async function screenshot(s, name) {
  mkdirSync(OUTPUT, { recursive: true });
  await s.exec('window.scrollTo(0, 0)');
  await sleep(600); // let the toast fade and the blur settle
  const png = await s.cmd('GET', '/screenshot');
  writeFileSync(path.join(OUTPUT, `${name}.png`), Buffer.from(png, 'base64'));
}

/** Chooses a value in the select of the field labelled `label`, as a user's pick does. */
function choose(s, label, value) {
  return s.exec(`const [label, value] = arguments;
    const field = [...document.querySelectorAll('main .field')].find((f) => f.firstChild.textContent === label);
    const select = field.querySelector('select');
    select.value = value;
    select.dispatchEvent(new Event('change'));`, label, value);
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

    await eventually(() => stored(profile)?.history?.length === 4, 'saved history', 3000);
    assert.deepEqual(stored(profile).history.map((h) => [h.type, h.note, h.values.length]).reverse(), [
      ['pass', 'Readable words', 8], ['pass', '16', 8], ['pass', 'Readable words', 8], ['pass', 'Readable words', 8],
    ]);
    assert.deepEqual(stored(profile).history.at(-1).values, readable);
    assert.equal(stored(profile).settings.stats.items.pass, 32);
  } finally {
    await s.quit();
  }
}));

test('secrets stay in memory: nothing of a session with savePasswords off reaches any file', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'pass', savePasswords: false } });
  const secrets = [];
  let s = await open(driver);
  try {
    assert.equal(await s.exec('return document.querySelector("main .pass-not-saved").textContent'),
      'Passwords are not saved to history (see Settings).');
    await generate(s);
    secrets.push(...await cards(s));
    await choose(s, 'Mode', 'random');
    await generate(s, true);
    secrets.push(...await cards(s));
    assert.equal(secrets.length, 16);
    await eventually(() => stored(profile)?.settings?.stats?.gens?.pass === 2, 'saved counters', 3000);
    assert.deepEqual(stored(profile).history, []);
  } finally {
    await s.quit();
  }
  // A second run reads the store and writes its own state; then every file is searched.
  s = await open(driver);
  try {
    await s.click('nav.tabs .tab:nth-child(1)');
    await eventually(() => stored(profile)?.settings?.tab === 'nick', 'saved view', 3000);
  } finally {
    await s.quit();
  }
  await sleep(500);
  const files = filesBelow(profile.home);
  assert.ok(files.some((f) => f.endsWith('qim.json')), files.join('\n'));
  assert.deepEqual(secretsInFiles(profile.home, secrets), []);
}));

// The History and Settings views in the real application: counters grow and
// reset in the card and the side menu, entries are deleted and cleared,
// language and theme redraw the page, export writes a file that imports
// into another profile, a broken file changes nothing, and Reset settings
// keeps history and counters. Screenshots go to build/e2e/screenshots/.
//
//   xvfb-run -a node --test ui/e2e/history.test.mjs
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually } from '../../host/tests/e2e/driver.mjs';
import { choose, open, screenshot, seed, sleep, stored, toastsShown, typeInto, watchToasts, withProfile } from './support.mjs';

const HOUR = 3_600_000;
const T0 = Date.UTC(2026, 0, 31, 9, 0, 0);
const entry = (id, hoursAgo, type, values, note) => ({ id, ts: T0 - hoursAgo * HOUR, type, values, ...(note ? { note } : {}) });

const title = (s) => s.exec('return document.querySelector(".title-row h1").textContent');
const statsTable = (s) => s.exec(`return [...document.querySelectorAll('main .stats-table tr')]
  .map((tr) => [...tr.children].map((c) => c.textContent))`);
const sideStats = (s) => s.exec(`return [document.querySelector('#side-stats .num').textContent,
  document.querySelector('#side-stats .muted').textContent]`);
const shownChips = (s) => s.exec(`return [...document.querySelectorAll('main .history-entry')]
  .map((card) => [...card.querySelectorAll('.history-chip')].map((chip) => chip.textContent))`);
const entryCount = (s) => s.exec('return document.querySelector("main .history-count").textContent');
const button = (text) => `[...document.querySelectorAll('main button')].find((b) => b.textContent === ${JSON.stringify(text)})`;

/** Clicks the button of the content area that reads `text`. */
async function press(s, text) {
  await s.waitFor(button(text));
  await s.exec(`${button(text)}.setAttribute('data-press', '1')`);
  await s.click('main button[data-press="1"]');
  await s.exec('document.querySelector("main button[data-press]")?.removeAttribute("data-press")');
}

test('History: counters grow with generating, and Reset counters sets the card and the side menu to 0', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'word' } });
  const s = await open(driver);
  try {
    for (let i = 0; i < 2; i++) {
      const before = await s.exec('return document.querySelectorAll("main .result").length');
      await s.click('main .primary');
      await s.waitFor(`document.getElementById('tab-count').textContent === 'Generated here: ${(i + 1) * 10}'`);
      assert.equal(before, i === 0 ? 0 : 10);
    }
    await s.click('#side-stats');
    assert.equal(await title(s), 'History');
    const table = await statsTable(s);
    assert.deepEqual(table[0], ['', 'Generations', 'Items']);
    assert.deepEqual(table.find((row) => row[0] === 'Words'), ['Words', '2', '20']);
    assert.deepEqual(table.at(-1), ['Total', '2', '20']);
    assert.deepEqual(await sideStats(s), ['20', '2 generations']);
    assert.equal(await entryCount(s), '2');
    assert.deepEqual((await shownChips(s)).map((chips) => chips.length), [10, 10]);
    assert.deepEqual(await s.exec('return [...document.querySelectorAll("main .badge")].map((b) => b.textContent)'), ['Words', 'Words']);
    await screenshot(s, 'views-history');

    await press(s, 'Reset counter');
    const resetAt = Date.now();
    await press(s, 'Sure?');
    const reset = await statsTable(s);
    for (const row of reset.slice(1)) assert.deepEqual(row.slice(1), ['0', '0'], row[0]);
    assert.deepEqual(await sideStats(s), ['0', '0 generations']);
    await eventually(() => {
      const stats = stored(profile)?.settings?.stats;
      return stats && Object.keys(stats.gens).length === 0 && stats.since >= resetAt;
    }, 'saved fresh counters');
    assert.equal(stored(profile).history.length, 2); // the history stays
  } finally {
    await s.quit();
  }
}));

test('History: filter, search, delete at once, and clear with two clicks within 3 s', () => withProfile(async (profile, driver) => {
  seed(profile, {
    v: 1,
    settings: { lang: 'en', tab: 'history' },
    history: [
      entry('a', 1, 'morse', ['SOS', '... --- ...']),
      entry('b', 2, 'word', ['ABCdef', 'Moxe'], '6 · Letters a–z'),
      entry('c', 3, 'nick', ['Zed'], 'from Abc'),
      entry('d', 4, 'qr', ['WIFI:S:home;;']),
    ],
  });
  const s = await open(driver);
  try {
    assert.deepEqual(await shownChips(s), [['SOS', '... --- ...'], ['ABCdef', 'Moxe'], ['Zed'], ['WIFI:S:home;;']]);
    assert.equal(await s.exec('return document.querySelectorAll("main .badge")[3].textContent'), 'QR code');
    await s.exec(`const select = document.querySelector('main .history-controls select');
      select.value = 'morse'; select.dispatchEvent(new Event('change'));`);
    assert.deepEqual(await shownChips(s), [['SOS', '... --- ...']]);
    await s.exec(`const select = document.querySelector('main .history-controls select');
      select.value = 'all'; select.dispatchEvent(new Event('change'));`);
    await typeInto(s, 'main .history-controls input', 'abc');
    assert.deepEqual(await shownChips(s), [['ABCdef', 'Moxe'], ['Zed']]);
    assert.equal(await entryCount(s), '4');

    await s.click('main .history-entry button[title="Delete"]'); // the first shown: b
    assert.deepEqual(await shownChips(s), [['Zed']]);
    assert.equal(await entryCount(s), '3');
    await eventually(() => stored(profile)?.history?.length === 3, 'saved deletion');
    assert.deepEqual(stored(profile).history.map((e) => e.id), ['a', 'c', 'd']);

    await press(s, 'Clear history');
    await s.waitFor(button('Sure?'));
    await s.waitFor(button('Clear history')); // the confirmation lapses
    await press(s, 'Clear history');
    assert.equal(await entryCount(s), '3');
    await press(s, 'Sure?');
    assert.equal(await entryCount(s), '0');
    assert.equal(await s.exec('return document.querySelector("main .history").textContent'), 'History is empty.');
    await eventually(() => stored(profile)?.history?.length === 0, 'saved clearing');
  } finally {
    await s.quit();
  }
}));

test('Settings: language and theme redraw the whole page; the history size is clamped', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'settings', theme: 'light' } });
  const s = await open(driver);
  try {
    assert.equal(await s.exec('return document.querySelector("main .version").textContent'), 'Qim Generator · core 0.1.3 · app');
    assert.deepEqual(await s.exec('return [...document.querySelectorAll("main .card :is(h2, h3)")].map((h) => h.textContent)'), ['Google Drive', 'File']);
    await screenshot(s, 'views-settings');
    await choose(s, 'Language', 'uk');
    assert.equal(await title(s), 'Налаштування');
    assert.equal(await s.exec('return document.documentElement.lang'), 'uk');
    assert.equal(await s.exec('return document.querySelector("nav .tab .label").firstChild.textContent'), 'Нікнейми');
    assert.equal(await s.exec('return document.querySelector("#side-stats .muted").textContent'), '0 генерацій');
    await choose(s, 'Тема', 'dark');
    assert.equal(await s.exec('return document.documentElement.dataset.theme'), 'dark');
    assert.equal(await s.exec('return getComputedStyle(document.body).backgroundColor'), 'rgb(17, 19, 26)');
    for (const [entry, kept] of [['3', '10'], ['9999', '5000']]) {
      await s.exec(`const field = [...document.querySelectorAll('main .field')].find((f) => f.querySelector('input[type=number]'));
        const input = field.querySelector('input'); input.value = arguments[0]; input.dispatchEvent(new Event('change'));`, entry);
      assert.equal(await s.exec('return document.querySelector("main input[type=number]").value'), kept);
    }
    await eventually(() => stored(profile)?.settings?.historyLimit === 5000, 'saved settings');
    assert.deepEqual([stored(profile).settings.lang, stored(profile).settings.theme], ['uk', 'dark']);
    await screenshot(s, 'views-settings-uk-dark');
  } finally {
    await s.quit();
  }
}));

test('Settings: export writes the record to a file that imports into another profile, merged by id', () => withProfile(async (first, firstDriver) => {
  const file = path.join(first.documents, 'qim-export.json');
  seed(first, {
    v: 1,
    settings: { lang: 'ru', theme: 'dark', tab: 'settings', stats: { gens: { word: 3 }, items: { word: 30 }, since: T0 } },
    history: [entry('shared', 1, 'word', ['Moxe']), entry('mine', 2, 'nick', ['Zed'], 'Classic')],
  });
  let s = await open(firstDriver);
  try {
    await watchToasts(s);
    await press(s, 'Экспорт в файл');
    await eventually(() => existsSync(file), 'exported file');
    await eventually(async () => (await toastsShown(s)).includes('Сохранено'), 'the saved toast');
  } finally {
    await s.quit();
  }
  const text = readFileSync(file, 'utf8');
  assert.match(text, /^\{\n {2}"v": 1,\n {2}"settings": \{\n {4}"lang": "ru",/);
  const exported = JSON.parse(text);
  assert.deepEqual(exported.history.map((e) => e.id), ['shared', 'mine']);
  assert.deepEqual(exported.settings.stats.items, { word: 30 });
  assert.equal(JSON.stringify(exported).includes('secret'), false);

  await withProfile(async (second, secondDriver) => {
    seed(second, {
      v: 1,
      settings: { lang: 'en', tab: 'settings' },
      history: [entry('own', 0, 'pass', ['x']), entry('shared', 1, 'word', ['Moxe'])],
    });
    s = await open(secondDriver);
    try {
      await watchToasts(s);
      await press(s, 'Import from file');
      await s.waitFor('document.documentElement.lang === "ru"');
      assert.equal(await title(s), 'Настройки');
      assert.equal(await s.exec('return document.documentElement.dataset.theme'), 'dark');
      await eventually(async () => (await toastsShown(s)).length > 0, 'a toast');
      assert.deepEqual(await toastsShown(s), ['Восстановлено']);
      await eventually(() => stored(second)?.history?.length === 3, 'saved import');
      const merged = stored(second);
      assert.deepEqual(merged.history.map((e) => e.id), ['own', 'shared', 'mine']);
      assert.deepEqual(merged.settings.stats.items, { word: 30 });
    } finally {
      await s.quit();
    }
  }, () => ({ QIM_TEST_DIALOG_PICK: file }));
}, (profile) => ({ QIM_TEST_DIALOG_PICK: path.join(profile.documents, 'qim-export.json') })));

test('Settings: a file that is not JSON gives a toast and changes nothing', () => withProfile(async (profile, driver) => {
  writeFileSync(path.join(profile.documents, 'broken.json'), 'not json {');
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'settings' }, history: [entry('a', 1, 'word', ['Moxe'])] });
  const storeFile = path.join(profile.dataDir, 'qim.json');
  const before = readFileSync(storeFile, 'utf8');
  const s = await open(driver);
  try {
    await watchToasts(s);
    await press(s, 'Import from file');
    await eventually(async () => (await toastsShown(s)).length > 0, 'a toast');
    const [message] = await toastsShown(s);
    assert.match(message, /JSON/);
    await sleep(600); // longer than the save delay
    assert.equal(readFileSync(storeFile, 'utf8'), before);
    assert.equal(await title(s), 'Settings');
    await s.click('#side-stats');
    assert.deepEqual(await shownChips(s), [['Moxe']]);
  } finally {
    await s.quit();
  }
}, (profile) => ({ QIM_TEST_DIALOG_PICK: path.join(profile.documents, 'broken.json') })));

test('Settings: Reset settings keeps history and counters and shows Nicknames in the system language', () => withProfile(async (profile, driver) => {
  const history = [entry('a', 1, 'word', ['Moxe'])];
  const stats = { gens: { word: 1 }, items: { word: 10 }, since: T0 };
  seed(profile, {
    v: 1,
    settings: {
      lang: 'ru', theme: 'dark', tab: 'settings', historyLimit: 40, savePasswords: false, lastBackup: T0, stats,
      forms: { nick: { words: 'Alex' }, morse: { text: 'SOS' } },
    },
    history,
    watch: [{ id: 'w', title: 'Kept?', added: T0, upd: T0 }],
  });
  const s = await open(driver);
  try {
    // The test machine's locale is English (no other locale is installed).
    assert.match(await s.exec('return navigator.language'), /^(en|C)/);
    await press(s, 'Сбросить настройки');
    await press(s, 'Точно?');
    assert.equal(await title(s), 'Nicknames');
    assert.equal(await s.exec('return document.documentElement.hasAttribute("data-theme")'), false);
    assert.equal(await s.exec('return document.querySelector("main .form .field.wide input").value'), '');
    await eventually(() => stored(profile)?.settings?.tab === 'nick', 'saved reset');
    const after = stored(profile);
    assert.deepEqual(after.history, history);
    assert.deepEqual(after.settings.stats, stats);
    assert.deepEqual(after.watch, []);
    assert.equal(after.settings.lastBackup, undefined);
    assert.deepEqual([after.settings.lang, after.settings.theme, after.settings.historyLimit, after.settings.savePasswords],
      ['en', 'auto', 500, true]);
    assert.deepEqual([after.settings.forms.nick.words, after.settings.forms.morse.text], ['', '']);
    assert.ok(statSync(path.join(profile.dataDir, 'qim.json')).size > 0);
  } finally {
    await s.quit();
  }
}));

// The page's frame in the real application, driven through WebKitWebDriver:
// first start, the remembered view, the drawer of narrow windows, the global
// keys, language and theme from the stored record, and screenshots of both
// layouts in both themes (written to build/e2e/screenshots/, or to
// QIM_SCREENSHOTS when set; reviewed copies are kept in e2e/output/).
//
//   xvfb-run -a node --test ui/e2e/
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { before, describe, test } from 'node:test';
import { eventually } from '../../host/tests/e2e/driver.mjs';
import { KEY, keys, open, seed, settled, sleep, stored, withProfile } from './support.mjs';

const OUTPUT = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;
const PAGE = `return {
  title: document.querySelector('.title-row h1').textContent,
  active: [...document.querySelectorAll('.tab')].findIndex((b) => b.classList.contains('active')),
  activeLabel: document.querySelector('.tab.active .label').firstChild.textContent,
  lang: document.documentElement.lang,
  theme: document.documentElement.getAttribute('data-theme'),
  background: getComputedStyle(document.body).backgroundColor,
  footer: !!document.getElementById('site-footer'),
  menuOpen: document.body.classList.contains('menu-open'),
}`;

test('the first start shows the Nicknames view with its menu entry active', () => withProfile(async (profile, driver) => {
  const s = await open(driver);
  try {
    const page = await s.exec(PAGE);
    assert.equal(page.active, 0);
    // a fresh record takes the system's language
    assert.ok(['Nicknames', 'Никнеймы', 'Нікнейми'].includes(page.title), page.title);
    assert.equal(page.activeLabel, page.title);
    assert.equal(page.footer, false);
    assert.equal(page.theme, null);
    assert.equal(await s.exec('return document.querySelectorAll("nav.tabs .tab").length'), 13);
  } finally {
    await s.quit();
  }
}));

test('a stored view that does not exist shows Nicknames and keeps the stored tab', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'watchlist' } });
  const s = await open(driver);
  try {
    const page = await s.exec(PAGE);
    assert.equal(page.active, 0);
    assert.equal(page.title, 'Nicknames');
    await sleep(500); // past the save delay: a save of a changed tab would have gone out
  } finally {
    await s.quit();
  }
  await eventually(() => stored(profile)?.settings?.tab !== undefined, 'store at exit');
  assert.equal(stored(profile).settings.tab, 'watchlist');
}));

test('a menu click switches the view, and the view is kept across a restart', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en' } });
  let s = await open(driver);
  try {
    await s.click('nav.tabs .tab:nth-child(9)');
    const page = await s.exec(PAGE);
    assert.equal(page.title, 'Passwords');
    assert.equal(page.active, 8);
    await eventually(() => stored(profile)?.settings?.tab === 'pass', 'saved view');
  } finally {
    await s.quit();
  }
  s = await open(driver);
  try {
    const page = await s.exec(PAGE);
    assert.equal(page.title, 'Passwords');
    assert.equal(page.active, 8);
  } finally {
    await s.quit();
  }
}));

test('at 700 pixels the burger opens the drawer and Escape closes it', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en' } });
  const s = await open(driver);
  try {
    await keys(s, KEY.escape); // nothing to close in a wide window
    assert.equal((await s.exec(PAGE)).menuOpen, false);
    await s.setRect({ width: 700, height: 720 });
    await s.waitFor('getComputedStyle(document.querySelector(".burger")).display !== "none"');
    await s.waitFor('document.querySelector(".side").getBoundingClientRect().right <= 0');
    await s.click('.burger');
    assert.equal((await s.exec(PAGE)).menuOpen, true);
    assert.equal(await s.exec('return document.querySelector(".burger").getAttribute("aria-expanded")'), 'true');
    await s.waitFor('document.querySelector(".side").getBoundingClientRect().left === 0');
    await keys(s, KEY.escape);
    assert.equal((await s.exec(PAGE)).menuOpen, false);
    await s.waitFor('document.querySelector(".side").getBoundingClientRect().right <= 0');
    // the drawer's menu still navigates, and the drawer closes with it
    await s.click('.burger');
    await s.waitFor('document.querySelector(".side").getBoundingClientRect().left === 0');
    await s.click('nav.tabs .tab:nth-child(3)');
    const page = await s.exec(PAGE);
    assert.equal(page.menuOpen, false);
    assert.equal(await s.exec('return document.querySelector(".topbar-title").textContent'), '🔤Words');
  } finally {
    await s.quit();
  }
}));

test('Ctrl+Enter presses the content\'s primary button, and does nothing in a view without one', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en' } });
  const s = await open(driver);
  // The buttons go before the title row, so before the view's own Generate button.
  const PRESSES = `globalThis.pressed = [];
    const titleRow = document.querySelector('main .title-row');
    for (const [where, name] of [['aside', 'side'], ['main', 'first'], ['main', 'second']]) {
      const b = document.createElement('button');
      b.className = 'primary';
      b.textContent = name;
      b.addEventListener('click', () => globalThis.pressed.push(name));
      document.querySelector(where).insertBefore(b, where === 'main' ? titleRow : null);
    }`;
  try {
    await s.exec(PRESSES);
    await keys(s, KEY.control, KEY.enter);
    assert.deepEqual(await s.exec('return globalThis.pressed'), ['first']);

    await s.click('nav.tabs .tab:nth-child(13)');
    assert.equal((await s.exec(PAGE)).title, 'Settings');
    assert.equal(await s.exec('return document.querySelectorAll("main .primary").length'), 0);
    const before = await s.exec('return document.getElementById("app").innerHTML');
    await s.exec('globalThis.pressed = []');
    await keys(s, KEY.control, KEY.enter);
    assert.deepEqual(await s.exec('return globalThis.pressed'), []);
    assert.equal(await s.exec('return document.getElementById("app").innerHTML'), before);
  } finally {
    await s.quit();
  }
}));

test('language and theme of the stored record apply at start', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'uk', theme: 'dark', tab: 'word' } });
  const s = await open(driver);
  try {
    const page = await s.exec(PAGE);
    assert.equal(page.lang, 'uk');
    assert.equal(page.theme, 'dark');
    assert.equal(page.title, 'Слова');
    assert.equal(page.background, 'rgb(17, 19, 26)');
    assert.equal(await s.exec('return document.querySelector(".tab .sub").textContent'), 'з ваших слів');
  } finally {
    await s.quit();
  }
}));

describe('screenshots', () => {
  before(() => mkdirSync(OUTPUT, { recursive: true }));

  for (const theme of ['light', 'dark']) {
    test(`wide and narrow layouts, ${theme} theme`, () => withProfile(async (profile, driver) => {
      seed(profile, { v: 1, settings: { lang: 'en', theme, tab: 'wallet' } });
      const s = await open(driver);
      const shoot = async (name) => {
        await settled(s);
        const png = await s.cmd('GET', '/screenshot');
        writeFileSync(path.join(OUTPUT, `${name}-${theme}.png`), Buffer.from(png, 'base64'));
      };
      try {
        const light = theme === 'light';
        assert.equal((await s.exec(PAGE)).background, light ? 'rgb(246, 247, 251)' : 'rgb(17, 19, 26)');
        await s.setRect({ width: 1000, height: 720 });
        await shoot('wide');
        await s.setRect({ width: 600, height: 720 });
        await s.waitFor('getComputedStyle(document.querySelector(".topbar")).display !== "none"');
        await shoot('narrow');
        await s.click('.burger');
        await s.waitFor('document.querySelector(".side").getBoundingClientRect().left === 0');
        await shoot('narrow-menu');
      } finally {
        await s.quit();
      }
    }));
  }
});


// The page's layout measured in the real application, in all three
// languages: the drawer of narrow windows reaches every menu entry at the
// smallest window (360 × 480) and scrolls on its own while the page behind it
// stays put; in both layouts the form grid has the columns it should, no
// element is wider than its container or the window, no label, menu entry or
// select cuts its text, and the rows of a chip grid are of one height.
// Screenshots go to build/e2e/screenshots/ (or QIM_SCREENSHOTS).
//
//   xvfb-run -a node --test ui/e2e/
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { Session, realHost } from '../../host/tests/e2e/driver.mjs';
import { seed, withProfile } from './support.mjs';

const OUTPUT = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;
const LANGS = ['en', 'uk', 'ru'];
const VIEWS = 13;

/**
 * Starts the application and waits for its first drawn view, allowing a busy
 * machine a minute for it; the profile asks for reduced motion (support.mjs).
 */
async function open(driver) {
  const value = await driver.request('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: realHost, args: [] } } },
  });
  const s = new Session(driver, value.sessionId);
  await s.waitFor('document.querySelector("main.content .title-row h1")', 60000);
  await s.waitFor('matchMedia("(prefers-reduced-motion: reduce)").matches');
  return s;
}

async function screenshot(s, name) {
  mkdirSync(OUTPUT, { recursive: true });
  const png = await s.cmd('GET', '/screenshot');
  writeFileSync(path.join(OUTPUT, `${name}.png`), Buffer.from(png, 'base64'));
}

const BUSY = 30000; // how long a busy machine may take to redraw
const DRAWER_CLOSED = 'document.querySelector(".side").getBoundingClientRect().right <= 0';
const DRAWER_OPEN = 'document.querySelector(".side").getBoundingClientRect().left === 0';

/** Sets the window's size and waits until the page has taken it (and the drawer has slid away). */
async function windowSize(s, width, height) {
  await s.setRect({ width, height });
  await s.waitFor(`innerWidth === ${width} && innerHeight === ${height}`, BUSY);
  if (width <= 720) await s.waitFor(DRAWER_CLOSED, BUSY);
}

const title = (s) => s.exec('return document.querySelector(".topbar-title").textContent');

describe('the drawer at the smallest window', () => {
  for (const lang of LANGS) {
    test(`${lang}: every menu entry and the statistics block are reached and clicked at 360 × 480`, () => withProfile(async (profile, driver) => {
      seed(profile, { v: 1, settings: { lang, tab: 'brand' } });
      const s = await open(driver);
      try {
        await windowSize(s, 360, 480);
        const entries = await s.exec(`return [...document.querySelectorAll('nav.tabs .tab')].map((tab) =>
          tab.querySelector('.icon').textContent + tab.querySelector('.label').firstChild.textContent)`);
        assert.equal(entries.length, VIEWS);
        for (let i = 0; i < VIEWS; i++) {
          await s.click('.burger');
          await s.waitFor(DRAWER_OPEN, BUSY);
          // full height, scrolling on its own when its entries do not fit
          // full height, scrolling on its own when its entries do not fit,
          // while the page behind it does not scroll
          const drawer = await s.exec(`const side = document.querySelector('.side');
            const r = side.getBoundingClientRect();
            return { top: r.top, bottom: r.bottom, scrolls: side.scrollHeight > side.clientHeight,
              overflow: getComputedStyle(side).overflowY, page: getComputedStyle(document.body).overflowY }`);
          assert.deepEqual(drawer, { top: 0, bottom: 480, scrolls: true, overflow: 'auto', page: 'hidden' });
          await s.click(`nav.tabs .tab:nth-child(${i + 1})`); // WebDriver scrolls it into view first
          await s.waitFor('!document.body.classList.contains("menu-open")', BUSY);
          assert.equal(await title(s), entries[i]);
          assert.equal(await s.exec('return getComputedStyle(document.body).overflowY'), 'visible');
        }
        await s.click('.burger');
        await s.waitFor(DRAWER_OPEN, BUSY);
        await screenshot(s, `layout-drawer-360-${lang}`);
        await s.click('#side-stats');
        await s.waitFor('!document.body.classList.contains("menu-open")', BUSY);
        assert.equal(await title(s), entries[11]); // History
      } finally {
        await s.quit();
      }
    }));
  }
});

// Runs in the page: what is wrong with the layout of the current view, as
// readable lines. `narrow` leaves out the hidden drawer.
const MEASURE = `const narrow = arguments[0];
  const problems = [];
  const width = document.documentElement.clientWidth;
  const name = (node) => node.tagName.toLowerCase() + (node.className && typeof node.className === 'string'
    ? '.' + node.className.trim().split(/\\s+/).join('.') : '') + ' "' + (node.textContent || '').trim().slice(0, 30) + '"';
  const roots = [...document.querySelectorAll(narrow ? 'header.topbar, main.content' : 'aside.side, main.content')];
  for (const root of roots) {
    for (const node of [root, ...root.querySelectorAll('*')]) {
      const style = getComputedStyle(node);
      const r = node.getBoundingClientRect();
      if ((r.width === 0 && r.height === 0) || style.visibility === 'hidden') continue;
      if (r.left < -0.5 || r.right > width + 0.5) problems.push(name(node) + ' runs past the window: ' + r.left + '..' + r.right + ' of ' + width);
      if (node !== root) {
        const p = node.parentElement.getBoundingClientRect();
        if (r.left < p.left - 0.5 || r.right > p.right + 0.5) {
          problems.push(name(node) + ' is wider than its container: ' + r.left + '..' + r.right + ' in ' + p.left + '..' + p.right);
        }
      }
      if (node.scrollWidth > node.clientWidth + 1 && style.overflowX !== 'visible' && node.tagName !== 'SELECT' && node.tagName !== 'TEXTAREA' && node.tagName !== 'INPUT') {
        problems.push(name(node) + ' cuts its text: ' + node.scrollWidth + ' in ' + node.clientWidth);
      }
    }
  }
  // A select shows its chosen option whole only when its longest one fits.
  for (const select of document.querySelectorAll('main select')) {
    const probe = document.createElement('span');
    const style = getComputedStyle(select);
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
    for (const key of ['fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'letterSpacing']) probe.style[key] = style[key];
    select.parentElement.append(probe);
    const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    for (const option of select.options) {
      probe.textContent = option.text;
      const need = probe.getBoundingClientRect().width;
      if (need > room + 0.5) problems.push('select cuts "' + option.text + '": ' + need + ' in ' + room);
    }
    probe.remove();
  }
  const forms = [...document.querySelectorAll('main .form')].map((form) => {
    const columns = getComputedStyle(form).gridTemplateColumns.split(' ').map(parseFloat);
    return { count: columns.length, narrowest: Math.min(...columns) };
  });
  const grids = [...document.querySelectorAll('main .chip-grid')].map((grid) => {
    const chips = [...grid.children];
    const heights = chips.map((chip) => Math.round(chip.getBoundingClientRect().height));
    const below = chips.filter((chip) => chip.querySelector('.chip-links')).map((chip) =>
      chip.querySelector('.chip-links').getBoundingClientRect().top >= chip.querySelector('.chip-value').getBoundingClientRect().bottom - 1);
    return { chips: chips.length, heights: [...new Set(heights)], below: [...new Set(below)] };
  });
  const readings = [...document.querySelectorAll('main .reads-as')].map((note) => note.textContent.length);
  return { problems, forms, grids, readings, title: document.querySelector('.title-row h1').textContent };`;

const WIDTHS = [
  [1280, 800], [1000, 720], [721, 700], // wide
  [720, 700], [680, 700], [640, 700], [400, 800], [360, 480], // narrow
];

/** Presses the view's Generate and waits for its results. */
async function generate(s) {
  const before = await s.exec('return document.querySelector("main .result-area").innerHTML');
  await s.click('main .primary');
  await s.waitFor(`document.querySelector("main .result-area").innerHTML !== ${JSON.stringify(before)}`, BUSY);
}

/** Opens the view at `index` of the menu and lets its first frame be drawn (layout fitting runs before it). */
const goTo = (s, index) => s.execAsync(`const [index, done] = arguments;
  document.querySelectorAll('nav.tabs .tab')[index].click();
  scrollTo(0, 0);
  requestAnimationFrame(() => requestAnimationFrame(() => done()));`, index);

describe('measured layout of every view', () => {
  for (const lang of LANGS) {
    test(`${lang}: columns, widths, whole texts and even chip rows at ${WIDTHS.length} window sizes`, () => withProfile(async (profile, driver) => {
      seed(profile, {
        v: 1,
        settings: {
          lang,
          tab: 'nick',
          forms: {
            nick: { mode: 'classic' },
            brand: { keywords: 'planet, coral', words: 3, lang },
            word: { length: 64, count: 4, charset: 'letters', script: 'cyr_look' }, // 64-letter words read as Cyrillic
          },
        },
      });
      const s = await open(driver);
      const measured = [];
      try {
        for (const index of [0, 1, 2]) {
          await goTo(s, index);
          await generate(s);
        }
        const check = async (width, index) => {
          await goTo(s, index);
          const page = await s.exec(MEASURE, width <= 720);
          const where = `${lang}, ${width} px, ${page.title}`;
          assert.deepEqual(page.problems, [], where);
          for (const form of page.forms) {
            if (width <= 720) assert.equal(form.count, 2, `${where}: columns of the form`);
            // Wide: columns of at least 190 px, as many as fit (a form in a
            // card at the narrowest wide window has room for one only).
            else assert.ok(form.narrowest >= 190 && (form.count >= 2 || form.narrowest < 2 * 190 + 14), `${where}: ${JSON.stringify(form)}`);
          }
          for (const grid of page.grids) {
            assert.equal(grid.heights.length, 1, `${where}: chip heights ${grid.heights}`);
            assert.ok(grid.below.length <= 1, `${where}: buttons below the name in some chips only`);
          }
          measured.push(page);
        };
        for (const [width, height] of WIDTHS) {
          await windowSize(s, width, height);
          for (let index = 0; index < VIEWS; index++) await check(width, index);
        }
        // two-word names too
        await windowSize(s, 1280, 800);
        await goTo(s, 1);
        await s.exec(`const select = [...document.querySelectorAll('main select')].find((sel) => [...sel.options].some((o) => o.value === '2') && [...sel.options].some((o) => o.value === '0'));
          select.value = '2'; select.dispatchEvent(new Event('change'));`);
        await generate(s);
        for (const [width, height] of WIDTHS) {
          await windowSize(s, width, height);
          await check(width, 1);
        }
        await windowSize(s, 400, 800);
        await goTo(s, 1);
        await screenshot(s, `layout-names-400-${lang}`);
        await goTo(s, 2);
        await screenshot(s, `layout-words-400-${lang}`);
      } finally {
        await s.quit();
      }
      // the measurements saw the forms and chips they were meant to
      assert.ok(measured.some((page) => page.forms.length > 0));
      assert.ok(measured.some((page) => page.grids.some((grid) => grid.chips >= 10)));
      assert.ok(measured.some((page) => page.readings.length > 0 && page.readings.every((length) => length > 64)));
    }));
  }
});

// Runs in the page: text nodes and tool tips that show a value the page did
// not turn into text ("null", "undefined", "NaN", "[object Object]"), alone
// or composed into a label ("Entropy (NaN bit)").
const STRAY_TEXTS = `const stray = /(^|[\\s(:·])(null|undefined|NaN|\\[object Object\\])(?=$|[\\s):,.·])/;
  const found = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    if (stray.test(node.data)) found.push(node.parentElement.tagName.toLowerCase() + '.' + node.parentElement.className + ': ' + JSON.stringify(node.data.slice(0, 80)));
  }
  for (const node of document.querySelectorAll('[title]')) {
    if (stray.test(node.title)) found.push(node.tagName.toLowerCase() + ' title: ' + JSON.stringify(node.title.slice(0, 80)));
  }
  return found;`;

// Each view in menu order: how it gets its results (its main button, a typed
// password, or its seeded form), and what shows them.
const FILLED = [
  ['press', '.chip-grid'], ['press', '.chip-grid'], ['press', '.results'], ['press', '.results'],
  [null, '.morse-out'], [null, '.ref-grid'], [null, '.qr-box'], ['press', '.rand-out > *'], ['press', '.results'],
  ['type', '.report'], ['press', '.secret'], [null, '.history-entry'], [null, '.drive-card'],
];

describe('no stray values in the text of any view', () => {
  for (const lang of LANGS) {
    test(`${lang}: every view with its results reads no null, undefined, NaN or [object Object]`, () => withProfile(async (profile, driver) => {
      seed(profile, {
        v: 1,
        settings: {
          lang,
          tab: 'nick',
          forms: {
            nick: { mode: 'classic' },
            brand: { keywords: 'planet, coral' },
            nato: { text: 'Qim42' },
            morse: { text: 'SOS' },
            qr: { text: 'https://example.com/qim' },
          },
        },
      });
      const s = await open(driver);
      try {
        for (let index = 0; index < VIEWS; index++) {
          await goTo(s, index);
          const [fill, shown] = FILLED[index];
          if (fill === 'press') {
            const before = await s.exec('return document.querySelector("main").innerHTML');
            await s.exec('document.querySelector("main .primary").click()');
            await s.waitFor(`document.querySelector("main").innerHTML !== ${JSON.stringify(before)}`, BUSY);
          } else if (fill === 'type') { // reported after the typing pause
            await s.exec(`const box = document.querySelector('main input.big');
              box.value = 'Tr0ub4dor&3';
              box.dispatchEvent(new Event('input'));`);
          }
          await s.waitFor(`document.querySelector(${JSON.stringify(`main ${shown}`)})`, BUSY);
          const where = `${lang}, ${await s.exec('return document.querySelector(".title-row h1").textContent')}`;
          assert.deepEqual(await s.exec(STRAY_TEXTS), [], where);
        }
      } finally {
        await s.quit();
      }
    }));
  }
});

test('unticked check boxes take the dark palette', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', theme: 'dark', tab: 'word' } });
  const s = await open(driver);
  try {
    const boxes = await s.exec(`return [...document.querySelectorAll('main input[type="checkbox"]')].map((box) =>
      [box.checked, getComputedStyle(box).backgroundColor, getComputedStyle(box).appearance || getComputedStyle(box).webkitAppearance])`);
    assert.ok(boxes.some(([checked]) => !checked) && boxes.some(([checked]) => checked), JSON.stringify(boxes));
    for (const [checked, background, appearance] of boxes) {
      assert.equal(appearance, 'none');
      assert.equal(background, checked ? 'rgb(139, 127, 255)' : 'rgb(26, 29, 39)'); // accent, panel
    }
    await windowSize(s, 1000, 720);
    await screenshot(s, 'layout-checks-dark');
  } finally {
    await s.quit();
  }
}));

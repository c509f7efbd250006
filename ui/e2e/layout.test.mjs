// The page's layout measured in the real application, in all three
// languages: the drawer of narrow windows reaches every menu entry at the
// smallest window (360 × 480) and scrolls on its own while the page behind it
// stays put; in both layouts the form grid has the columns it should, no
// element is wider than its container or the window, no label, menu entry or
// select cuts its text, and the rows of a chip grid are of one height; every
// label sits just above its own field, History's controls are of one height,
// Wallet's phrase box shows whole lines, and no view reports a page error
// while the window is resized across its widths. Screenshots go to
// build/e2e/screenshots/ (or QIM_SCREENSHOTS).
//
//   xvfb-run -a node --test ui/e2e/
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { Session, realHost } from '../../host/tests/e2e/driver.mjs';
import { errorsSeen, framesDrawn, seed, watchErrors, withProfile } from './support.mjs';
import en from '../src/messages/en.js';
import ru from '../src/messages/ru.js';
import uk from '../src/messages/uk.js';

const OUTPUT = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;
const LANGS = ['en', 'uk', 'ru'];
const VIEWS = 13;

/**
 * Starts the application and waits for its first drawn view; the profile
 * asks for reduced motion (support.mjs).
 */
async function open(driver) {
  const value = await driver.request('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: realHost, args: [] } } },
  });
  const s = new Session(driver, value.sessionId);
  await s.waitFor('document.querySelector("main.content .title-row h1")');
  await s.waitFor('matchMedia("(prefers-reduced-motion: reduce)").matches');
  return s;
}

async function screenshot(s, name) {
  mkdirSync(OUTPUT, { recursive: true });
  const png = await s.cmd('GET', '/screenshot');
  writeFileSync(path.join(OUTPUT, `${name}.png`), Buffer.from(png, 'base64'));
}

const DRAWER_CLOSED = 'document.querySelector(".side").getBoundingClientRect().right <= 0';
const DRAWER_OPEN = 'document.querySelector(".side").getBoundingClientRect().left === 0';

/** Sets the window's size and waits until the page has taken it (and the drawer has slid away). */
async function windowSize(s, width, height) {
  await s.setRect({ width, height });
  await s.waitFor(`innerWidth === ${width} && innerHeight === ${height}`);
  if (width <= 720) await s.waitFor(DRAWER_CLOSED);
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
          await s.waitFor(DRAWER_OPEN);
          // full height, scrolling on its own when its entries do not fit
          // full height, scrolling on its own when its entries do not fit,
          // while the page behind it does not scroll
          const drawer = await s.exec(`const side = document.querySelector('.side');
            const r = side.getBoundingClientRect();
            return { top: r.top, bottom: r.bottom, scrolls: side.scrollHeight > side.clientHeight,
              overflow: getComputedStyle(side).overflowY, page: getComputedStyle(document.body).overflowY }`);
          assert.deepEqual(drawer, { top: 0, bottom: 480, scrolls: true, overflow: 'auto', page: 'hidden' });
          await s.click(`nav.tabs .tab:nth-child(${i + 1})`); // WebDriver scrolls it into view first
          await s.waitFor('!document.body.classList.contains("menu-open")');
          assert.equal(await title(s), entries[i]);
          assert.equal(await s.exec('return getComputedStyle(document.body).overflowY'), 'visible');
        }
        await s.click('.burger');
        await s.waitFor(DRAWER_OPEN);
        await screenshot(s, `layout-drawer-360-${lang}`);
        await s.click('#side-stats');
        await s.waitFor('!document.body.classList.contains("menu-open")');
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
  await s.waitFor(`document.querySelector("main .result-area").innerHTML !== ${JSON.stringify(before)}`);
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

// Form values with which every view that makes results has some to show.
const FORMS_WITH_RESULTS = {
  nick: { mode: 'classic' },
  brand: { keywords: 'planet, coral' },
  nato: { text: 'Qim42' },
  morse: { text: 'SOS' },
  qr: { text: 'https://example.com/qim' },
};

/** Seeds a record in `lang` whose forms give every view results, with `more` beside its settings. */
function seedWithResults(profile, lang, more = {}) {
  seed(profile, { v: 1, settings: { lang, tab: 'nick', forms: FORMS_WITH_RESULTS }, ...more });
}

describe('no stray values in the text of any view', () => {
  for (const lang of LANGS) {
    test(`${lang}: every view with its results reads no null, undefined, NaN or [object Object]`, () => withProfile(async (profile, driver) => {
      seedWithResults(profile, lang);
      const s = await open(driver);
      try {
        for (let index = 0; index < VIEWS; index++) {
          await goTo(s, index);
          const [fill, shown] = FILLED[index];
          if (fill === 'press') {
            const before = await s.exec('return document.querySelector("main").innerHTML');
            await s.exec('document.querySelector("main .primary").click()');
            await s.waitFor(`document.querySelector("main").innerHTML !== ${JSON.stringify(before)}`);
          } else if (fill === 'type') { // reported after the typing pause
            await s.exec(`const box = document.querySelector('main input.big');
              box.value = 'Tr0ub4dor&3';
              box.dispatchEvent(new Event('input'));`);
          }
          await s.waitFor(`document.querySelector(${JSON.stringify(`main ${shown}`)})`);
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

// Runs in the page: the look of the current view from computed styles. Colours
// are read back from a painted pixel, so any CSS colour syntax compares.
// arguments[0]: the labels of the actions whose buttons must look alike.
const LOOK = `const actions = arguments[0];
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 1;
  const paint = canvas.getContext('2d', { willReadFrequently: true });
  const rgb = (colour) => {
    paint.clearRect(0, 0, 1, 1);
    paint.fillStyle = '#000';
    paint.fillStyle = colour;
    paint.fillRect(0, 0, 1, 1);
    return [...paint.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  };
  const shown = (node) => node.getClientRects().length > 0 && getComputedStyle(node).visibility !== 'hidden';
  const label = (node) => (node.firstChild?.textContent ?? node.textContent).trim().slice(0, 24);
  // The blank between the blocks of every card.
  const cardGaps = [];
  for (const card of document.querySelectorAll('main .card')) {
    const blocks = [...card.children].filter(shown).map((node) => node.getBoundingClientRect());
    for (let i = 1; i < blocks.length; i++) cardGaps.push(Math.round((blocks[i].top - blocks[i - 1].bottom) * 2) / 2);
  }
  // Rows of a form that end short of the form's right edge.
  const ragged = [];
  for (const form of [...document.querySelectorAll('main .form')].filter(shown)) {
    const right = form.getBoundingClientRect().right;
    const rows = new Map();
    for (const field of [...form.children].filter(shown)) {
      const r = field.getBoundingClientRect();
      rows.set(Math.round(r.top), [...(rows.get(Math.round(r.top)) ?? []), { label: label(field), right: r.right }]);
    }
    for (const row of rows.values()) {
      const end = Math.max(...row.map((field) => field.right));
      if (right - end > 1) ragged.push(row.map((field) => field.label).join(' | ') + ': ends ' + Math.round(right - end) + ' px short');
    }
  }
  // How far each label ends above its own control, by row: one gap in a row
  // keeps every label beside its field, whatever its neighbours' labels take.
  const labelRows = [];
  for (const form of [...document.querySelectorAll('main .form')].filter(shown)) {
    const rows = new Map();
    for (const field of [...form.querySelectorAll(':scope > .field')].filter(shown)) {
      const text = field.firstElementChild.getBoundingClientRect();
      const control = field.lastElementChild.getBoundingClientRect();
      const top = Math.round(field.getBoundingClientRect().top);
      rows.set(top, [...(rows.get(top) ?? []), { label: label(field), gap: control.top - text.bottom, lines: text.height }]);
    }
    labelRows.push(...[...rows.values()].filter((row) => row.length > 1));
  }
  // The controls of History's row, and the phrase box of Wallet: the lines
  // of text its height holds, and how far its text would scroll.
  const historyRow = [...document.querySelectorAll('main .history-controls > :is(select, input, button)')]
    .map((node) => node.getBoundingClientRect().height);
  const box = document.querySelector('main .phrase-box');
  let phrase = null;
  if (box) {
    const style = getComputedStyle(box);
    const px = (key) => parseFloat(style[key]);
    const text = box.getBoundingClientRect().height - px('paddingTop') - px('paddingBottom') - px('borderTopWidth') - px('borderBottomWidth');
    phrase = { lines: text / px('lineHeight'), hidden: box.scrollHeight - box.clientHeight };
  }
  const colourWells = [...document.querySelectorAll('main input[type="color"]')].map((well) => ({
    height: well.getBoundingClientRect().height,
    selects: [...well.closest('.form').querySelectorAll('select')].map((select) => select.getBoundingClientRect().height),
  }));
  // The buttons of the same actions, and how far the text of a row's first
  // (or a right-aligned row's last) frameless button is from the row's edge.
  const looks = [];
  const edges = [];
  for (const button of [...document.querySelectorAll('main button')].filter(shown)) {
    const style = getComputedStyle(button);
    const text = button.textContent.trim();
    if (actions.includes(text)) {
      looks.push({ text, look: [style.fontSize, style.fontWeight, style.color, style.backgroundColor, style.borderLeftWidth,
        style.borderTopWidth, style.paddingTop, style.paddingLeft].join(' ') });
    }
    const row = button.parentElement;
    const frameless = style.borderLeftWidth === '0px' || style.borderLeftColor === 'rgba(0, 0, 0, 0)';
    if (!frameless || !row.classList.contains('row')) continue;
    const range = document.createRange();
    range.selectNodeContents(button);
    const words = range.getBoundingClientRect();
    const box = row.getBoundingClientRect();
    if (row.classList.contains('end') && button === row.lastElementChild) edges.push({ text, off: box.right - words.right });
    else if (!row.classList.contains('end') && button === row.firstElementChild) edges.push({ text, off: words.left - box.left });
  }
  const side = document.querySelector('aside.side').getBoundingClientRect();
  const content = document.querySelector('main.content').getBoundingClientRect();
  return {
    title: document.querySelector('.title-row h1').textContent,
    cardGaps, ragged, labelRows, historyRow, phrase, colourWells, looks, edges,
    menu: rgb(getComputedStyle(document.querySelector('aside.side')).backgroundColor),
    active: rgb(getComputedStyle(document.querySelector('nav.tabs .tab.active')).backgroundColor),
    activeSub: rgb(getComputedStyle(document.querySelector('nav.tabs .tab.active .sub')).color),
    beside: { left: content.left - side.right, right: document.documentElement.clientWidth - content.right },
  };`;

// Runs in the page with a screenshot of the window: the colour of an empty
// field's strongest placeholder ink (the pixel inside the field farthest from
// its background), the field's text colour and its background.
const INK = `const [index, png, done] = arguments;
  const field = document.querySelector('[data-ink="' + index + '"]');
  const canvas = document.createElement('canvas');
  const paint = canvas.getContext('2d', { willReadFrequently: true });
  const rgb = (colour) => {
    paint.fillStyle = colour;
    paint.fillRect(0, 0, 1, 1);
    return [...paint.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  };
  const style = getComputedStyle(field);
  const background = rgb(style.backgroundColor);
  const text = rgb(style.color);
  const image = new Image();
  image.onload = () => {
    canvas.width = image.width;
    canvas.height = image.height;
    paint.drawImage(image, 0, 0);
    // the first line of text, away from the frame and a text area's grip
    const box = field.getBoundingClientRect();
    const px = (name) => parseFloat(style[name]);
    const pixels = paint.getImageData(Math.ceil(box.left + px('borderLeftWidth') + px('paddingLeft')),
      Math.ceil(box.top + px('borderTopWidth') + px('paddingTop')),
      Math.floor(field.clientWidth - px('paddingLeft') - px('paddingRight')), Math.floor(px('lineHeight'))).data;
    let ink = background;
    let far = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const distance = Math.abs(pixels[i] - background[0]) + Math.abs(pixels[i + 1] - background[1]) + Math.abs(pixels[i + 2] - background[2]);
      if (distance > far) [far, ink] = [distance, [pixels[i], pixels[i + 1], pixels[i + 2]]];
    }
    done({ placeholder: field.placeholder, ink, text, background });
  };
  image.src = 'data:image/png;base64,' + png;`;

/** The placeholders of the view's empty fields, read from the screen (INK). */
async function placeholderInks(s) {
  const count = await s.exec(`document.activeElement?.blur();
    let count = 0;
    for (const field of document.querySelectorAll('main input:placeholder-shown, main textarea:placeholder-shown')) {
      if (field.placeholder !== '' && field.getClientRects().length > 0) field.dataset.ink = count++;
    }
    return count;`);
  const inks = [];
  for (let index = 0; index < count; index++) {
    await s.exec('document.querySelector(\'[data-ink="\' + arguments[0] + \'"]\').scrollIntoView({ block: "center" })', index);
    inks.push(await s.execAsync(INK, index, await s.cmd('GET', '/screenshot')));
  }
  return inks;
}

/** The contrast ratio of two sRGB colours given as [r, g, b]. */
function contrast(a, b) {
  const luminance = (colour) => colour.map((c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

const TABLES = { en, uk, ru };
const ENGINE_PLACEHOLDER = [169, 169, 169];
const LOOK_WIDTHS = [[1280, 800], [400, 800], [1920, 1080], [360, 480]];
const WITH_RESULTS = [0, 1, 2, 3, 8, 10]; // Nicknames, Names, Words, NATO, Passwords, Wallet
const CHECK = 9;
const RANDOM = 7;
const WALLET = 10;
const HISTORY = 11;
// A phrase that wraps onto three lines in a narrow window.
const PHRASE = `${'abandon '.repeat(11)}about`;

describe('the look of every view', () => {
  for (const theme of ['light', 'dark']) {
    for (const lang of LANGS) {
      test(`${theme}, ${lang}: even card spacing, flush form rows, labels beside their fields, level control rows, whole lines in the phrase box, themed placeholders and colour wells, one look per action, a marked and readable menu entry, a centred column`, () => withProfile(async (profile, driver) => {
        const now = Date.now();
        seed(profile, {
          v: 1,
          settings: {
            lang, theme, tab: 'nick',
            forms: { nick: { mode: 'words' }, nato: { text: 'Qim42' }, morse: { text: 'SOS' }, rand: { mode: 'coin' } },
          },
          history: [
            { id: 'a', ts: now, type: 'nick', values: ['Skyline', 'CubeSky'], note: 'sky, cube' },
            { id: 'b', ts: now - 1000, type: 'morse', values: ['SOS', '... --- ...'] },
          ],
        });
        const s = await open(driver);
        const { copy, copyAll, toHistory } = TABLES[lang];
        const gaps = [];
        const looks = new Map();
        const placeholders = [];
        const seen = { wrappedLabels: 0, historyRows: 0, phrases: 0 };
        try {
          for (const index of WITH_RESULTS) {
            await goTo(s, index);
            await generate(s);
          }
          for (const [width, height] of LOOK_WIDTHS) {
            await windowSize(s, width, height);
            for (let index = 0; index < VIEWS; index++) {
              await goTo(s, index);
              if (index === RANDOM) await s.click('main .primary');
              if (index === CHECK) {
                await s.exec(`const box = document.querySelector('main .pw-row input');
                  box.value = 'Qwerty2024!'; box.dispatchEvent(new Event('input'));`);
                await s.waitFor('document.querySelector("main .report")');
              }
              if (index === WALLET) {
                await s.exec(`const box = document.querySelector('main .phrase-box');
                  box.value = arguments[0]; box.dispatchEvent(new Event('input'));`, PHRASE);
                await framesDrawn(s);
              }
              const look = await s.exec(LOOK, [copy, copyAll, toHistory]);
              const where = `${theme}, ${lang}, ${width} px, ${look.title}`;
              assert.deepEqual(look.ragged, [], `${where}: form rows with empty columns`);
              for (const row of look.labelRows) {
                const gaps = row.map((field) => field.gap);
                assert.ok(Math.max(...gaps) - Math.min(...gaps) < 0.5,
                  `${where}: labels end ${row.map((field) => `${field.gap.toFixed(1)} px above "${field.label}"`).join(', ')}`);
                if (new Set(row.map((field) => Math.round(field.lines))).size > 1) seen.wrappedLabels += 1;
              }
              if (index === HISTORY) {
                assert.ok(look.historyRow.length === 3 && Math.max(...look.historyRow) - Math.min(...look.historyRow) < 0.5,
                  `${where}: filter, search box and Clear of ${look.historyRow} px`);
                seen.historyRows += 1;
              }
              if (index === WALLET) {
                assert.ok(Math.abs(look.phrase.lines - Math.round(look.phrase.lines)) < 0.05 && look.phrase.hidden <= 1,
                  `${where}: the phrase box holds ${look.phrase.lines.toFixed(2)} lines and hides ${look.phrase.hidden} px of its text`);
                seen.phrases += 1;
              }
              const sub = contrast(look.activeSub, look.active);
              assert.ok(sub >= 4.5, `${where}: the active entry's second line ${look.activeSub} on ${look.active} reads ${sub.toFixed(2)}:1`);
              if (lang === 'uk' && width === 1280 && index === 1) await screenshot(s, `look-names-1280-uk-${theme}`);
              if (lang === 'en' && width === 400 && index === WALLET) {
                await s.exec('document.querySelector("main .phrase-box").scrollIntoView({ block: "center" })');
                await framesDrawn(s);
                await screenshot(s, `look-wallet-400-en-${theme}`);
              }
              gaps.push(...look.cardGaps.map((gap) => ({ gap, index, where })));
              // Placeholders: unlike the engine's grey, readable, clearly dimmer than typed text.
              for (const field of width === 1280 ? await placeholderInks(s) : []) {
                const typed = contrast(field.text, field.background);
                const hint = contrast(field.ink, field.background);
                placeholders.push(field.placeholder);
                assert.ok(field.ink.some((c, i) => Math.abs(c - ENGINE_PLACEHOLDER[i]) > 8), `${where}: "${field.placeholder}" in the engine's grey`);
                assert.ok(hint >= 3 && hint < typed / 1.5,
                  `${where}: "${field.placeholder}" in ${field.ink} reads ${hint.toFixed(2)}:1, typed text ${typed.toFixed(2)}:1`);
              }
              for (const well of look.colourWells) {
                assert.ok(well.selects.length > 0 && well.selects.every((h) => Math.abs(h - well.height) < 0.5),
                  `${where}: a colour well of ${well.height} px beside selects of ${well.selects} px`);
              }
              for (const { text, look: seen } of look.looks) {
                if (!looks.has(text)) looks.set(text, { seen, where });
                const first = looks.get(text);
                assert.equal(seen, first.seen, `${where}: "${text}" looks unlike the one in ${first.where}`);
              }
              for (const edge of look.edges) assert.ok(Math.abs(edge.off) <= 1, `${where}: "${edge.text}" starts ${edge.off} px in from its row's edge`);
              if (theme === 'dark') assert.ok(contrast(look.active, look.menu) >= 1.3, `${where}: active entry ${look.active} on ${look.menu}`);
              if (width > 720) assert.ok(Math.abs(look.beside.left - look.beside.right) <= 1, `${where}: column ${JSON.stringify(look.beside)}`);
            }
          }
        } finally {
          await s.quit();
        }
        assert.ok(placeholders.length >= 5, `placeholders seen: ${placeholders}`);
        // labels of unlike heights side by side, History's row and the typed phrase were measured
        assert.ok(seen.wrappedLabels > 0 && seen.historyRows === LOOK_WIDTHS.length && seen.phrases === LOOK_WIDTHS.length, JSON.stringify(seen));
        // the actions were seen where they are: Copy and Copy all in several views
        assert.deepEqual([...looks.keys()].sort(), [copy, copyAll, toHistory].sort());
        // every card of every view, at every width, has one blank between its
        // blocks: the cards of NATO, Check, History and Settings were seen
        assert.deepEqual([...new Set(gaps.map((gap) => gap.index))].sort((a, b) => a - b), [3, 9, 11, 12]);
        const uneven = gaps.filter((gap) => gap.gap !== gaps[0].gap).map((gap) => `${gap.where}: ${gap.gap} px`);
        assert.deepEqual(uneven, [], `blanks of ${gaps[0].gap} px in ${gaps[0].where}, but`);
      }));
    }
  }
});

// The window's widths from the largest to the smallest, and back to a wide one.
const RESIZES = [[1920, 1080], [1280, 800], [400, 800], [360, 480], [1280, 800]];

describe('no page error while the window is resized', () => {
  for (const lang of LANGS) {
    test(`${lang}: every view, with its results, is drawn and resized across ${RESIZES.length} window sizes without a page error`, () => withProfile(async (profile, driver) => {
      seedWithResults(profile, lang, {
        history: [{ id: 'a', ts: Date.now(), type: 'nick', values: ['Skyline', 'CubeSky'] }],
      });
      const s = await open(driver);
      try {
        await watchErrors(s);
        for (const index of WITH_RESULTS) {
          await goTo(s, index);
          await generate(s);
        }
        assert.deepEqual(await errorsSeen(s), [], `${lang}, the views drawn with their results`);
        for (let index = 0; index < VIEWS; index++) {
          await goTo(s, index);
          const sizes = [];
          for (const [width, height] of RESIZES) {
            await windowSize(s, width, height);
            await framesDrawn(s); // what the page's observers do after a resize is done by then
            sizes.push(width);
          }
          const where = `${lang}, ${await s.exec('return document.querySelector(".title-row h1").textContent')} at ${sizes.join(', ')} px`;
          assert.deepEqual(await errorsSeen(s), [], where);
        }
      } finally {
        await s.quit();
      }
    }));
  }
});

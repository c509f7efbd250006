// The QR and Random views in the real application, driven through
// WebKitWebDriver with the real core module and host. Saved images are
// checked by independent tools: zbarimg decodes the PNG and the SVG (turned
// into a PNG by rsvg-convert), pngcheck checks the PNG. The save dialog is
// answered by the host's test switch QIM_TEST_DIALOG_PICK.
//
//   xvfb-run -a node --test ui/e2e/qr_rand.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually } from '../../host/tests/e2e/driver.mjs';
import { choose, KEY, keys, open, seed, settled, sleep, stored, toastsShown, typeInto, watchToasts, withProfile } from './support.mjs';

const OUTPUT = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;
const PICKED = 'picked-code';
const WIFI_PASSWORD = 'Zx9-never-on-disk-7Qv';

/** A screenshot of the window, scrolled to the top or to the end of the page. */
async function screenshot(s, name, toEnd = false) {
  mkdirSync(OUTPUT, { recursive: true });
  await s.exec(toEnd ? 'window.scrollTo(0, document.body.scrollHeight)' : 'window.scrollTo(0, 0)');
  await s.setRect({ width: 1000, height: 720 });
  await settled(s);
  const png = await s.cmd('GET', '/screenshot');
  writeFileSync(path.join(OUTPUT, `${name}.png`), Buffer.from(png, 'base64'));
}


/** Empties the text box (or area) of the field labelled `label`, then types `text` key by key. */
async function typeField(s, label, text) {
  await s.exec(`const label = arguments[0];
    document.getElementById('e2e-typing')?.removeAttribute('id');
    const field = [...document.querySelectorAll('main .field')].find((f) => f.firstChild.textContent === label);
    const box = field.querySelector('input, textarea');
    box.id = 'e2e-typing';
    box.value = '';
    box.dispatchEvent(new Event('input'));`, label);
  await typeInto(s, '#e2e-typing', text);
}

/** Opens the view whose menu label starts with `label`. */
async function goTo(s, label) {
  await s.exec(`const label = arguments[0];
    [...document.querySelectorAll('.tabs .tab')].find((b) => b.querySelector('.label').textContent.startsWith(label)).click();`, label);
}

/** Waits for the code of `payload` (its length in the caption). */
async function codeShown(s, payload) {
  await s.waitFor(`document.querySelector('main .qr-out .qr-box svg')
    && document.querySelector('main .qr-out p').textContent.endsWith(${JSON.stringify(` · ${payload.length} characters`)})`);
}

function zbar(file) {
  return execFileSync('zbarimg', ['--raw', '-q', '-Sbinary', file], { stdio: ['ignore', 'pipe', 'ignore'] });
}

/** Presses a button, then waits for the picked file to be written. */
async function saveTo(s, selector, file) {
  rmSync(file, { force: true });
  await watchToasts(s);
  // Windows of tests running side by side overlap on one display, and a
  // covered one may be throttled: setting its size brings it to the front.
  await s.setRect({ width: 1000, height: 720 });
  await s.click(selector);
  await eventually(async () => existsSync(file) && (await toastsShown(s)).includes('Saved'), `saved ${file}`);
  return readFileSync(file);
}

/** Every file under `dir` whose bytes hold `needle`. */
function filesHolding(dir, needle) {
  const found = [];
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const p = path.join(d, name);
      let st;
      try {
        st = statSync(p);
      } catch {
        continue; // gone while we walk
      }
      if (st.isDirectory()) walk(p);
      else if (st.isFile() && readFileSync(p).includes(needle)) found.push(p);
    }
  };
  walk(dir);
  return found;
}

test('QR: saved PNG and SVG decode to the payload for a link, a Wi-Fi network and Cyrillic text; the password stays off the disk',
  () => withProfile(async (profile, driver) => {
    seed(profile, { v: 1, settings: { lang: 'en', tab: 'qr' } });
    const picked = path.join(profile.documents, PICKED);
    const s = await open(driver);
    try {
      const cases = [
        ['link', async () => typeField(s, 'Link or text', 'https://example.com/qr?lang=uk&id=42'),
          'https://example.com/qr?lang=uk&id=42'],
        ['wifi', async () => {
          await choose(s, 'Content', 'wifi');
          await typeField(s, 'Network name (SSID)', '  Cafe;Home ');
          await typeField(s, 'Password', WIFI_PASSWORD);
        }, `WIFI:T:WPA;S:Cafe\\;Home;P:${WIFI_PASSWORD};;`],
        ['cyrillic', async () => {
          await choose(s, 'Content', 'text');
          await typeField(s, 'Link or text', 'Привіт, світе! Ґава');
        }, 'Привіт, світе! Ґава'],
      ];
      for (const [name, fill, payload] of cases) {
        await fill();
        await codeShown(s, payload);
        if (name === 'wifi') await screenshot(s, 'views-qr-wifi');
        if (name === 'cyrillic') await screenshot(s, 'views-qr-code', true);

        const png = await saveTo(s, 'main .row .primary', picked);
        const pngFile = path.join(profile.home, `${name}.png`);
        writeFileSync(pngFile, png);
        execFileSync('pngcheck', ['-q', pngFile]); // throws on any error
        assert.deepEqual(zbar(pngFile), Buffer.from(payload, 'utf8'), `${name} PNG`);
        // A 4-module quiet zone at 12 pixels per module: (size + 8) × 12 square.
        const size = await s.exec('return document.querySelector("main .qr-out p").textContent.split("×")[0]');
        assert.equal(png.readUInt32BE(16), (Number(size) + 8) * 12);
        assert.equal(png.readUInt32BE(20), (Number(size) + 8) * 12);

        const svg = await saveTo(s, 'main .row .save-svg', picked);
        assert.match(svg.toString('utf8'), /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" viewBox="0 0 \d+ \d+" shape-rendering="crispEdges"><rect /);
        const svgFile = path.join(profile.home, `${name}.svg`);
        writeFileSync(svgFile, svg);
        const converted = path.join(profile.home, `${name}-svg.png`);
        execFileSync('rsvg-convert', ['-w', '400', '-o', converted, svgFile]);
        assert.deepEqual(zbar(converted), Buffer.from(payload, 'utf8'), `${name} SVG`);
      }
      // Three Save PNG presses counted; SVG is not.
      await eventually(async () => stored(profile)?.settings?.stats?.gens?.qr === 3, 'QR counter saved');

      // The password never reached the record, the history or any file,
      // including the images (whose payload is only in their modules).
      // Once the change of view is saved, so is everything before it.
      await goTo(s, 'History');
      await eventually(() => stored(profile)?.settings?.tab === 'history', 'the view saved');
      assert.deepEqual(filesHolding(profile.home, WIFI_PASSWORD), []);
      assert.ok(!JSON.stringify(stored(profile)).includes(WIFI_PASSWORD));
      assert.equal(stored(profile).settings.forms.qr.ssid, '  Cafe;Home ');
    } finally {
      await s.quit();
    }
  }, (profile) => ({ QIM_TEST_DIALOG_PICK: path.join(profile.documents, PICKED) })));

test('QR: the code follows typing after the wait; Copy image answers one way or the other', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'qr' } });
  const s = await open(driver);
  try {
    assert.equal(await s.exec('return document.querySelector("main .qr-out").textContent'),
      'Fill in the fields above — the code appears here.');
    // Time of the last input event, and of the code area's change after it.
    await s.exec(`globalThis.lastInput = 0; globalThis.drawnAt = [];
      document.querySelector('main').addEventListener('input', () => { globalThis.lastInput = performance.now(); }, true);
      new MutationObserver(() => globalThis.drawnAt.push(performance.now()))
        .observe(document.querySelector('main .qr-out'), { childList: true });`);
    await typeField(s, 'Link or text', 'typed slowly, drawn once');
    await codeShown(s, 'typed slowly, drawn once');
    const { lastInput, drawnAt } = await s.exec('return { lastInput: globalThis.lastInput, drawnAt: globalThis.drawnAt }');
    const after = drawnAt.filter((t) => t > lastInput);
    assert.equal(after.length, 1, 'one redraw after the last key');
    assert.ok(after[0] - lastInput >= 145, `redrawn ${after[0] - lastInput} ms after the last key`);

    // Too long at level H, not at L.
    await s.exec(`const area = [...document.querySelectorAll('main .field')].find((f) => f.firstChild.textContent === 'Link or text').querySelector('textarea');
      area.value = 'x'.repeat(2500); area.dispatchEvent(new Event('input'));`);
    await choose(s, 'Error correction', 'H');
    assert.match(await s.exec('return document.querySelector("main .qr-out .bad").textContent'), /^Too much text/);
    await choose(s, 'Error correction', 'L');
    await s.waitFor('document.querySelector("main .qr-out .qr-box svg")');

    await watchToasts(s);
    await s.click('main .row .copy-image');
    await eventually(async () => (await toastsShown(s)).some((t) => t === 'Copied' || t === "This browser can't copy images — use Save PNG"),
      'a toast after Copy image');
  } finally {
    await s.quit();
  }
}));

test('QR: a cancelled save dialog does nothing', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'qr', forms: { qr: { kind: 'text', text: 'cancel me' } } } });
  const s = await open(driver);
  try {
    await codeShown(s, 'cancel me');
    await watchToasts(s);
    await s.click('main .row .primary');
    await s.click('main .row .save-svg');
    await eventually(async () => stored(profile)?.settings?.stats?.gens?.qr === 1, 'the ended save counted');
    await sleep(500); // the SVG save's end shows nothing to wait for
    assert.deepEqual(await toastsShown(s), []);
    assert.deepEqual(readdirSync(profile.documents), []);
  } finally {
    await s.quit();
  }
}, () => ({ QIM_TEST_DIALOG_PICK: '' })));

test('QR: a failed write shows its error', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'qr', forms: { qr: { kind: 'text', text: 'nowhere to go' } } } });
  const s = await open(driver);
  try {
    await codeShown(s, 'nowhere to go');
    await watchToasts(s);
    await s.click('main .row .save-svg');
    // The picked path is a folder: the host's write fails.
    await eventually(async () => (await toastsShown(s)).length > 0, 'an error toast');
    const [shown] = await toastsShown(s);
    assert.match(shown, /^failed to write .*Documents: /);
    assert.notEqual(shown, 'Saved');
  } finally {
    await s.quit();
  }
}, (profile) => ({ QIM_TEST_DIALOG_PICK: profile.documents })));

test('Random: dice by Ctrl+Enter, teams, counters and history', () => withProfile(async (profile, driver) => {
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'rand' } });
  const s = await open(driver);
  try {
    await choose(s, 'Mode', 'dice');
    assert.equal(await s.exec('return document.querySelector("main .primary").textContent'), 'Roll');
    await keys(s, KEY.control, KEY.enter);
    await s.waitFor('document.querySelector("main .rand-out .rand-big.dice")');
    assert.match(await s.exec('return document.querySelector("main .rand-out .rand-big").textContent'), /^[⚀-⚅] [⚀-⚅]$/u);
    assert.match(await s.exec('return document.querySelector("main .rand-out p").textContent'), /^Sum: \d+$/);

    await choose(s, 'Mode', 'teams');
    await typeField(s, 'List', `Anna, Max; Olga${KEY.enter}Ivan, Petro`);
    await s.click('main .primary');
    await s.waitFor('document.querySelector("main .rand-out .teams")');
    const teams = await s.exec('return [...document.querySelectorAll("main .team-card")].map((c) => c.querySelectorAll("li").length)');
    assert.deepEqual(teams, [3, 2]);
    await screenshot(s, 'views-rand-teams');

    await eventually(async () => stored(profile)?.history?.length === 2, 'two history entries saved');
    const { history, settings } = stored(profile);
    assert.deepEqual(history.map((h) => [h.type, h.note, h.values.length]), [['rand', 'Split into teams', 2], ['rand', 'Dice', 2]]);
    assert.deepEqual(settings.stats.gens.rand, 2);
    assert.equal(settings.forms.rand.list, 'Anna, Max; Olga\nIvan, Petro');
  } finally {
    await s.quit();
  }
}));

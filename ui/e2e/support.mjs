// Helpers of the page's end-to-end tests: profiles with a seeded store,
// the stored record, starting the application, typing and key presses,
// screenshots.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Driver, makeProfile, realHost } from '../../host/tests/e2e/driver.mjs';

export const KEY = { escape: '\uE00C', control: '\uE009', enter: '\uE007', backspace: '\uE003' };
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** Writes the store file "qim.json" with `data` before the application starts. */
export function seed(profile, data) {
  mkdirSync(profile.dataDir, { recursive: true });
  writeFileSync(path.join(profile.dataDir, 'qim.json'), JSON.stringify({ data }, null, 2));
}

/** The data record in the store file, or undefined before the first save. */
export function stored(profile) {
  const file = path.join(profile.dataDir, 'qim.json');
  if (!existsSync(file)) return undefined;
  try {
    return JSON.parse(readFileSync(file, 'utf8')).data;
  } catch {
    return undefined; // caught while the host rewrites it
  }
}

/** Starts the application and waits for its first drawn view. */
export async function open(driver) {
  const s = await driver.launch(realHost);
  await s.waitFor('document.querySelector("main.content .title-row h1")');
  // Fonts arriving after the first drawing fit the fields again, which can
  // move a button between finding it and clicking it.
  await s.waitFor('document.fonts.status === "loaded"');
  await framesDrawn(s);
  return s;
}

/**
 * Waits until the page has drawn two more frames: what its layout's
 * observers (the fields fitted to their width) do after a change is done by
 * then.
 */
export async function framesDrawn(s) {
  await s.exec(`globalThis.__e2eFrames = 0;
    requestAnimationFrame(() => requestAnimationFrame(() => { globalThis.__e2eFrames = 2; }));`);
  await s.waitFor('globalThis.__e2eFrames === 2');
}

/** Waits until no toast or copied highlight is shown and no transition runs, as a screenshot wants. */
export async function settled(s) {
  await s.waitFor('!document.querySelector(".toast, .copied") && document.getAnimations().length === 0');
  await framesDrawn(s);
}

/**
 * Records every toast shown from now on, however briefly (a toast may come
 * and go between two looks at the page): its text, and how long it stayed
 * (`ms`, null until it has gone). `toastsShown` reads the texts, `toastsSeen` all.
 */
export function watchToasts(s) {
  return s.exec(`globalThis.__e2eToasts = [];
    globalThis.__e2eToastWatch ??= new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (node.classList?.contains('toast')) globalThis.__e2eToasts.push({ node, text: node.textContent, at: performance.now() });
        }
        for (const node of change.removedNodes) {
          const seen = globalThis.__e2eToasts.find((t) => t.node === node);
          if (seen) seen.ms = performance.now() - seen.at;
        }
      }
    });
    globalThis.__e2eToastWatch.observe(document.body, { childList: true });`);
}

/** The toasts shown since `watchToasts`: {text, ms} each, in order. */
export const toastsSeen = (s) => s.exec('return globalThis.__e2eToasts.map(({ text, ms }) => ({ text, ms: ms ?? null }))');

/** The texts of the toasts shown since `watchToasts`, in order. */
export const toastsShown = async (s) => (await toastsSeen(s)).map((t) => t.text);

/**
 * Records every error and unhandled promise rejection the page reports from
 * now on (the window's error handler sees them); `errorsSeen` reads them.
 */
export function watchErrors(s) {
  return s.exec(`globalThis.__e2eErrors = [];
    if (!globalThis.__e2eErrorWatch) {
      globalThis.__e2eErrorWatch = true;
      addEventListener('error', (event) => globalThis.__e2eErrors.push(String(event.message)));
      addEventListener('unhandledrejection', (event) => globalThis.__e2eErrors.push(String(event.reason)));
    }`);
}

/** The texts of the errors the page reported since `watchErrors`, in order. */
export const errorsSeen = (s) => s.exec('return globalThis.__e2eErrors');

/** Presses the keys together, then lets them go. */
export async function keys(s, ...sequence) {
  const actions = [];
  for (const key of sequence) actions.push({ type: 'keyDown', value: key });
  for (const key of sequence.slice().reverse()) actions.push({ type: 'keyUp', value: key });
  await s.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.cmd('DELETE', '/actions');
}

/** Chooses a value in the select of the field labelled `label`, as a user's pick does. */
export function choose(s, label, value) {
  return s.exec(`const [label, value] = arguments;
    const field = [...document.querySelectorAll('main .field')].find((f) => f.firstChild.textContent === label);
    const select = field.querySelector('select');
    select.value = value;
    select.dispatchEvent(new Event('change'));`, label, value);
}

/** Types text into the element as the user would (key by key). */
export async function typeInto(s, selector, text) {
  const found = await s.cmd('POST', '/element', { using: 'css selector', value: selector });
  await s.cmd('POST', `/element/${found[ELEMENT]}/value`, { text });
}

/**
 * Removes a profile's folder. The web view's helper processes may still be
 * writing into it after the application has gone, and on a busy machine for
 * longer than the removal's own retries: it is tried again a little later, and
 * a temporary folder that still cannot go is left behind.
 */
async function removeProfile(profile) {
  for (let attempt = 0; attempt < 3; attempt++) {
    try {
      profile.remove();
      return;
    } catch {
      await sleep(1000);
    }
  }
}

/**
 * Runs `fn` with a fresh profile and its own WebKitWebDriver. The profile asks
 * for reduced motion (a GTK setting the page sees as prefers-reduced-motion),
 * so the drawer opens and closes without its transition: windows of tests
 * running side by side overlap on one X display, and WebKit does not run the
 * animations of a covered window.
 * @param {(profile: object, driver: Driver) => Promise<void>} fn
 * @param {(profile: object) => Record<string, string>} [env] extra environment of the application
 */
export async function withProfile(fn, env = () => ({})) {
  const profile = makeProfile();
  const gtk = path.join(profile.env.XDG_CONFIG_HOME, 'gtk-3.0');
  mkdirSync(gtk, { recursive: true });
  writeFileSync(path.join(gtk, 'settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
  const driver = await Driver.start(profile, env(profile));
  try {
    await fn(profile, driver);
  } finally {
    await driver.stop();
    await removeProfile(profile);
  }
}


const SCREENSHOTS = process.env.QIM_SCREENSHOTS || new URL('../../build/e2e/screenshots/', import.meta.url).pathname;

/** Saves a screenshot of the window as `name`.png in build/e2e/screenshots/ (or QIM_SCREENSHOTS). */
export async function screenshot(s, name) {
  mkdirSync(SCREENSHOTS, { recursive: true });
  await s.exec('window.scrollTo(0, 0)');
  // Windows of tests running side by side overlap on one X display, and a
  // covered window may not paint: setting its size brings it to the front.
  await s.setRect({ width: 1000, height: 720 });
  await settled(s);
  const png = await s.cmd('GET', '/screenshot');
  writeFileSync(path.join(SCREENSHOTS, `${name}.png`), Buffer.from(png, 'base64'));
}

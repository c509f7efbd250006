// @vitest-environment happy-dom
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));

const WASM = path.resolve(__dirname, '../src/core/qim_core_bg.wasm');

/** An in-memory store with the host store's interface. */
function fakeStore(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    get: vi.fn(async (key) => (data.has(key) ? structuredClone(data.get(key)) : undefined)),
    set: vi.fn(async (key, value) => { data.set(key, structuredClone(value)); }),
    delete: vi.fn(async (key) => data.delete(key)),
    save: vi.fn(async () => {}),
  };
}

/** The page's body as index.html gives it. */
function pageBody() {
  document.body.className = '';
  document.documentElement.removeAttribute('data-theme');
  document.body.innerHTML = '<!--QIM-BAR--><div class="qim-bar">bar</div><div id="app"></div>'
    + '<footer id="site-footer">links</footer>';
}

/**
 * Imports the page script afresh (it starts on import) and waits for its start.
 * @param {{host?: boolean, stored?: unknown, fetch?: Function}} options
 */
async function startPage({ host = true, stored, fetch } = {}) {
  vi.resetModules();
  if (host) vi.stubGlobal('__QIM_HOST__', { invoke: vi.fn() });
  vi.stubGlobal('fetch', fetch ?? vi.fn(async () => wasmAnswer()));
  const store = fakeStore(stored === undefined ? {} : { data: stored });
  const { load } = await import('../src/host/store.js');
  vi.mocked(load).mockReset().mockResolvedValue(store);
  const addWindow = vi.spyOn(window, 'addEventListener');
  const addDocument = vi.spyOn(document, 'addEventListener');
  const main = await import('../src/main.js');
  const ok = await main.started;
  const record = (await import('../src/state.js')).record;
  return { ok, store, load, addWindow, addDocument, record };
}

// The module file as an answer whose streaming instantiation fails, as a
// plain object answer does: the glue then reads the whole file.
function wasmAnswer() {
  const bytes = readFileSync(WASM);
  return {
    ok: true, status: 200, statusText: 'OK', url: 'app://localhost/assets/qim_core_bg.wasm',
    headers: new Headers({ 'Content-Type': 'application/octet-stream' }),
    clone() { return this; },
    arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
  };
}

let errors;
beforeEach(() => {
  pageBody();
  errors = vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  // Each start registers its own listeners on the one window and document.
  for (const target of [window, document]) {
    const add = vi.mocked(target.addEventListener);
    for (const [type, listener] of add.mock?.calls ?? []) target.removeEventListener(type, listener);
  }
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('start failure', () => {
  it('a module that cannot be fetched replaces the page with the reason, and nothing else starts', async () => {
    const fetch = vi.fn(async (address) => new Response('missing', { status: 404, statusText: 'Not Found' }));
    const { ok, load, addWindow, addDocument } = await startPage({ fetch });
    expect(ok).toBe(false);
    const app = document.getElementById('app');
    expect(app.textContent).toMatch(/^Failed to start: failed to fetch Wasm: 404 Not Found \S*qim_core_bg\S*\.wasm$/);
    expect(app.children).toHaveLength(0);
    expect(errors).toHaveBeenCalledWith(expect.objectContaining({ message: expect.stringMatching(/^failed to fetch Wasm: 404/) }));
    expect(load).not.toHaveBeenCalled();
    expect(addWindow.mock.calls.map(([type]) => type)).not.toContain('pagehide');
    expect(addDocument.mock.calls.map(([type]) => type)).not.toContain('keydown');
    expect(document.querySelector('nav')).toBeNull();
  });

  it('a failure that is no Error object shows its text', async () => {
    const fetch = vi.fn(async () => { throw 'host call failed: refused'; });
    await startPage({ fetch });
    expect(document.getElementById('app').textContent).toBe('Failed to start: host call failed: refused');
  });
});

describe('start', () => {
  it('removes the web site parts, loads the record and draws it in its language and theme', async () => {
    const { ok, load } = await startPage({
      stored: { settings: { lang: 'uk', theme: 'dark', tab: 'pass' } },
    });
    expect(ok).toBe(true);
    expect(load).toHaveBeenCalledWith('qim.json', { autoSave: false, defaults: {} });
    expect(document.getElementById('site-footer')).toBeNull();
    expect(document.querySelector('.qim-bar')).toBeNull();
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(document.documentElement.lang).toBe('uk');
    expect(document.querySelector('.title-row h1').textContent).toBe('Паролі');
  });

  it('outside the desktop host the web site parts stay', async () => {
    await startPage({ host: false });
    expect(document.getElementById('site-footer')).not.toBeNull();
    expect(document.querySelector('nav.tabs')).not.toBeNull();
  });

  it('gives the views a working core module', async () => {
    await startPage();
    const { core } = await import('../src/state.js');
    expect(JSON.parse(core.gen_words('{"count":3,"length":5}'))).toHaveLength(3);
  });

  it('readies the strength check once the page is idle, not during start, and keeps nothing of it', async () => {
    const idle = [];
    vi.stubGlobal('requestIdleCallback', (task) => idle.push(task));
    const { store } = await startPage();
    const { core } = await import('../src/state.js');
    const check = vi.spyOn(core, 'check_password');
    expect(idle).toHaveLength(1);
    const saves = store.set.mock.calls.length;
    idle[0]();
    expect(check).toHaveBeenCalledTimes(1);
    expect(JSON.parse(check.mock.results[0].value).length).toBeGreaterThan(8);
    expect(store.set.mock.calls.length).toBe(saves);
    expect(document.querySelector('.toast')).toBeNull();
  });

  it('Escape closes the drawer; Ctrl or Cmd+Enter presses the first primary button of the content', async () => {
    await startPage();
    document.querySelector('.burger').click();
    expect(document.body.classList.contains('menu-open')).toBe(true);
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(document.body.classList.contains('menu-open')).toBe(false);

    const first = vi.fn();
    const second = vi.fn();
    const outside = vi.fn();
    const { primaryButton } = await import('../src/kit.js');
    document.querySelector('aside').append(primaryButton('Outside', outside));
    // before the view's own Generate button
    document.querySelector('main').prepend(primaryButton('Generate', first), primaryButton('Other', second));
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', ctrlKey: true, bubbles: true }));
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', metaKey: true, bubbles: true }));
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    expect(first).toHaveBeenCalledTimes(2);
    expect(second).not.toHaveBeenCalled();
    expect(outside).not.toHaveBeenCalled();
  });

  it('Ctrl+Enter in a view without a primary button does nothing', async () => {
    const { ok } = await startPage({ stored: { settings: { tab: 'settings' } } });
    expect(ok).toBe(true);
    expect(document.querySelector('.title-row h1').textContent).toBe('Settings');
    const before = document.getElementById('app').innerHTML;
    const key = new KeyboardEvent('keydown', { key: 'Enter', ctrlKey: true, bubbles: true, cancelable: true });
    document.dispatchEvent(key);
    expect(key.defaultPrevented).toBe(false);
    expect(document.getElementById('app').innerHTML).toBe(before);
  });

  it.each([
    ['page hide', () => window.dispatchEvent(new Event('pagehide'))],
    ['before unload', () => window.dispatchEvent(new Event('beforeunload'))],
    ['hidden visibility', () => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.visibilityState;
    }],
  ])('a pending save is sent at once on %s', async (_, hide) => {
    const { store, record } = await startPage();
    const wordsTab = [...document.querySelectorAll('.tab')].find((b) => b.textContent.includes('Words'));
    wordsTab.click(); // a navigation schedules a save
    expect(store.set).not.toHaveBeenCalled();
    hide();
    expect(store.set).toHaveBeenCalledTimes(1);
    expect(store.set.mock.calls[0][1].settings.tab).toBe('word');
    expect(record.settings.tab).toBe('word');
  });
});

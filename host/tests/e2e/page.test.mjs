// Serving the page: the policy header, the bridge before the page's scripts,
// and the files of the embedded table.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { realHost, sharedProfile } from './driver.mjs';

const shared = sharedProfile();

test('the page loads under the policy: its module runs, an inline script without a hash does not', async () => {
  const s = await shared.driver.launch();
  try {
    await s.waitFor('document.getElementById("app").textContent === "test page ready"');
    assert.equal(await s.exec('return globalThis.__pageSawHost'), true);
    // What the page relies on from a secure context: random bytes and UUIDs, SHA-256, the clipboard.
    assert.deepEqual(
      await s.exec(`return [isSecureContext, location.origin, typeof crypto.getRandomValues, typeof crypto.randomUUID,
        typeof crypto.subtle.digest, typeof navigator.clipboard.writeText]`),
      [true, 'qim://localhost', 'function', 'function', 'function', 'function'],
    );
    assert.equal(await s.exec('return document.getElementById("inline-marker").textContent'), 'inline script did not run');
    // A script element added later has no hash either.
    const added = await s.execAsync(`const done = arguments[0];
      const el = document.createElement('script');
      el.textContent = 'globalThis.__added = true';
      document.body.appendChild(el);
      setTimeout(() => done(globalThis.__added === true), 100);`);
    assert.equal(added, false);
    const head = await s.execAsync(`const done = arguments[0];
      fetch('/index.html').then((r) => done({ status: r.status, type: r.headers.get('Content-Type'),
        csp: r.headers.get('Content-Security-Policy') }));`);
    assert.equal(head.status, 200);
    assert.equal(head.type, 'text/html');
    assert.match(head.csp, /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval'( 'sha256-[A-Za-z0-9+/=]+')+; style-src/);
    const other = await s.execAsync(`const done = arguments[0];
      Promise.all([fetch('/assets/data.bin'), fetch('/assets/missing.js')]).then(async ([a, b]) =>
        done({ bytes: Array.from(new Uint8Array(await a.arrayBuffer())).length, csp: a.headers.get('Content-Security-Policy'),
               missing: b.status }));`);
    assert.deepEqual(other, { bytes: 11, csp: null, missing: 404 });
    // The core module's way in: streamed compilation needs application/wasm and 'wasm-unsafe-eval'.
    const wasm = await s.execAsync(`const done = arguments[0];
      WebAssembly.instantiateStreaming(fetch('/assets/empty.wasm')).then(
        (r) => done('instantiated ' + (r.instance instanceof WebAssembly.Instance)), (e) => done(String(e)));`);
    assert.equal(wasm, 'instantiated true');
  } finally {
    await s.quit();
  }
});

test('host events reach the page subscription on the main thread', async () => {
  const s = await shared.driver.launch();
  try {
    const got = await s.execAsync(`const done = arguments[0];
      const host = globalThis.__QIM_HOST__;
      const handler = host.callback((e) => done(e));
      host.invoke('plugin:event|listen', { event: 'ping', handler }).then(() =>
        host.invoke('plugin:event|emit', { event: 'ping', payload: { n: 1, text: 'ґ' } }));`);
    assert.equal(got.event, 'ping');
    assert.deepEqual(got.payload, { n: 1, text: 'ґ' });
  } finally {
    await s.quit();
  }
});

test('the real application starts with its own page under the policy', async () => {
  const s = await shared.driver.launch(realHost);
  try {
    assert.equal(await s.title(), 'Qim Generator');
    assert.equal(await s.exec('return typeof globalThis.__QIM_HOST__.invoke'), 'function');
    // The page's module script (built with crossorigin) ran.
    await s.waitFor('document.getElementById("app") && document.getElementById("app").childNodes.length > 0');
    const csp = await s.execAsync(`const done = arguments[0];
      fetch('/index.html').then((r) => done(r.headers.get('Content-Security-Policy')));`);
    assert.match(csp, /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval'/);
  } finally {
    await s.quit();
  }
});

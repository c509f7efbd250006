// The sign-in's loopback listener in the running application: the page asks
// for a port, the test plays the browser's redirect, the page gets the query.
import assert from 'node:assert/strict';
import net from 'node:net';
import { test } from 'node:test';
import { sharedProfile } from './driver.mjs';

const shared = sharedProfile();

/** Sends `request` to the port like a browser would and answers all it gets back. */
function browse(port, request) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(request));
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    socket.on('error', reject);
  });
}

test('the page receives the redirect query of the listener it asked for', async () => {
  const s = await shared.driver.launch();
  try {
    await s.waitFor('document.getElementById("app").textContent === "test page ready"');
    // Subscribe first, as the sign-in does, then ask for the port.
    const port = await s.execAsync(`const done = arguments[0];
      const host = globalThis.__QIM_HOST__;
      globalThis.__redirects = [];
      const handler = host.callback((message) => globalThis.__redirects.push(message.payload));
      host.invoke('plugin:event|listen', { event: 'oauth-redirect', handler })
        .then(() => host.invoke('oauth_listen', {}))
        .then(done, (e) => done(String(e)));`);
    assert.ok(Number.isInteger(port), `port: ${port}`);
    const answer = await browse(port, 'GET /?code=4%2F0Ab&state=x%3Dy HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
    assert.match(answer, /^HTTP\/1\.1 200 OK\r\nContent-Type: text\/html; charset=utf-8\r\nContent-Length: 266\r\n/);
    assert.ok(answer.endsWith('</p></body></html>'));
    await s.waitFor('globalThis.__redirects.length === 1');
    assert.deepEqual(await s.exec('return globalThis.__redirects'), ['code=4%2F0Ab&state=x%3Dy']);
    // The listener served its one connection: the port now refuses.
    await assert.rejects(browse(port, 'GET /?again HTTP/1.1\r\n\r\n'), { code: 'ECONNREFUSED' });
  } finally {
    await s.quit();
  }
});

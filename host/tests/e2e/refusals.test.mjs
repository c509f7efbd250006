// What the page may not do, and the few doors it has: the permission check,
// the scopes, the per-launch key and the opener's link interception.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { Driver, eventually, makeProfile } from './driver.mjs';

let profile, driver, s;
const picked = () => path.join(profile.home, 'picked', 'qr.png');
before(async () => {
  profile = makeProfile();
  driver = await Driver.start(profile, { QIM_TEST_DIALOG_PICK: path.join(profile.home, 'outside-picked.json') });
  s = await driver.launch();
});
after(async () => {
  await s.quit();
  await driver.stop();
  profile.remove();
});

test('dialog message, and the confirm and alert that use it, are refused', async () => {
  const message = await s.invoke('plugin:dialog|message', { message: 'hi' });
  assert.deepEqual(message, { ok: false, error: 'Command plugin:dialog|message not allowed by ACL' });
  const confirmed = await s.execAsync(`const done = arguments[0];
    Promise.resolve(confirm('sure?')).then((v) => done('answered ' + v), (e) => done(String(e)));`);
  assert.equal(confirmed, 'Command plugin:dialog|message not allowed by ACL');
  assert.equal(await s.exec('alert("x"); return "alert returned"'), 'alert returned');
  const readDir = await s.invoke('plugin:fs|read_dir', { path: profile.documents });
  assert.equal(readDir.error, 'Command plugin:fs|read_dir not allowed by ACL');
});

test('open_url: https goes to the opener, file: and a next-line character are refused', async () => {
  assert.equal((await s.invoke('plugin:opener|open_url', { url: 'https://www.google.com/search?q=%22qim%22' })).ok, true);
  const file = await s.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' });
  assert.deepEqual(file, { ok: false, error: 'Not allowed to open url file:///etc/passwd' });
  const split = 'https://example.com/\u0085file:///etc/passwd';
  assert.deepEqual(await s.invoke('plugin:opener|open_url', { url: split }), {
    ok: false,
    error: `Not allowed to open url ${split}`,
  });
  await eventually(() => existsSync(profile.openerLog), 'opener log');
  assert.deepEqual(readFileSync(profile.openerLog, 'utf8').trim().split('\n'), ['https://www.google.com/search?q=%22qim%22']);
});

test('an https link with target _blank goes to the opener; a plain link does not', async () => {
  const before = existsSync(profile.openerLog) ? readFileSync(profile.openerLog, 'utf8') : '';
  await s.click('#plain-link');
  await s.click('#blank-link');
  await eventually(
    () => existsSync(profile.openerLog) && readFileSync(profile.openerLog, 'utf8').length > before.length,
    'link recorded',
  );
  const added = readFileSync(profile.openerLog, 'utf8').slice(before.length).trim().split('\n');
  assert.deepEqual(added, ['https://example.org/x']);
  assert.match(await s.exec('return location.href'), /^qim:\/\/localhost\/index\.html/);

  // The rule, case by case, with clicks made in the page (the automation of
  // the X server under test cannot hold a modifier during a click).
  const rows = [
    // [href, target, base target, event options, taken over]
    ['https://example.org/a', '_blank', null, {}, true],
    ['https://example.org/meta', '_blank', null, { metaKey: true }, false],
    ['https://example.org/alt', '_blank', null, { altKey: true }, false],
    ['https://example.org/middle', '_blank', null, { button: 1 }, false],
    ['https://example.org/ctrl', null, null, { ctrlKey: true }, true],
    ['https://example.org/shift', null, null, { shiftKey: true }, true],
    ['https://example.org/plain', null, null, {}, false],
    ['https://example.org/base', null, '_blank', {}, true],
    ['https://example.org/own-target-wins', '_self', '_blank', {}, false],
    ['mailto:someone@example.org', '_blank', null, {}, true],
    ['tel:+380441234567', '_blank', null, {}, true],
    ['ftp://example.org/file', '_blank', null, {}, false],
    ['javascript:void 0', '_blank', null, {}, false],
  ];
  const taken = await s.exec(`const rows = arguments[0];
    return rows.map(([href, target, baseTarget, options]) => {
      document.querySelectorAll('base').forEach((b) => b.remove());
      if (baseTarget) { const b = document.createElement('base'); b.target = baseTarget; document.head.append(b); }
      const a = document.createElement('a');
      a.href = href;
      if (target) a.target = target;
      const span = document.createElement('span');
      span.textContent = 'link';
      a.append(span);
      document.body.append(a);
      const notCancelled = span.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, composed: true, button: 0, ...options }));
      a.remove();
      return !notCancelled;
    });`, rows);
  assert.deepEqual(taken, rows.map((r) => r[4]));
  const expected = rows.filter((r) => r[4]).map((r) => r[0]);
  await eventually(
    () => readFileSync(profile.openerLog, 'utf8').slice(before.length).trim().split('\n').length === expected.length + 1,
    'taken-over links recorded',
  );
  // Each click is its own call, so they may arrive in any order.
  const recorded = readFileSync(profile.openerLog, 'utf8').slice(before.length).trim().split('\n');
  assert.deepEqual(recorded.sort(), ['https://example.org/x', ...expected].sort());
  assert.match(await s.exec('return location.href'), /^qim:\/\/localhost\/index\.html/);
});

test('files: the documents folder is allowed, outside it is refused, a picked path is let through', async () => {
  const inside = path.join(profile.documents, 'qim-generator-2026-01-31.json');
  assert.equal((await s.invoke('plugin:fs|write_text_file', { path: inside, text: '{"v":1}\n' })).ok, true);
  assert.equal(readFileSync(inside, 'utf8'), '{"v":1}\n');
  assert.deepEqual(await s.invoke('plugin:fs|read_text_file', { path: inside }), { ok: true, value: '{"v":1}\n' });

  const outside = path.join(profile.home, 'outside.txt');
  for (const p of [outside, path.join(profile.documents, '..', 'outside.txt'), '/etc/passwd']) {
    const r = await s.invoke('plugin:fs|write_text_file', { path: p, text: 'x' });
    assert.deepEqual(r, { ok: false, error: 'forbidden path: ' + p });
  }
  assert.equal(existsSync(outside), false);

  // Raw bytes through the page module's way of sending them.
  const bytes = await s.execAsync(`const [p, done] = arguments;
    globalThis.__QIM_HOST__.invoke('plugin:fs|write_file', new Uint8Array([0, 255, 1, 128]), { headers: { path: p } })
      .then(() => done('ok'), (e) => done(String(e)));`, path.join(profile.documents, 'qr.png'));
  assert.equal(bytes, 'ok');
  assert.deepEqual([...readFileSync(path.join(profile.documents, 'qr.png'))], [0, 255, 1, 128]);

  // A path picked in the save dialog may be written for the rest of the run.
  const chosen = path.join(profile.home, 'outside-picked.json');
  assert.equal((await s.invoke('plugin:fs|write_text_file', { path: chosen, text: 'x' })).ok, false);
  const dialog = await s.invoke('plugin:dialog|save', {
    options: { defaultPath: 'qim-generator-2026-01-31.json', filters: [{ name: 'JSON', extensions: ['json'] }] },
  });
  assert.deepEqual(dialog, { ok: true, value: chosen });
  assert.equal((await s.invoke('plugin:fs|write_text_file', { path: chosen, text: 'exported' })).ok, true);
  assert.equal(readFileSync(chosen, 'utf8'), 'exported');
  writeFileSync(chosen, 'changed');
  assert.deepEqual(await s.invoke('plugin:fs|read_text_file', { path: chosen }), { ok: true, value: 'changed' });
});

test('http outside the scope, or with a header that would split the request, is refused before any request', async () => {
  const urls = [
    'https://example.org/',
    'http://oauth2.googleapis.com/token',
    'https://www.googleapis.com.evil.example/',
    'https://oauth2.googleapis.com/token\u2028',
  ];
  for (const url of urls) {
    const r = await s.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url, headers: [] } });
    assert.deepEqual(r, { ok: false, error: 'url not allowed on the configured scope: ' + url });
  }
  const headers = [['X-A\r\nX-B', '1']];
  const r = await s.invoke('plugin:http|fetch', {
    clientConfig: { method: 'GET', url: 'https://oauth2.googleapis.com/token', headers },
  });
  assert.deepEqual(r, { ok: false, error: 'invalid header name: "X-A\\x0D\\x0AX-B"' });
});

test('a call with a wrong or missing key is refused; oauth_listen needs no permission entry', async () => {
  const raw = await s.execAsync(`const done = arguments[0];
    const call = (headers) => fetch('/ipc/' + encodeURIComponent('plugin:store|load'), { method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Qim-Invoke-Id': '7', ...headers }, body: '{"path":"qim.json"}' })
      .then(async (r) => [r.headers.get('Qim-Invoke-Ok'), await r.text()]);
    Promise.all([call({ 'Qim-Invoke-Key': 'wrong-key-0123456789' }), call({})]).then(done);`);
  assert.deepEqual(raw, [
    ['0', 'call refused: missing or wrong per-launch key'],
    ['0', 'call refused: missing or wrong per-launch key'],
  ]);
  const listen = await s.invoke('oauth_listen');
  assert.equal(listen.ok, true, listen.error);
  assert.ok(Number.isInteger(listen.value) && listen.value > 0 && listen.value < 65536);
});

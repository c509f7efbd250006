// The cloud backup in the real application, without the internet: the test
// build (qim-generator-drivetest, page from ui/dist-drivetest) has the switch
// on and its Google addresses on a stand-in server on 127.0.0.1, which this
// test runs; the test plays the browser of the sign-in. Then the shipped
// build: only the unavailable card, and no HTTP request in a whole session.
//
//   make test-drive-e2e
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { Driver, eventually, makeProfile, realHost, WAIT_MS } from '../../../host/tests/e2e/driver.mjs';
import { seed } from '../support.mjs';
import { StandIn, parseMultipart } from './stand-in.mjs';

const repo = path.resolve(new URL('../../..', import.meta.url).pathname);
const PORT = Number(process.env.QIM_DRIVE_STAND_IN_PORT ?? 48213);
const STAND_IN = `http://127.0.0.1:${PORT}`;
const driveHost = process.env.QIM_DRIVE_HOST ?? path.join(repo, 'build/native/host/qim-generator-drivetest');

// Collects the text of every toast the page shows (they vanish after 1.6 s).
const TOAST_SPY = `globalThis.__toasts = [];
  new MutationObserver((changes) => {
    for (const change of changes) for (const node of change.addedNodes) {
      if (node.classList && node.classList.contains('toast')) globalThis.__toasts.push(node.textContent);
    }
  }).observe(document.body, { childList: true });`;

/** The store file as the host wrote it (all keys), or {} before the first save. */
function storeFile(profile) {
  const file = path.join(profile.dataDir, 'qim.json');
  if (!existsSync(file)) return {};
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    return {}; // caught while the host rewrites it
  }
}

const lines = (file) => (existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : []);

/** Starts the application `binary` in a fresh profile seeded on the Settings view. */
async function startApp(binary, seedHistory = []) {
  const profile = makeProfile();
  seed(profile, { v: 1, settings: { lang: 'en', tab: 'settings' }, history: seedHistory });
  const httpLog = path.join(profile.home, 'http-requests.txt');
  const exportFile = path.join(profile.documents, 'export.json');
  const driver = await Driver.start(profile, { QIM_TEST_HTTP_LOG: httpLog, QIM_TEST_DIALOG_PICK: exportFile });
  const s = await driver.launch(binary);
  await s.waitFor('document.querySelector("main.content .title-row h1")');
  await s.exec(TOAST_SPY);
  return {
    profile, driver, s, httpLog, exportFile,
    toasts: () => s.exec('return globalThis.__toasts'),
    async stop() {
      await s.quit();
      await driver.stop();
      profile.remove();
    },
  };
}

/** Calls the redirect address as the browser does after the consent page. */
function browse(address) {
  return new Promise((resolve, reject) => {
    http.get(address, (res) => {
      let body = '';
      res.on('data', (c) => (body += c));
      res.on('end', () => resolve({ status: res.statusCode, body }));
    }).on('error', reject);
  });
}

test('cloud backup in the test build, against the stand-in Google', async (t) => {
  const google = new StandIn();
  await google.listen(PORT);
  const seeded = { id: 'seeded-1', ts: 1_700_000_000_000, type: 'nick', values: ['Seeded'] };
  const app = await startApp(driveHost, [seeded]);
  const { s, profile } = app;
  const consents = () => lines(profile.openerLog).filter((l) => l.startsWith('https://accounts.google.com/o/oauth2/v2/auth?'));
  const uploads = () => google.requests.filter((r) => r.path.startsWith('/upload/'));
  const tokenRequests = () => google.requests.filter((r) => r.path === '/token')
    .map((r) => new URLSearchParams(r.body.toString('utf8')));
  const click = (selector) => s.exec(`document.querySelector(${JSON.stringify(selector)}).click()`);
  const waitToast = (text, count = 1) => eventually(async () => (await app.toasts()).filter((x) => x === text).length >= count,
    `toast ${text} (${count})`, WAIT_MS);
  const storedSecret = () => storeFile(profile)['secret:google_refresh'];
  const goToView = async (index) => {
    await s.exec(`document.querySelectorAll('nav.tabs .tab')[${index}].click()`);
    await s.waitFor(`document.querySelectorAll('nav.tabs .tab')[${index}].classList.contains('active')`, WAIT_MS);
  };

  /** Waits for consent page number `n`, checks it, and answers it as the browser would. */
  async function consent(n, { state } = {}) {
    await eventually(() => consents().length >= n, `consent page ${n}`, WAIT_MS);
    const address = new URL(consents()[n - 1]);
    const q = address.searchParams;
    const redirect = q.get('redirect_uri');
    assert.match(redirect, /^http:\/\/127\.0\.0\.1:\d+$/);
    assert.equal(q.get('code_challenge_method'), 'S256');
    assert.match(q.get('code_challenge'), /^[A-Za-z0-9_-]{43}$/);
    assert.match(q.get('state'), /^[A-Za-z0-9_-]{22}$/);
    assert.equal(q.get('client_id'), 'stand-in-desktop-client');
    assert.equal(q.get('scope'), 'https://www.googleapis.com/auth/drive.appdata');
    assert.equal(q.get('response_type'), 'code');
    const code = google.grant(address.href);
    const answer = await browse(`${redirect}/?code=${encodeURIComponent(code)}&state=${encodeURIComponent(state ?? q.get('state'))}`);
    assert.equal(answer.status, 200);
    assert.match(answer.body, /Qim Generator/);
    return { code, q };
  }

  try {
    await t.test('the card offers Back up, Restore and Sign out', async () => {
      const card = await s.exec(`const card = document.querySelector('.drive-card');
        return { heading: card.querySelector('h3').textContent,
          buttons: [...card.querySelectorAll('button')].map((b) => b.textContent), text: card.textContent }`);
      assert.equal(card.heading, 'Google Drive');
      assert.deepEqual(card.buttons, ['Back up', 'Restore', 'Sign out']);
      assert.ok(card.text.includes('hidden app folder'), card.text);
    });

    await t.test('a restore with no backup signs in first, then shows that nothing was found', async () => {
      await click('.drive-restore');
      assert.equal(await s.exec('return document.querySelector(".drive-restore").disabled'), true);
      const { code } = await consent(1);
      await waitToast('No backup found on Drive');
      assert.equal(await s.exec('return document.querySelector(".drive-restore").disabled'), false);
      const exchange = tokenRequests().find((f) => f.get('code') === code);
      assert.equal(exchange.get('grant_type'), 'authorization_code');
      assert.equal(storedSecret(), google.issuedRefresh[0]);
      assert.equal(google.files.size, 0);
    });

    await t.test('the first backup creates one file in appDataFolder by POST, though pressed again on the card drawn anew while it runs', async () => {
      const release = google.holdUploads();
      try {
        await click('.drive-backup');
        await eventually(() => uploads().length === 1, 'the upload reached the server', WAIT_MS);
        await goToView(11); // History
        await goToView(12); // Settings: the card drawn anew
        assert.equal(await s.exec('return document.querySelector(".drive-backup").disabled'), true, 'the backup runs');
        assert.equal(await s.exec('return document.querySelector(".drive-restore").disabled'), false, 'restore is free');
        await click('.drive-backup');
      } finally {
        release();
      }
      await waitToast('Saved');
      await s.waitFor('!document.querySelector(".drive-backup").disabled', WAIT_MS);
      assert.equal(uploads().length, 1, 'one upload');
      assert.equal(consents().length, 1, 'the cached token served');
      const [create] = uploads();
      assert.equal(create.method, 'POST');
      assert.equal(create.path, '/upload/drive/v3/files');
      const boundary = /boundary=(.+)$/.exec(create.headers['content-type'])[1];
      const [meta, content] = parseMultipart(create.body, boundary);
      assert.deepEqual(JSON.parse(meta.body), { name: 'qim-generator-backup.json', parents: ['appDataFolder'] });
      assert.deepEqual(JSON.parse(content.body).history.map((e) => e.id), ['seeded-1']);
      assert.ok(!content.body.includes('\n'), 'compact JSON');
      assert.deepEqual([...google.files.values()].map((f) => [f.name, f.parents]),
        [['qim-generator-backup.json', ['appDataFolder']]]);
      await eventually(() => typeof storeFile(profile).data?.settings?.lastBackup === 'number', 'lastBackup saved', WAIT_MS);
      assert.match(await s.exec(`return document.querySelector(".drive-card .drive-last")?.textContent ?? "no Last backup line"`), /^Last backup: \S/);
    });

    await t.test('a second backup replaces the file by PATCH without a parent', async () => {
      await click('.drive-backup');
      await waitToast('Saved', 2);
      const replace = uploads()[1];
      assert.equal(replace.method, 'PATCH');
      assert.equal(replace.path, '/upload/drive/v3/files/file1');
      const boundary = /boundary=(.+)$/.exec(replace.headers['content-type'])[1];
      assert.deepEqual(JSON.parse(parseMultipart(replace.body, boundary)[0].body), { name: 'qim-generator-backup.json' });
      assert.equal(google.files.size, 1);
      assert.equal(typeof JSON.parse(google.files.get('file1').content).settings.lastBackup, 'number');
    });

    await t.test('restore merges the backup into the record by history id', async () => {
      const file = google.files.get('file1');
      const backup = JSON.parse(file.content);
      backup.history.push({ id: 'from-drive', ts: 1_800_000_000_000, type: 'word', values: ['Restored'] });
      file.content = JSON.stringify(backup);
      await click('.drive-restore');
      await waitToast('Restored');
      await eventually(() => (storeFile(profile).data?.history ?? []).length === 2, 'merged history saved', WAIT_MS);
      assert.deepEqual(storeFile(profile).data.history.map((e) => e.id), ['from-drive', 'seeded-1']);
    });

    await t.test('sign-out deletes the stored refresh token', async () => {
      assert.ok(storedSecret());
      await click('.drive-sign-out');
      await waitToast('OK');
      await eventually(() => storedSecret() === undefined, 'refresh token deleted', WAIT_MS);
    });

    await t.test('a redirect with a wrong state is refused even with a good code', async () => {
      const before = tokenRequests().length;
      await click('.drive-backup');
      const { code } = await consent(2, { state: 'forged-state-0123456789' });
      await waitToast('Error: state mismatch');
      assert.equal(tokenRequests().length, before, 'no token request');
      assert.ok(google.codes.has(code), 'the code was never exchanged');
      assert.equal(uploads().length, 2);
    });

    await t.test('a refused refresh token is deleted and a full sign-in follows', async () => {
      google.accessLifetime = 61; // cached for one second only
      await click('.drive-backup');
      await consent(3);
      await waitToast('Saved', 3);
      const first = storedSecret();
      assert.equal(first, google.issuedRefresh.at(-1));
      await new Promise((r) => setTimeout(r, 1200));
      google.revokeRefreshTokens();
      await click('.drive-backup');
      await eventually(() => consents().length === 4, 'a new consent page', WAIT_MS);
      assert.equal(storedSecret(), undefined, 'the refused token is gone before the new sign-in');
      const refused = tokenRequests().filter((f) => f.get('grant_type') === 'refresh_token');
      assert.deepEqual(refused.map((f) => f.get('refresh_token')), [first]);
      await consent(4);
      await waitToast('Saved', 4);
      await eventually(() => storedSecret() === google.issuedRefresh.at(-1), 'the new refresh token kept', WAIT_MS);
      assert.notEqual(storedSecret(), first);
    });

    await t.test('no refresh token reaches the record, an export or a backup body', async () => {
      assert.ok(google.issuedRefresh.length >= 3);
      assert.ok(storedSecret(), 'a refresh token is kept in the store');
      await s.exec(`[...document.querySelectorAll('main button')].find((b) => b.textContent === 'Export to file').click()`);
      await eventually(() => existsSync(app.exportFile), 'the export file', WAIT_MS);
      const exported = readFileSync(app.exportFile, 'utf8');
      assert.equal(JSON.parse(exported).v, 1);
      const record = JSON.stringify(storeFile(profile).data);
      const bodies = uploads().map((r) => r.body.toString('utf8'));
      for (const secret of google.issuedRefresh) {
        assert.ok(!record.includes(secret), 'record');
        assert.ok(!exported.includes(secret), 'export');
        for (const body of bodies) assert.ok(!body.includes(secret), 'backup body');
      }
    });

    await t.test('every request of the host\'s HTTP client went to the stand-in', async () => {
      const requests = lines(app.httpLog);
      assert.equal(requests.length, google.requests.length);
      for (const line of requests) assert.match(line, new RegExp(`^(GET|POST|PATCH) ${STAND_IN}/`));
    });
  } finally {
    await app.stop();
    await google.close();
  }
});

test('the shipped build shows only the unavailable card and sends no HTTP request in a whole session', async () => {
  const app = await startApp(realHost);
  const { s } = app;
  try {
    const card = await s.exec(`const card = document.querySelector('.drive-card');
      return { text: card.textContent, buttons: card.querySelectorAll('button').length }`);
    assert.deepEqual(card, {
      text: 'Google DriveGoogle Drive is not available in this build. Use export/import of a file instead.',
      buttons: 0,
    });
    // Every view once, then back to Settings.
    const count = await s.exec('return document.querySelectorAll("nav.tabs .tab").length');
    for (let i = 0; i < count; i++) {
      await s.exec(`document.querySelectorAll('nav.tabs .tab')[${i}].click()`);
      await s.waitFor(`document.querySelectorAll('nav.tabs .tab')[${i}].classList.contains('active')`);
    }
    await s.waitFor('document.querySelector(".drive-card")');
    assert.deepEqual(lines(app.httpLog), [], 'no request during the session');

    // The watch works: a request the page asks for is logged, and the
    // shipped scope refuses the stand-in.
    const refused = await s.invoke('plugin:http|fetch', { clientConfig: { method: 'POST', url: `${STAND_IN}/token` } });
    assert.deepEqual(refused, { ok: false, error: `url not allowed on the configured scope: ${STAND_IN}/token` });
    assert.deepEqual(lines(app.httpLog), [`POST ${STAND_IN}/token`]);
  } finally {
    await app.stop();
  }
});

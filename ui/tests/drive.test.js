// @vitest-environment happy-dom
// The cloud backup with the build switch on (and off), against an in-memory
// Google: the host's HTTP client, event plugin, opener and store are fakes.
import { afterEach, describe, expect, it, vi } from 'vitest';

const host = vi.hoisted(() => ({
  inHost: true,
  invoke: vi.fn(),
  fetch: vi.fn(),
  openUrl: vi.fn(),
  listen: vi.fn(),
  load: vi.fn(),
  saveDialog: vi.fn(),
  writeTextFile: vi.fn(),
}));

vi.mock('../src/host/bridge.js', () => ({ isHost: () => host.inHost, invoke: host.invoke }));
vi.mock('../src/host/http.js', () => ({ fetch: host.fetch }));
vi.mock('../src/host/opener.js', () => ({ openUrl: host.openUrl }));
vi.mock('../src/host/event.js', () => ({ listen: host.listen }));
vi.mock('../src/host/store.js', () => ({ load: host.load }));
vi.mock('../src/host/dialog.js', () => ({ save: host.saveDialog, open: vi.fn() }));
vi.mock('../src/host/fs.js', () => ({ writeTextFile: host.writeTextFile, readTextFile: vi.fn() }));

// Generous under a loaded machine; the waits end as soon as the condition holds.
const WAIT = { timeout: 5000 };

const ON = { enabled: true, clientId: 'desk.apps.example', webClientId: 'web.apps.example', standIn: '' };

/** An answer of the host's HTTP client. */
function answer(status, body) {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  return {
    status, ok: status >= 200 && status < 300,
    text: async () => text,
    json: async () => JSON.parse(text),
  };
}

function fakeStore(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    get: vi.fn(async (key) => data.get(key)),
    set: vi.fn(async (key, value) => { data.set(key, value); }),
    delete: vi.fn(async (key) => data.delete(key)),
    save: vi.fn(async () => {}),
  };
}

/**
 * Fresh modules with the build configuration `config` (null: none, as in the
 * shipped build) and a store holding `secrets`.
 */
async function setup({ config = ON, secrets = {}, storeFails = false } = {}) {
  vi.resetModules();
  for (const fn of [host.invoke, host.fetch, host.openUrl, host.listen, host.load]) fn.mockReset();
  host.inHost = true;
  if (config !== null) vi.stubGlobal('__QIM_DRIVE__', config);
  const store = fakeStore(Object.fromEntries(Object.entries(secrets).map(([k, v]) => [`secret:${k}`, v])));
  if (storeFails) host.load.mockRejectedValue('store unavailable');
  else host.load.mockResolvedValue(store);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const record = await import('../src/record.js');
  await record.loadRecord();
  const drive = await import('../src/drive.js');
  return { drive, record, store };
}

/** The sign-in's host side: a listener port, the event subscription and the opener. */
function loopback(port = 50123) {
  const events = { handler: null, unlisten: vi.fn(async () => {}), opened: [] };
  host.invoke.mockImplementation(async (command) => {
    if (command === 'oauth_listen') return port;
    throw new Error(`unexpected ${command}`);
  });
  host.listen.mockImplementation(async (name, handler) => {
    expect(name).toBe('oauth-redirect');
    events.handler = handler;
    return events.unlisten;
  });
  host.openUrl.mockImplementation(async (url) => { events.opened.push(url); });
  /** Plays the browser's redirect once the consent page was opened. */
  events.redirect = async (query) => {
    await vi.waitFor(() => expect(events.opened).toHaveLength(1), WAIT);
    const consent = new URL(events.opened[0]).searchParams;
    events.handler({ event: 'oauth-redirect', id: 1, payload: typeof query === 'function' ? query(consent) : query });
  };
  return events;
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('base64url', () => {
  const rows = [
    [[], ''],
    [[0x66], 'Zg'],
    [[0x66, 0x6f], 'Zm8'],
    [[0x66, 0x6f, 0x6f], 'Zm9v'],
    [[0xfb, 0xff], '-_8'],
    [[0xfb, 0xef, 0xbe], '----'],
    [[0xff, 0xff, 0xff], '____'],
    [[0, 0, 0, 0], 'AAAAAA'],
  ];
  it.each(rows)('%j gives %s', async (bytes, expected) => {
    const { drive } = await setup();
    expect(drive.base64url(new Uint8Array(bytes))).toBe(expected);
    expect(drive.base64url(new Uint8Array(bytes).buffer)).toBe(expected);
  });
});

describe('PKCE', () => {
  it('makes a 64-character verifier, a 43-character S256 challenge and a 22-character state', async () => {
    const { drive } = await setup();
    const seen = new Set();
    for (let i = 0; i < 20; i++) {
      const { verifier, challenge, state } = await drive.pkcePair();
      expect(verifier).toMatch(/^[A-Za-z0-9_-]{64}$/);
      expect(challenge).toMatch(/^[A-Za-z0-9_-]{43}$/);
      expect(state).toMatch(/^[A-Za-z0-9_-]{22}$/);
      expect(challenge).toBe(await drive.s256(verifier));
      seen.add(verifier);
    }
    expect(seen.size).toBe(20);
  });

  it('computes the S256 challenge of the published example', async () => {
    const { drive } = await setup();
    // The verifier and challenge of the PKCE standard's appendix (RFC 7636, B).
    expect(await drive.s256('dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk'))
      .toBe('E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM');
  });
});

describe('build switch', () => {
  it('is off without a build configuration, and the card then shows only the unavailable text', async () => {
    const { drive } = await setup({ config: null });
    expect(drive.driveEnabled()).toBe(false);
    expect(drive.DRIVE_CONFIG).toEqual({ enabled: false, clientId: '', webClientId: '', clientSecret: '' });
    expect(drive.ENDPOINTS.token).toBe('https://oauth2.googleapis.com/token');
    expect(drive.ENDPOINTS.files).toBe('https://www.googleapis.com/drive/v3/files');
    const { backupCard } = await import('../src/views/backup.js');
    const card = backupCard();
    expect(card.querySelector('h3').textContent).toBe('Google Drive');
    expect(card.textContent).toBe('Google Drive' + 'Google Drive is not available in this build. Use export/import of a file instead.');
    expect(card.querySelectorAll('button')).toHaveLength(0);
    expect(host.fetch).not.toHaveBeenCalled();
    expect(host.invoke).not.toHaveBeenCalled();
  });

  it('is on only inside the host and not on a phone', async () => {
    const { drive } = await setup();
    expect(drive.driveEnabled()).toBe(true);
    host.inHost = false;
    expect(drive.driveEnabled()).toBe(false);
    host.inHost = true;
    vi.stubGlobal('navigator', { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)' });
    expect(drive.driveEnabled()).toBe(false);
  });

  it('points the HTTP client\'s Google addresses at the stand-in only when the build names one', async () => {
    const { drive } = await setup({ config: { ...ON, standIn: 'http://127.0.0.1:48213' } });
    expect(drive.ENDPOINTS).toEqual({
      auth: 'https://accounts.google.com/o/oauth2/v2/auth',
      token: 'http://127.0.0.1:48213/token',
      files: 'http://127.0.0.1:48213/drive/v3/files',
      upload: 'http://127.0.0.1:48213/upload/drive/v3/files',
    });
    expect(drive.DRIVE_SCOPE).toBe('https://www.googleapis.com/auth/drive.appdata');
  });
});

describe('secrets', () => {
  it('are kept under "secret:" names, saved, deleted with nothing, and never in the record', async () => {
    const { record, store } = await setup();
    await record.setSecret('google_refresh', 'r-1');
    expect(store.data.get('secret:google_refresh')).toBe('r-1');
    expect(store.save).toHaveBeenCalledTimes(1);
    expect(await record.getSecret('google_refresh')).toBe('r-1');
    await record.setSecret('google_refresh', undefined);
    expect(store.data.has('secret:google_refresh')).toBe(false);
    expect(store.save).toHaveBeenCalledTimes(2);
    expect(await record.getSecret('google_refresh')).toBeUndefined();
    const { record: live } = await import('../src/state.js');
    expect(JSON.stringify(live)).not.toContain('r-1');
  });

  it('stay out of an export of the record', async () => {
    const { record, store } = await setup();
    await record.setSecret('google_refresh', 'r-secret-1');
    host.saveDialog.mockResolvedValue('/home/u/Documents/qim-generator-2026-01-01.json');
    await record.exportRecord();
    const [, text] = host.writeTextFile.mock.calls[0];
    expect(JSON.parse(text).v).toBe(1);
    expect(text).not.toContain('r-secret-1');
    expect(store.data.get('secret:google_refresh')).toBe('r-secret-1');
  });

  it('are nothing, and setting one does nothing, when the store could not be opened', async () => {
    const { record } = await setup({ storeFails: true });
    await record.setSecret('google_refresh', 'r-1');
    expect(await record.getSecret('google_refresh')).toBeUndefined();
  });
});

describe('tokens', () => {
  it('reuses a token that lives 3,599 s for 3,539 s, then refreshes it with the stored token', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.UTC(2026, 0, 1));
    const { drive } = await setup({ secrets: { google_refresh: 'r-old' } });
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'a-1', expires_in: 3599 }));
    expect(await drive.accessToken()).toBe('a-1');
    expect(host.fetch).toHaveBeenCalledTimes(1);
    expect(host.fetch.mock.calls[0][1].body)
      .toBe('client_id=desk.apps.example&client_secret=&grant_type=refresh_token&refresh_token=r-old');
    vi.setSystemTime(Date.UTC(2026, 0, 1) + 3_538_999);
    expect(await drive.accessToken()).toBe('a-1');
    expect(host.fetch).toHaveBeenCalledTimes(1);
    vi.setSystemTime(Date.UTC(2026, 0, 1) + 3_539_000);
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'a-2', expires_in: 3599 }));
    expect(await drive.accessToken()).toBe('a-2');
    expect(host.fetch).toHaveBeenCalledTimes(2);
  });

  it('posts a form to the token endpoint and keeps a sent refresh token', async () => {
    const { drive, store } = await setup();
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'a', expires_in: 3599, refresh_token: 'r-new' }));
    expect(await drive.tokenRequest([['grant_type', 'authorization_code'], ['code', '4/0A b&c']])).toBe('a');
    const [address, request] = host.fetch.mock.calls[0];
    expect(address).toBe('https://oauth2.googleapis.com/token');
    expect(request).toEqual({
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: 'client_id=desk.apps.example&client_secret=&grant_type=authorization_code&code=4%2F0A+b%26c',
    });
    expect(store.data.get('secret:google_refresh')).toBe('r-new');
  });

  it('sign-in works without a store, keeping no refresh token', async () => {
    const { drive } = await setup({ storeFails: true });
    const events = loopback();
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'a', expires_in: 3599, refresh_token: 'r-lost' }));
    const token = drive.desktopSignIn();
    await events.redirect((consent) => `code=c&state=${consent.get('state')}`);
    expect(await token).toBe('a');
    expect(await drive.accessToken()).toBe('a');
    const record = await import('../src/record.js');
    expect(await record.getSecret('google_refresh')).toBeUndefined();
  });

  const refusals = [
    [400, { error: 'invalid_grant', error_description: 'Token has been expired or revoked.' }, 'Token has been expired or revoked.'],
    [401, { error: 'invalid_client' }, 'invalid_client'],
    [500, {}, 'token error'],
    [502, '<html>Bad gateway</html>', 'token error'],
    [200, { token_type: 'Bearer' }, 'token error'],
  ];
  it.each(refusals)('a %i answer %j fails with "%s"', async (status, body, text) => {
    const { drive } = await setup();
    host.fetch.mockResolvedValueOnce(answer(status, body));
    await expect(drive.tokenRequest([['grant_type', 'refresh_token']])).rejects.toThrow(new Error(text));
  });

  it('deletes a refused refresh token and signs in afresh; sign-out deletes the token', async () => {
    const { drive, store } = await setup({ secrets: { google_refresh: 'r-revoked' } });
    const events = loopback();
    host.fetch
      .mockResolvedValueOnce(answer(400, { error: 'invalid_grant' }))
      .mockResolvedValueOnce(answer(200, { access_token: 'a', expires_in: 3599, refresh_token: 'r-fresh' }));
    const token = drive.desktopSignIn();
    await events.redirect((consent) => `code=c-1&state=${consent.get('state')}`);
    expect(await token).toBe('a');
    expect(store.delete).toHaveBeenCalledWith('secret:google_refresh');
    expect(store.data.get('secret:google_refresh')).toBe('r-fresh');
    await drive.signOut();
    expect(store.data.has('secret:google_refresh')).toBe(false);
    // The cache went with it: the next token needs a sign-in again.
    const again = loopback();
    const next = drive.accessToken();
    await again.redirect('state=stale');
    await expect(next).rejects.toThrow(new Error('state mismatch'));
  });
});

describe('desktop sign-in', () => {
  it('opens the consent page with PKCE S256, state and the loopback redirect, then exchanges the code', async () => {
    const { drive } = await setup();
    const events = loopback(50123);
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'a', expires_in: 3599 }));
    const token = drive.desktopSignIn();
    await events.redirect((consent) => `code=4%2F0Ab&scope=x&state=${consent.get('state')}`);
    expect(await token).toBe('a');

    // The subscription went out before the port was asked for.
    expect(host.listen.mock.invocationCallOrder[0]).toBeLessThan(host.invoke.mock.invocationCallOrder[0]);
    const consent = new URL(events.opened[0]);
    expect(consent.origin + consent.pathname).toBe('https://accounts.google.com/o/oauth2/v2/auth');
    expect([...consent.searchParams.keys()]).toEqual([
      'client_id', 'redirect_uri', 'response_type', 'scope', 'code_challenge', 'code_challenge_method', 'state',
      'access_type', 'prompt',
    ]);
    const q = consent.searchParams;
    expect(q.get('redirect_uri')).toBe('http://127.0.0.1:50123');
    expect(q.get('scope')).toBe('https://www.googleapis.com/auth/drive.appdata');
    expect(q.get('code_challenge_method')).toBe('S256');
    expect([q.get('response_type'), q.get('access_type'), q.get('prompt')]).toEqual(['code', 'offline', 'consent']);

    const form = new URLSearchParams(host.fetch.mock.calls[0][1].body);
    expect(form.get('grant_type')).toBe('authorization_code');
    expect(form.get('code')).toBe('4/0Ab');
    expect(form.get('redirect_uri')).toBe('http://127.0.0.1:50123');
    expect(await drive.s256(form.get('code_verifier'))).toBe(q.get('code_challenge'));
    expect(events.unlisten).toHaveBeenCalledTimes(1);
  });

  const failures = [
    ['a wrong state, even with a code', () => 'code=c-1&state=forged', 'state mismatch'],
    ['no state at all', () => 'code=c-1', 'state mismatch'],
    ['the user declined', (consent) => `error=access_denied&state=${consent.get('state')}`, 'access_denied'],
    ['an empty redirect', () => '', 'state mismatch'],
  ];
  it.each(failures)('refuses %s', async (_, query, text) => {
    const { drive } = await setup();
    const events = loopback();
    const token = drive.desktopSignIn();
    await events.redirect(query);
    await expect(token).rejects.toThrow(new Error(text));
    expect(host.fetch).not.toHaveBeenCalled();
  });

  it('fails with "timeout" 300,000 ms after the subscription was answered', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const { drive } = await setup();
    const events = loopback();
    const token = drive.desktopSignIn();
    const failed = expect(token).rejects.toThrow(new Error('timeout'));
    // Waits without moving the fake clock (vi.waitFor would move it).
    const end = Date.now() + 5000;
    while (events.opened.length === 0 && Date.now() < end) await new Promise((r) => setImmediate(r));
    expect(events.opened).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(299_999);
    expect(events.unlisten).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await failed;
    expect(events.unlisten).toHaveBeenCalledTimes(1);
  });

  it('passes on the host\'s text when the listener cannot be opened', async () => {
    const { drive } = await setup();
    const events = loopback();
    host.invoke.mockRejectedValue('Too many open files (os error 24)');
    await expect(drive.desktopSignIn()).rejects.toBe('Too many open files (os error 24)');
    await vi.waitFor(() => expect(events.unlisten).toHaveBeenCalledTimes(1), WAIT);
    expect(host.openUrl).not.toHaveBeenCalled();
  });
});

describe('Drive files', () => {
  /** Signed in: a cached token, so requests go straight to Drive. */
  async function signedIn(options) {
    const env = await setup(options);
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'tok', expires_in: 3599 }));
    await env.drive.tokenRequest([['grant_type', 'refresh_token']]);
    host.fetch.mockReset();
    return env;
  }

  it('builds the multipart body with CRLF line ends and no line end at the close', async () => {
    const { drive } = await setup();
    expect(drive.multipartBody('qimabc', { name: 'qim-generator-backup.json', parents: ['appDataFolder'] }, { v: 1, h: ['ü'] }))
      .toBe('--qimabc\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n'
        + '{"name":"qim-generator-backup.json","parents":["appDataFolder"]}\r\n'
        + '--qimabc\r\nContent-Type: application/json\r\n\r\n{"v":1,"h":["ü"]}\r\n--qimabc--');
  });

  it('lists the app folder by name, then creates the backup with its parent (POST)', async () => {
    const { drive } = await signedIn();
    host.fetch
      .mockResolvedValueOnce(answer(200, { files: [] }))
      .mockResolvedValueOnce(answer(200, { id: 'f1' }));
    await drive.uploadBackup({ v: 1, history: [] });
    const [listUrl, listRequest] = host.fetch.mock.calls[0];
    expect(listUrl).toBe("https://www.googleapis.com/drive/v3/files?spaces=appDataFolder&q=name%3D'qim-generator-backup.json'&fields=files(id,modifiedTime)");
    expect(listRequest.headers).toEqual({ Authorization: 'Bearer tok' });
    const [url, request] = host.fetch.mock.calls[1];
    expect(url).toBe('https://www.googleapis.com/upload/drive/v3/files?uploadType=multipart');
    expect(request.method).toBe('POST');
    const boundary = request.headers['Content-Type'].match(/^multipart\/related; boundary=(qim[0-9a-z]+)$/)[1];
    expect(request.headers.Authorization).toBe('Bearer tok');
    expect(request.body).toBe(drive.multipartBody(boundary,
      { name: 'qim-generator-backup.json', parents: ['appDataFolder'] }, { v: 1, history: [] }));
  });

  it('replaces an existing backup by its id without a parent (PATCH)', async () => {
    const { drive } = await signedIn();
    host.fetch
      .mockResolvedValueOnce(answer(200, { files: [{ id: 'f/1', modifiedTime: 'x' }, { id: 'f2' }] }))
      .mockResolvedValueOnce(answer(200, { id: 'f/1' }));
    await drive.uploadBackup({ v: 1 });
    const [url, request] = host.fetch.mock.calls[1];
    expect(url).toBe('https://www.googleapis.com/upload/drive/v3/files/f%2F1?uploadType=multipart');
    expect(request.method).toBe('PATCH');
    expect(request.body).toContain('\r\n{"name":"qim-generator-backup.json"}\r\n');
  });

  it('downloads the backup\'s content, or nothing when the list is empty or missing', async () => {
    const { drive } = await signedIn();
    host.fetch
      .mockResolvedValueOnce(answer(200, { files: [{ id: 'f1' }] }))
      .mockResolvedValueOnce(answer(200, { v: 1, history: [] }));
    expect(await drive.downloadBackup()).toEqual({ v: 1, history: [] });
    expect(host.fetch.mock.calls[1][0]).toBe('https://www.googleapis.com/drive/v3/files/f1?alt=media');
    host.fetch.mockResolvedValueOnce(answer(200, { files: [] }));
    expect(await drive.downloadBackup()).toBeUndefined();
    host.fetch.mockResolvedValueOnce(answer(200, {}));
    expect(await drive.downloadBackup()).toBeUndefined();
  });

  it('fails a refused Drive request with the status and up to 200 characters of the answer', async () => {
    const { drive } = await signedIn();
    const long = `${'é'.repeat(199)}😀tail`;
    host.fetch.mockResolvedValueOnce(answer(403, long));
    await expect(drive.findBackup()).rejects.toThrow(new Error(`Drive 403: ${'é'.repeat(199)}😀`));
    host.fetch.mockResolvedValueOnce(answer(404, ''));
    await expect(drive.downloadBackup()).rejects.toThrow(new Error('Drive 404: '));
  });
});

describe('backup card', () => {
  async function card(options) {
    const env = await setup(options);
    const { setLanguage } = await import('../src/messages.js');
    setLanguage('en');
    const state = await import('../src/state.js');
    const { backupCard } = await import('../src/views/backup.js');
    document.body.replaceChildren();
    const node = backupCard();
    document.body.append(node);
    return { ...env, node, state, toasts: () => [...document.querySelectorAll('.toast')].map((t) => t.textContent) };
  }

  it('shows the info, the three buttons and the last backup time', async () => {
    const { node, state, toasts } = await card();
    expect(node.querySelector('h3').textContent).toBe('Google Drive');
    expect([...node.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Back up', 'Restore', 'Sign out']);
    expect(node.querySelector('.drive-last')).toBeNull();
    expect(toasts()).toEqual([]);
    state.record.settings.lastBackup = Date.UTC(2026, 4, 10, 12, 0, 0);
    const { backupCard } = await import('../src/views/backup.js');
    expect(backupCard().querySelector('.drive-last').textContent).toMatch(/^Last backup: \S/);
  });

  it('shows a failure as "Error: " and its text, disabling the button while it runs', async () => {
    const { node, toasts } = await card();
    const events = loopback();
    const button = node.querySelector('.drive-backup');
    button.click();
    expect(button.disabled).toBe(true);
    await events.redirect('code=c&state=wrong');
    await vi.waitFor(() => expect(button.disabled).toBe(false), WAIT);
    expect(toasts()).toEqual(['Error: state mismatch']);
  });

  // Back up and Restore, each held at one request until the test answers it.
  const held = {
    backup: { button: '.drive-backup', request: (url) => url.includes('/upload/drive/v3/files'), toast: 'Saved' },
    restore: { button: '.drive-restore', request: (url) => url.includes('/drive/v3/files?spaces='), toast: 'No backup found on Drive' },
  };
  it.each(Object.keys(held))('%s runs once for the whole page: a card drawn again meanwhile shows it running, then its end', async (name) => {
    const { node, drive, toasts } = await card();
    const { button, request, toast } = held[name];
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'tok', expires_in: 3599 }));
    await drive.tokenRequest([['grant_type', 'refresh_token']]);
    const waiting = [];
    host.fetch.mockImplementation((url) => (request(url)
      ? new Promise((resolve) => waiting.push(() => resolve(answer(200, name === 'backup' ? { id: 'file1' } : { files: [] }))))
      : Promise.resolve(answer(200, { files: [] }))));
    node.querySelector(button).click();
    await vi.waitFor(() => expect(waiting).toHaveLength(1), WAIT);

    // The Settings view drawn again while the request runs.
    const { backupCard } = await import('../src/views/backup.js');
    const again = backupCard();
    node.replaceWith(again);
    expect(again.querySelector(button).disabled).toBe(true);
    expect([...again.querySelectorAll('button')].filter((b) => b.disabled)).toHaveLength(1); // the other one is free
    again.querySelector(button).click();
    node.querySelector(button).click();

    for (const answerIt of waiting.splice(0)) answerIt();
    await vi.waitFor(() => expect(toasts()).toEqual([toast]), WAIT);
    await vi.waitFor(() => expect(document.querySelector(`.drive-card ${button}`).disabled).toBe(false), WAIT);
    expect(host.fetch.mock.calls.filter(([url]) => request(url))).toHaveLength(1);
    const last = document.querySelector('.drive-card .drive-last');
    if (name === 'backup') expect(last.textContent).toMatch(/^Last backup: \S/);
    else expect(last).toBeNull();
  });

  it('restore without a backup shows the empty text and changes nothing', async () => {
    const { node, toasts, state, drive } = await card();
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'tok', expires_in: 3599 }));
    await drive.tokenRequest([['grant_type', 'refresh_token']]);
    host.fetch.mockResolvedValueOnce(answer(200, { files: [] }));
    const before = JSON.stringify(state.record);
    node.querySelector('.drive-restore').click();
    await vi.waitFor(() => expect(toasts()).toEqual(['No backup found on Drive']), WAIT);
    expect(JSON.stringify(state.record)).toBe(before);
  });

  it('a host error without a message shows the error itself', async () => {
    const { node, toasts, drive } = await card();
    host.fetch.mockResolvedValueOnce(answer(200, { access_token: 'tok', expires_in: 3599 }));
    await drive.tokenRequest([['grant_type', 'refresh_token']]);
    host.fetch.mockRejectedValueOnce('url not allowed on the configured scope: https://www.googleapis.com/x');
    node.querySelector('.drive-restore').click();
    await vi.waitFor(() => expect(toasts()).toEqual(['Error: url not allowed on the configured scope: https://www.googleapis.com/x']), WAIT);
  });
});

// The cloud backup: one file in the Google Drive application-data folder,
// written and read through the Drive v3 files interface after a Google
// sign-in (OAuth 2.0 authorisation code with PKCE S256, completed over the
// host's loopback redirect listener). Whether it is offered is fixed when the
// page is built (vite.config.js); the shipped build has it off, and then
// nothing here runs.

import { invoke, isHost } from './host/bridge.js';
import { listen } from './host/event.js';
import { fetch as hostFetch } from './host/http.js';
import { openUrl } from './host/opener.js';
import { getSecret, setSecret } from './record.js';

/* global __QIM_DRIVE__ */
const built = typeof __QIM_DRIVE__ === 'object' && __QIM_DRIVE__ !== null ? __QIM_DRIVE__ : {};

/**
 * The build-time configuration: the switch, the desktop client identifier, the
 * web build's client identifier (unused by the desktop page) and the client
 * secret, sent as the empty text.
 */
export const DRIVE_CONFIG = Object.freeze({
  enabled: built.enabled === true,
  clientId: typeof built.clientId === 'string' ? built.clientId : '',
  webClientId: typeof built.webClientId === 'string' ? built.webClientId : '',
  clientSecret: '',
});

// Test builds point the addresses the host's HTTP client calls at a stand-in
// server on the loopback address; the shipped page has none and keeps the real
// ones. The consent page stays Google's in every build: the page only hands it
// to the browser (a test reads it from the opener instead).
const standIn = typeof built.standIn === 'string' ? built.standIn : '';

/** The Google addresses the backup talks to. */
export const ENDPOINTS = Object.freeze({
  auth: 'https://accounts.google.com/o/oauth2/v2/auth',
  token: `${standIn || 'https://oauth2.googleapis.com'}/token`,
  files: `${standIn || 'https://www.googleapis.com'}/drive/v3/files`,
  upload: `${standIn || 'https://www.googleapis.com'}/upload/drive/v3/files`,
});

export const DRIVE_SCOPE = 'https://www.googleapis.com/auth/drive.appdata';
export const BACKUP_NAME = 'qim-generator-backup.json';
export const REFRESH_SECRET = 'google_refresh';
export const SIGN_IN_WAIT_MS = 300_000;
const EXPIRY_MARGIN_S = 60;
const DRIVE_ERROR_CHARS = 200;

/** Whether the backup is offered: inside the desktop host, not on a phone, with the build switch on. */
export function driveEnabled() {
  const phone = /android|iphone|ipad|ipod/i.test(globalThis.navigator?.userAgent ?? '');
  return DRIVE_CONFIG.enabled && isHost() && !phone;
}

// ---------------------------------------------------------------- helpers

/**
 * Base64 with "-" for "+", "_" for "/" and no "=" padding.
 * @param {Uint8Array | ArrayBuffer} bytes
 */
export function base64url(bytes) {
  const list = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let binary = '';
  for (const b of list) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** @param {string} verifier @returns {Promise<string>} base64url of the SHA-256 digest of its characters */
export async function s256(verifier) {
  const digest = await globalThis.crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier));
  return base64url(new Uint8Array(digest));
}

/**
 * Fresh PKCE values: a verifier of 48 random bytes (64 characters), its S256
 * challenge (43 characters) and a state of 16 random bytes (22 characters).
 * @returns {Promise<{verifier: string, challenge: string, state: string}>}
 */
export async function pkcePair() {
  const random = (n) => globalThis.crypto.getRandomValues(new Uint8Array(n));
  const verifier = base64url(random(48));
  return { verifier, challenge: await s256(verifier), state: base64url(random(16)) };
}

/** @param {Array<[string, string]>} pairs @returns {string} the form-encoded text, in this order */
function formEncode(pairs) {
  return new URLSearchParams(pairs).toString();
}

/**
 * A request through the host's HTTP client; the answer behaves like a web
 * answer (status, ok, text(), json()).
 * @param {string} address
 * @param {{method?: string, headers?: Record<string, string>, body?: string}} [request]
 */
export function httpFetch(address, request = {}) {
  return hostFetch(address, request);
}

/** A failure's text: its message, or the failure itself when it has none. */
export function failureText(error) {
  if (error instanceof Error) return error.message;
  if (error !== null && typeof error === 'object' && typeof error.message === 'string') return error.message;
  return String(error);
}

// ---------------------------------------------------------------- tokens

/** The sign-in token cache: page memory only. */
let cache = { token: null, expires: 0 };

/**
 * One request to the token endpoint with the client's identity and `params`
 * (in their order). Fills the token cache, keeps a sent refresh token and
 * answers the access token. A refusal fails with the answer's
 * `error_description`, else its `error`, else "token error".
 * @param {Array<[string, string]>} params
 * @returns {Promise<string>}
 */
export async function tokenRequest(params) {
  const body = formEncode([['client_id', DRIVE_CONFIG.clientId], ['client_secret', DRIVE_CONFIG.clientSecret], ...params]);
  const answer = await httpFetch(ENDPOINTS.token, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body,
  });
  let data;
  try {
    data = await answer.json();
  } catch {
    data = null; // a body that is no JSON (a proxy's error page) reads as a refusal without reason
  }
  const field = (name) => (data !== null && typeof data === 'object' && typeof data[name] === 'string' && data[name] !== ''
    ? data[name] : undefined);
  // A success without an access token is no success either.
  if (!answer.ok || field('access_token') === undefined) {
    throw new Error(field('error_description') ?? field('error') ?? 'token error');
  }
  const now = Date.now();
  cache = { token: data.access_token, expires: now + (Number(data.expires_in) - EXPIRY_MARGIN_S) * 1000 };
  if (field('refresh_token') !== undefined) await setSecret(REFRESH_SECRET, data.refresh_token);
  return data.access_token;
}

/**
 * Waits for the host's "oauth-redirect" event: subscribes, and once the
 * subscription is answered starts the 300,000 ms limit. Answers the
 * subscription's request (sent first) and the wait for the payload.
 */
function awaitRedirect() {
  let unsubscribe = null;
  let cancelled = false;
  const cancel = () => {
    if (cancelled || !unsubscribe) return;
    cancelled = true;
    unsubscribe().catch(() => {});
  };
  let arrived = false;
  let subscription;
  const payload = new Promise((resolve, reject) => {
    subscription = listen('oauth-redirect', (event) => {
      if (arrived) return;
      arrived = true;
      resolve(typeof event?.payload === 'string' ? event.payload : '');
      cancel();
    });
    subscription.then((stop) => {
      unsubscribe = stop;
      if (arrived) cancel();
      // Not stopped when the payload comes: a time-out after it changes nothing.
      setTimeout(() => {
        cancel();
        reject(new Error('timeout'));
      }, SIGN_IN_WAIT_MS);
    }, reject);
  });
  payload.catch(() => {}); // the caller may fail before it waits
  return { payload, stop: () => subscription.then(() => cancel(), () => {}) };
}

/**
 * An access token: by the stored refresh token when the provider still
 * accepts it (a refused one is deleted), else by a new sign-in in the default
 * browser over the host's loopback listener.
 * @returns {Promise<string>}
 */
export async function desktopSignIn() {
  const stored = await getSecret(REFRESH_SECRET);
  if (typeof stored === 'string' && stored !== '') {
    try {
      return await tokenRequest([['grant_type', 'refresh_token'], ['refresh_token', stored]]);
    } catch {
      await setSecret(REFRESH_SECRET, undefined);
    }
  }

  const { verifier, challenge, state } = await pkcePair();
  const redirect = awaitRedirect();
  let redirectUri;
  try {
    const port = await invoke('oauth_listen', {});
    redirectUri = `http://127.0.0.1:${port}`;
    const query = formEncode([
      ['client_id', DRIVE_CONFIG.clientId],
      ['redirect_uri', redirectUri],
      ['response_type', 'code'],
      ['scope', DRIVE_SCOPE],
      ['code_challenge', challenge],
      ['code_challenge_method', 'S256'],
      ['state', state],
      ['access_type', 'offline'],
      ['prompt', 'consent'],
    ]);
    await openUrl(`${ENDPOINTS.auth}?${query}`);
  } catch (error) {
    redirect.stop();
    throw error;
  }

  const answer = new URLSearchParams(await redirect.payload);
  if (answer.get('state') !== state) throw new Error('state mismatch');
  if (answer.has('error')) throw new Error(answer.get('error'));
  return tokenRequest([
    ['grant_type', 'authorization_code'],
    ['code', answer.get('code') ?? ''],
    ['code_verifier', verifier],
    ['redirect_uri', redirectUri],
  ]);
}

/** The cached access token while it is valid, else `desktopSignIn`. */
export function accessToken() {
  if (cache.token && cache.expires > Date.now()) return Promise.resolve(cache.token);
  return desktopSignIn();
}

/** Empties the token cache and deletes the stored refresh token. */
export async function signOut() {
  cache = { token: null, expires: 0 };
  await setSecret(REFRESH_SECRET, undefined);
}

// ---------------------------------------------------------------- Drive

/**
 * An authorised Drive request. A status outside 200–299 fails with "Drive "
 * + the status + ": " + up to 200 characters of the answer.
 * @param {string} address
 * @param {{method?: string, headers?: Record<string, string>, body?: string}} [request]
 */
export async function driveFetch(address, request = {}) {
  const token = await accessToken();
  const answer = await httpFetch(address, {
    ...request,
    headers: { ...(request.headers ?? {}), Authorization: `Bearer ${token}` },
  });
  if (!answer.ok) {
    let text = '';
    try {
      text = await answer.text();
    } catch {
      // the status alone says enough
    }
    throw new Error(`Drive ${answer.status}: ${Array.from(text).slice(0, DRIVE_ERROR_CHARS).join('')}`);
  }
  return answer;
}

/** @returns {Promise<string | undefined>} the Drive file id of the backup, or nothing */
export async function findBackup() {
  const q = encodeURIComponent(`name='${BACKUP_NAME}'`);
  const answer = await driveFetch(`${ENDPOINTS.files}?spaces=appDataFolder&q=${q}&fields=files(id,modifiedTime)`);
  const list = await answer.json();
  const first = Array.isArray(list?.files) ? list.files[0] : undefined;
  return typeof first?.id === 'string' && first.id !== '' ? first.id : undefined;
}

/**
 * The multipart/related body of an upload: the metadata part, then the
 * record as compact JSON, CRLF line ends, no line end after the closing
 * boundary.
 * @param {string} boundary
 * @param {object} metadata
 * @param {unknown} rec
 */
export function multipartBody(boundary, metadata, rec) {
  return [
    `--${boundary}`,
    'Content-Type: application/json; charset=UTF-8',
    '',
    JSON.stringify(metadata),
    `--${boundary}`,
    'Content-Type: application/json',
    '',
    JSON.stringify(rec),
    `--${boundary}--`,
  ].join('\r\n');
}

/**
 * Creates the backup (POST, with the parent appDataFolder) or replaces the
 * existing one by its id (PATCH, name only).
 * @param {unknown} rec the data record
 */
export async function uploadBackup(rec) {
  const id = await findBackup();
  const boundary = `qim${Math.random().toString(36).slice(2)}`;
  const metadata = id ? { name: BACKUP_NAME } : { name: BACKUP_NAME, parents: ['appDataFolder'] };
  const address = id
    ? `${ENDPOINTS.upload}/${encodeURIComponent(id)}?uploadType=multipart`
    : `${ENDPOINTS.upload}?uploadType=multipart`;
  const answer = await driveFetch(address, {
    method: id ? 'PATCH' : 'POST',
    headers: { 'Content-Type': `multipart/related; boundary=${boundary}` },
    body: multipartBody(boundary, metadata, rec),
  });
  await answer.text(); // releases the host's copy of the answer
}

/** @returns {Promise<unknown>} the backup read as JSON, or undefined when there is none */
export async function downloadBackup() {
  const id = await findBackup();
  if (!id) return undefined;
  const answer = await driveFetch(`${ENDPOINTS.files}/${encodeURIComponent(id)}?alt=media`);
  return answer.json();
}

// A stand-in for the Google services the cloud backup talks to, on the
// loopback address: the OAuth token endpoint and the Drive v3 files list,
// multipart upload (create and replace) and media download. It checks what a
// real server would refuse (PKCE verifier, codes used once, bearer tokens,
// refresh tokens) and keeps every request for the tests to look at.
import { createHash, randomBytes } from 'node:crypto';
import http from 'node:http';

const b64url = (buf) => buf.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const token = (prefix) => `${prefix}-${b64url(randomBytes(12))}`;

/** Splits a multipart/related body into its parts' {headers, body}. */
export function parseMultipart(body, boundary) {
  const text = body.toString('utf8');
  const parts = text.split(`--${boundary}`);
  const closing = parts.pop();
  if (closing !== '--') throw new Error(`the body does not end with the closing boundary: ${JSON.stringify(closing)}`);
  if (parts.shift() !== '') throw new Error('text before the first boundary');
  return parts.map((part) => {
    if (!part.startsWith('\r\n') || !part.endsWith('\r\n')) throw new Error('a part without CRLF line ends');
    const inner = part.slice(2, -2);
    const split = inner.indexOf('\r\n\r\n');
    return { headers: inner.slice(0, split).split('\r\n'), body: inner.slice(split + 4) };
  });
}

export class StandIn {
  constructor() {
    /** @type {Array<{method: string, path: string, query: URLSearchParams, headers: object, body: Buffer}>} */
    this.requests = [];
    /** Drive files by id: {name, parents, content}. */
    this.files = new Map();
    this.codes = new Map(); // code -> {challenge, redirectUri}
    this.access = new Set();
    this.refresh = new Set();
    this.issuedRefresh = []; // every refresh token ever handed out
    this.accessLifetime = 3599;
    this.nextId = 1;
    /** While set, a promise that upload requests wait for before they are answered. */
    this.uploadsHeld = null;
  }

  /**
   * Answers no upload until the returned function is called, as a slow server
   * does; the requests are recorded as they arrive.
   * @returns {() => void} answers the held uploads, and those that follow at once
   */
  holdUploads() {
    let release;
    this.uploadsHeld = new Promise((resolve) => { release = resolve; });
    return () => {
      this.uploadsHeld = null;
      release();
    };
  }

  /** Issues a code for a consent address the page opened, as the provider's page would after the user agreed. */
  grant(consentUrl) {
    const q = new URL(consentUrl).searchParams;
    const code = token('code');
    this.codes.set(code, { challenge: q.get('code_challenge'), redirectUri: q.get('redirect_uri') });
    return code;
  }

  /** Forgets every refresh token, as a revoked grant does. */
  revokeRefreshTokens() {
    this.refresh.clear();
  }

  listen(port) {
    this.server = http.createServer((req, res) => {
      const chunks = [];
      req.on('data', (c) => chunks.push(c));
      req.on('end', async () => {
        const url = new URL(req.url, 'http://127.0.0.1');
        const entry = { method: req.method, path: url.pathname, query: url.searchParams, headers: req.headers, body: Buffer.concat(chunks) };
        this.requests.push(entry);
        if (this.uploadsHeld && entry.path.startsWith('/upload/')) await this.uploadsHeld;
        let status = 200;
        let answer;
        try {
          [status, answer] = this.route(entry);
        } catch (error) {
          [status, answer] = [400, { error: { message: String(error.message) } }];
        }
        const text = typeof answer === 'string' ? answer : JSON.stringify(answer);
        res.writeHead(status, { 'Content-Type': 'application/json; charset=UTF-8' });
        res.end(text);
      });
    });
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, '127.0.0.1', resolve);
    });
  }

  close() {
    return new Promise((resolve) => this.server.close(resolve));
  }

  route(r) {
    if (r.method === 'POST' && r.path === '/token') return this.tokenEndpoint(r);
    const bearer = /^Bearer (.+)$/.exec(r.headers.authorization ?? '')?.[1];
    if (!this.access.has(bearer)) return [401, { error: { code: 401, message: 'Invalid Credentials' } }];
    if (r.method === 'GET' && r.path === '/drive/v3/files') {
      if (r.query.get('spaces') !== 'appDataFolder') throw new Error('spaces must be appDataFolder');
      const name = /^name='(.*)'$/.exec(r.query.get('q') ?? '')?.[1];
      const files = [...this.files].filter(([, f]) => f.name === name).map(([id]) => ({ id, modifiedTime: '2026-01-01T00:00:00.000Z' }));
      return [200, { files }];
    }
    const media = /^\/drive\/v3\/files\/([^/]+)$/.exec(r.path);
    if (r.method === 'GET' && media && r.query.get('alt') === 'media') {
      const file = this.files.get(decodeURIComponent(media[1]));
      return file ? [200, file.content] : [404, { error: { code: 404, message: 'File not found' } }];
    }
    const upload = /^\/upload\/drive\/v3\/files(?:\/([^/]+))?$/.exec(r.path);
    if (upload && r.query.get('uploadType') === 'multipart') {
      const boundary = /^multipart\/related; boundary=(.+)$/.exec(r.headers['content-type'] ?? '')?.[1];
      if (!boundary) throw new Error('not multipart/related');
      const [meta, content] = parseMultipart(r.body, boundary);
      const metadata = JSON.parse(meta.body);
      JSON.parse(content.body); // the content must be JSON
      if (r.method === 'POST' && !upload[1]) {
        const id = `file${this.nextId++}`;
        this.files.set(id, { name: metadata.name, parents: metadata.parents ?? [], content: content.body });
        return [200, { id, name: metadata.name }];
      }
      if (r.method === 'PATCH' && upload[1]) {
        const id = decodeURIComponent(upload[1]);
        const file = this.files.get(id);
        if (!file) return [404, { error: { code: 404, message: 'File not found' } }];
        if (metadata.parents) throw new Error('parents cannot be changed by an update');
        file.content = content.body;
        return [200, { id, name: file.name }];
      }
    }
    return [404, { error: { code: 404, message: `no route ${r.method} ${r.path}` } }];
  }

  tokenEndpoint(r) {
    if (r.headers['content-type'] !== 'application/x-www-form-urlencoded') throw new Error('not a form');
    const form = new URLSearchParams(r.body.toString('utf8'));
    if (form.get('client_id') !== 'stand-in-desktop-client' || form.get('client_secret') !== '') {
      return [401, { error: 'invalid_client' }];
    }
    const issue = (withRefresh) => {
      const access = token('access');
      this.access.add(access);
      const answer = { access_token: access, expires_in: this.accessLifetime, token_type: 'Bearer' };
      if (withRefresh) {
        answer.refresh_token = token('refresh');
        this.refresh.add(answer.refresh_token);
        this.issuedRefresh.push(answer.refresh_token);
      }
      return [200, answer];
    };
    if (form.get('grant_type') === 'authorization_code') {
      const grant = this.codes.get(form.get('code'));
      this.codes.delete(form.get('code'));
      if (!grant) return [400, { error: 'invalid_grant', error_description: 'Malformed auth code.' }];
      const challenge = b64url(createHash('sha256').update(form.get('code_verifier') ?? '').digest());
      if (challenge !== grant.challenge) return [400, { error: 'invalid_grant', error_description: 'Invalid code verifier.' }];
      if (form.get('redirect_uri') !== grant.redirectUri) return [400, { error: 'redirect_uri_mismatch' }];
      return issue(true);
    }
    if (form.get('grant_type') === 'refresh_token') {
      if (!this.refresh.has(form.get('refresh_token'))) {
        return [400, { error: 'invalid_grant', error_description: 'Token has been expired or revoked.' }];
      }
      return issue(false);
    }
    return [400, { error: 'unsupported_grant_type' }];
  }
}

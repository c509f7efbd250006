import { invoke } from './bridge.js';

/**
 * An HTTP request made by the host. Only the Google APIs domain and the
 * OAuth token host are allowed (over https); another address is refused with
 * "url not allowed on the configured scope: " followed by the address.
 *
 * @param {string} url
 * @param {{method?: string, headers?: Record<string,string>|Array<[string,string]>,
 *   body?: string|Uint8Array, maxRedirections?: number, connectTimeout?: number}} [init]
 * @returns {Promise<HostResponse>}
 */
export async function fetch(url, init = {}) {
  const headers = Array.isArray(init.headers)
    ? init.headers.map(([k, v]) => [String(k), String(v)])
    : Object.entries(init.headers ?? {}).map(([k, v]) => [k, String(v)]);
  let data = null;
  if (typeof init.body === 'string') data = init.body;
  else if (init.body instanceof Uint8Array) data = Array.from(init.body);
  else if (init.body != null) throw new TypeError('body must be a string or a Uint8Array');
  const clientConfig = {
    method: init.method ?? 'GET',
    url: String(url),
    headers,
    data,
    maxRedirections: init.maxRedirections,
    connectTimeout: init.connectTimeout,
  };
  const rid = await invoke('plugin:http|fetch', { clientConfig });
  const answer = await invoke('plugin:http|fetch_send', { rid });
  return new HostResponse(answer);
}

/** Stops a request that `fetch` has not answered yet (by its resource id). */
export function cancel(rid) {
  return invoke('plugin:http|fetch_cancel', { rid });
}

/** The answer to a host request; the body is read once, like a web answer. */
export class HostResponse {
  constructor({ status, statusText, url, headers, rid }) {
    this.status = status;
    this.statusText = statusText;
    this.url = url;
    this.ok = status >= 200 && status < 300;
    this.headers = new Headers(headers);
    this.rid = rid;
    this.used = false;
  }
  /** @returns {Promise<Uint8Array>} */
  async bytes() {
    if (this.used) throw new TypeError('body already read');
    this.used = true;
    const body = await invoke('plugin:http|fetch_read_body', { rid: this.rid });
    return body instanceof Uint8Array ? body : new TextEncoder().encode(String(body));
  }
  async arrayBuffer() {
    return (await this.bytes()).buffer;
  }
  async text() {
    return new TextDecoder().decode(await this.bytes());
  }
  async json() {
    return JSON.parse(await this.text());
  }
  /** Drops the body without reading it. */
  cancel() {
    this.used = true;
    return invoke('plugin:http|fetch_cancel_body', { rid: this.rid });
  }
}

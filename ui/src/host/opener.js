import { invoke } from './bridge.js';

/** Opens `url` in the default browser. */
export function openUrl(url) {
  return invoke('plugin:opener|open_url', { url });
}

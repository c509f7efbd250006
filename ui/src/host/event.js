import { invoke } from './bridge.js';

/**
 * Subscribes to a host event.
 * @param {string} event name, such as "oauth-redirect"
 * @param {(event: {event: string, payload: any}) => void} handler
 * @returns {Promise<() => Promise<void>>} a function that ends the subscription
 */
export async function listen(event, handler) {
  const id = await invoke('plugin:event|listen', { event, handler: globalThis.__QIM_HOST__.callback(handler) });
  return () => invoke('plugin:event|unlisten', { event, id });
}

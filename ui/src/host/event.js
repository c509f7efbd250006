import { invoke } from './bridge.js';

/**
 * Subscribes to a host event.
 * @param {string} event name, such as "oauth-redirect"
 * @param {(event: {event: string, id: number, payload: any}) => void} handler
 * @returns {Promise<() => Promise<void>>} a function that ends the subscription
 */
export async function listen(event, handler) {
  const host = globalThis.__QIM_HOST__;
  const handlerId = host.callback(handler);
  let id;
  try {
    id = await invoke('plugin:event|listen', { event, handler: handlerId });
  } catch (err) {
    host.unregisterCallback(handlerId);
    throw err;
  }
  return () => unlisten(event, id, handlerId);
}

/**
 * Ends a subscription made by `listen` (its answer's function does this too).
 * @param {string} event
 * @param {number} id the subscription id the host answered
 * @param {number} [handlerId] the page-side handler to drop
 */
export async function unlisten(event, id, handlerId = undefined) {
  if (handlerId !== undefined) globalThis.__QIM_HOST__.unregisterCallback(handlerId);
  await invoke('plugin:event|unlisten', { event, id });
}

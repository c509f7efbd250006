// The page's side of the channel to the desktop host. The host puts its bridge
// into the page before any script runs (window.__QIM_HOST__); in a plain
// browser there is none, and every call here rejects.

/** @returns {boolean} whether the page runs inside the desktop host */
export function isHost() {
  return typeof globalThis.__QIM_HOST__ === 'object' && globalThis.__QIM_HOST__ !== null;
}

/**
 * Calls a host command: "plugin:<group>|<command>" for a plugin, or the bare
 * name of the application's own command.
 *
 * `args` is an object sent as JSON, or a byte array (Uint8Array, ArrayBuffer)
 * sent as raw bytes; with raw bytes, the command's other parameters go in
 * `options.headers`.
 * @param {string} command
 * @param {object|Uint8Array|ArrayBuffer} [args]
 * @param {{headers?: object}} [options]
 * @returns {Promise<any>} the answer body (a JSON value, a text, or a
 *   Uint8Array for raw bytes); rejects with the host's error text (a string)
 */
export function invoke(command, args = {}, options = undefined) {
  if (!isHost()) return Promise.reject(new Error('not running in the desktop host'));
  return globalThis.__QIM_HOST__.invoke(command, args, options);
}

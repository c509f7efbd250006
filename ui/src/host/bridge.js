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
 * @param {string} command
 * @param {object|Uint8Array} [args]
 * @returns {Promise<any>} the answer body; rejects with the host's error text
 */
export function invoke(command, args = {}) {
  if (!isHost()) return Promise.reject(new Error('not running in the desktop host'));
  return globalThis.__QIM_HOST__.invoke(command, args);
}

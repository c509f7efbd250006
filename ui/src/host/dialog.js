import { invoke } from './bridge.js';

/**
 * @typedef {{name: string, extensions: string[]}} DialogFilter
 */

/**
 * Native save dialog.
 * @param {{defaultPath?: string, filters?: DialogFilter[], title?: string}} [options]
 * @returns {Promise<string|null>} the chosen path, or null when cancelled
 */
export function save(options = {}) {
  return invoke('plugin:dialog|save', { options });
}

/**
 * Native open dialog.
 * @param {{multiple?: boolean, directory?: boolean, filters?: DialogFilter[], title?: string}} [options]
 * @returns {Promise<string|string[]|null>} the chosen path(s), or null when cancelled
 */
export function open(options = {}) {
  return invoke('plugin:dialog|open', { options });
}

import { invoke } from './bridge.js';

// Paths are absolute. The host allows the user's documents folder and
// whatever the user picked in a dialog during this run; anything else is
// refused with "forbidden path: " followed by the path.

/** Writes `text` as UTF-8 to `path` (replacing the file). */
export function writeTextFile(path, text) {
  return invoke('plugin:fs|write_text_file', { path, text: String(text) });
}

/** @returns {Promise<string>} the file's text, read as UTF-8 */
export function readTextFile(path) {
  return invoke('plugin:fs|read_text_file', { path });
}

/**
 * Writes raw bytes to `path` (replacing the file).
 * @param {string} path
 * @param {Uint8Array|ArrayBuffer} data
 */
export function writeFile(path, data) {
  return invoke('plugin:fs|write_file', data, { headers: { path } });
}

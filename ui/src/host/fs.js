import { invoke } from './bridge.js';

/** Writes `text` as UTF-8 to `path` (replacing the file). */
export function writeTextFile(path, text) {
  return invoke('plugin:fs|write_text_file', { path, text });
}

/** @returns {Promise<string>} the file's text, read as UTF-8 */
export function readTextFile(path) {
  return invoke('plugin:fs|read_text_file', { path });
}

/** Writes raw bytes to `path` (replacing the file). */
export function writeFile(path, data) {
  return invoke('plugin:fs|write_file', { path, data });
}

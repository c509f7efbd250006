import { invoke } from './bridge.js';

/**
 * A key-value store kept by the host as a JSON file in the application's data
 * folder.
 */
export class Store {
  /** @param {number} rid handle answered by the host */
  constructor(rid) {
    this.rid = rid;
  }
  /** @returns {Promise<any>} the value, or undefined when the key is absent */
  async get(key) {
    const [value, exists] = await invoke('plugin:store|get', { rid: this.rid, key });
    return exists ? value : undefined;
  }
  set(key, value) {
    return invoke('plugin:store|set', { rid: this.rid, key, value });
  }
  /** @returns {Promise<boolean>} whether the key was there */
  delete(key) {
    return invoke('plugin:store|delete', { rid: this.rid, key });
  }
  /** Writes the store's file from the host's memory. */
  save() {
    return invoke('plugin:store|save', { rid: this.rid });
  }
}

/**
 * Opens (or creates in memory) the store file `path`.
 * @param {string} path file name inside the application's data folder
 * @param {{autoSave?: boolean, defaults?: object}} [options]
 * @returns {Promise<Store>}
 */
export async function load(path, options = {}) {
  const rid = await invoke('plugin:store|load', { path, options });
  return new Store(rid);
}

// The Settings view. It has no lead paragraph; for now it holds the Google
// Drive card.

import { backupCard } from './backup.js';

/** @returns {Array<Node>} the view's elements */
export function settingsView() {
  return [backupCard()];
}

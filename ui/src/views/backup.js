// The cloud-backup card of the Settings view. This build has no Google
// sign-in, so the card only says that the backup is not available.

import { el } from '../kit.js';
import { msg } from '../messages.js';

/** @returns {HTMLElement} the card */
export function backupCard() {
  return el('div', { class: 'card backup' },
    el('h3', null, 'Google Drive'),
    el('p', { class: 'muted' }, msg('driveUnavailable')));
}

// The Settings view's Google Drive card. In a build without the backup it
// holds only its heading and `driveUnavailable`; with it, Back up, Restore and
// Sign out, and the time of the last backup.

import { el, formatDateTime, toast } from '../kit.js';
import { msg } from '../messages.js';
import { mergeImport, scheduleSave } from '../record.js';
import { record } from '../state.js';
import { downloadBackup, driveEnabled, failureText, signOut, uploadBackup } from '../drive.js';

/**
 * Runs `action` with `button` disabled; a failure becomes the toast
 * `error` + ": " + its text. The button is enabled again in every case.
 * @param {HTMLButtonElement} button
 * @param {() => Promise<void>} action
 */
async function guarded(button, action) {
  button.disabled = true;
  try {
    await action();
  } catch (error) {
    toast(`${msg('error')}: ${failureText(error)}`);
  } finally {
    button.disabled = false;
  }
}

async function backUp(card) {
  await uploadBackup(record);
  record.settings.lastBackup = Date.now();
  scheduleSave();
  card.replaceWith(backupCard());
  toast(msg('saved'));
}

async function restore() {
  const value = await downloadBackup();
  if (value === undefined) {
    toast(msg('driveEmpty'));
    return;
  }
  mergeImport(value);
}

/** @returns {HTMLElement} the card */
export function backupCard() {
  const card = el('section', { class: 'card drive-card' }, el('h3', null, 'Google Drive'));
  if (!driveEnabled()) {
    card.append(el('p', { class: 'muted' }, msg('driveUnavailable')));
    return card;
  }
  const backupButton = el('button', { type: 'button', class: 'primary drive-backup' }, msg('driveBackup'));
  const restoreButton = el('button', { type: 'button', class: 'drive-restore' }, msg('driveRestore'));
  const signOutButton = el('button', { type: 'button', class: 'drive-sign-out' }, msg('signOut'));
  backupButton.addEventListener('click', () => guarded(backupButton, () => backUp(card)));
  restoreButton.addEventListener('click', () => guarded(restoreButton, restore));
  signOutButton.addEventListener('click', async () => {
    try {
      await signOut();
      toast('OK');
    } catch (error) {
      toast(`${msg('error')}: ${failureText(error)}`);
    }
  });
  card.append(
    el('p', { class: 'muted' }, msg('driveInfo')),
    el('div', { class: 'row' }, backupButton, restoreButton, signOutButton),
  );
  const last = record.settings.lastBackup;
  if (last !== undefined && last !== null) {
    card.append(el('p', { class: 'muted drive-last' }, `${msg('lastBackup')}: ${formatDateTime(last)}`));
  }
  return card;
}

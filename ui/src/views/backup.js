// The Settings view's Google Drive card. In a build without the backup it
// holds only its heading and `driveUnavailable`; with it, Back up, Restore and
// Sign out, and the time of the last backup.

import { el, formatDateTime, toast } from '../kit.js';
import { msg } from '../messages.js';
import { mergeImport, scheduleSave } from '../record.js';
import { record } from '../state.js';
import { downloadBackup, driveEnabled, failureText, signOut, uploadBackup } from '../drive.js';

// The backup and the restore in flight, for the whole page rather than one
// drawing of the card: a card drawn again while one runs (after a visit to
// another view) shows its button disabled and cannot start it a second time.
const running = { backup: false, restore: false };

/** @returns {HTMLElement | null} the card on screen, when the Settings view is shown */
const shownCard = () => document.querySelector('.drive-card');

/** Shows on the card on screen which of its two actions are running. */
function showRunning() {
  const card = shownCard();
  for (const name of Object.keys(running)) {
    const button = card?.querySelector(`.drive-${name}`);
    if (button) button.disabled = running[name];
  }
}

/**
 * Runs the action `name` unless it is running already, with its button
 * disabled; a failure becomes the toast `error` + ": " + its text. The button
 * of the card on screen is enabled again in every case.
 * @param {'backup' | 'restore'} name
 * @param {() => Promise<void>} action
 */
async function guarded(name, action) {
  if (running[name]) return;
  running[name] = true;
  showRunning();
  try {
    await action();
  } catch (error) {
    toast(`${msg('error')}: ${failureText(error)}`);
  } finally {
    running[name] = false;
    showRunning();
  }
}

async function backUp() {
  await uploadBackup(record);
  record.settings.lastBackup = Date.now();
  scheduleSave();
  shownCard()?.replaceWith(backupCard());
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
  backupButton.disabled = running.backup;
  restoreButton.disabled = running.restore;
  backupButton.addEventListener('click', () => guarded('backup', backUp));
  restoreButton.addEventListener('click', () => guarded('restore', restore));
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

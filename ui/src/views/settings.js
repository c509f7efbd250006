// The Settings view: the preferences, the cloud-backup card, export and
// import of the data record, resetting the settings, and the version line.

import { buildForm, confirmButton, el } from '../kit.js';
import { languageNames, msg, setLanguage } from '../messages.js';
import { exportRecord, freshRecord, importRecord, scheduleSave } from '../record.js';
import { core, record, setRecord, shell } from '../state.js';
import { backupCard } from './backup.js';

const LANGUAGES = ['uk', 'ru', 'en'];
const THEMES = ['auto', 'light', 'dark'];
export const HISTORY_LIMIT_MIN = 10;
export const HISTORY_LIMIT_MAX = 5000;

const errorText = (err) => (err instanceof Error ? err.message : String(err));

/** The core library's version text; empty when the loaded core does not tell it. */
export function coreVersion() {
  return typeof core?.core_version === 'function' ? String(core.core_version()) : '';
}

/** Shows the record's language and theme on a freshly drawn page. */
function redrawAll() {
  setLanguage(record.settings.lang);
  shell.applyTheme();
  shell.render();
}

/**
 * Makes the record fresh but for its history and counters: language from the
 * system, theme `auto`, the Nicknames view, every form at its defaults.
 */
export function resetSettings() {
  const next = freshRecord();
  next.history = record.history;
  next.settings.stats = record.settings.stats;
  setRecord(next);
  scheduleSave(next);
  redrawAll();
}

/**
 * Runs an export or import; its failure (a dialog, file or parse error)
 * becomes a toast with the error's text, and nothing else changes.
 * @param {() => Promise<void>} action
 */
export async function fileAction(action) {
  try {
    await action();
  } catch (err) {
    console.error(err);
    shell.toast(errorText(err));
  }
}

function preferencesCard() {
  const fields = [
    { k: 'lang', type: 'select', label: msg('language'), options: LANGUAGES.map((code) => [code, languageNames[code]]) },
    { k: 'theme', type: 'select', label: msg('theme'), options: THEMES.map((theme) => [theme, msg(`th_${theme}`)]) },
    { k: 'historyLimit', type: 'number', label: msg('historyLimit'), min: HISTORY_LIMIT_MIN, max: HISTORY_LIMIT_MAX },
    { k: 'savePasswords', type: 'check', label: msg('savePasswords') },
  ];
  return el('div', { class: 'card' },
    buildForm(record.settings, fields, redrawAll),
    el('p', { class: 'muted small' }, msg('storageApp')));
}

function fileCard() {
  return el('div', { class: 'card' },
    el('h3', null, msg('file')),
    el('div', { class: 'row' },
      el('button', { type: 'button', onclick: () => fileAction(exportRecord) }, msg('export')),
      el('button', { type: 'button', onclick: () => fileAction(importRecord) }, msg('import')),
      confirmButton(msg('reset'), '', resetSettings)));
}

/** @returns {Array<Node>} the view's elements: preferences, backup, file card, version line */
export function settingsView() {
  return [
    preferencesCard(),
    backupCard(),
    fileCard(),
    el('p', { class: 'muted small version' }, `Qim Generator · core ${coreVersion()} · app`),
  ];
}

// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));
vi.mock('../src/host/dialog.js', () => ({ save: vi.fn(), open: vi.fn() }));
vi.mock('../src/host/fs.js', () => ({ writeTextFile: vi.fn(), readTextFile: vi.fn() }));

import * as dialog from '../src/host/dialog.js';
import * as fs from '../src/host/fs.js';
import { msg } from '../src/messages.js';
import { record, setCore } from '../src/state.js';
import { render } from '../src/shell.js';
import { setUpView, tearDownView } from './view-setup.js';

beforeEach(() => {
  for (const fn of [dialog.save, dialog.open, fs.writeTextFile, fs.readTextFile]) vi.mocked(fn).mockReset();
  setUpView('settings', { core_version: () => '0.1.3' });
  vi.stubGlobal('navigator', { language: 'ru-RU', clipboard: { writeText: vi.fn(async () => {}) } });
  render();
});

afterEach(tearDownView);

const main = () => document.querySelector('main');
const fieldOf = (label) => [...main().querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const buttonOf = (text) => [...main().querySelectorAll('button')].find((b) => b.textContent === text);
const toasts = () => [...document.querySelectorAll('.toast')].map((t) => t.textContent);
const settle = () => vi.advanceTimersByTimeAsync(0);

describe('Settings view', () => {
  it('shows the preferences, the backup card, the file card and the version line, in order', () => {
    const [prefs, backup, file, version] = [...main().children].slice(1);
    expect([...prefs.querySelectorAll('.field-label, .check')].map((n) => n.textContent))
      .toEqual(['Language', 'Theme', 'History size', 'Save passwords to history']);
    expect([...fieldOf('Language').options].map((o) => [o.value, o.textContent]))
      .toEqual([['uk', 'Українська'], ['ru', 'Русский'], ['en', 'English']]);
    expect([...fieldOf('Theme').options].map((o) => o.value)).toEqual(['auto', 'light', 'dark']);
    expect(prefs.querySelector('p.muted').textContent).toBe(msg('storageApp'));
    expect([backup.querySelector('h2, h3').textContent, backup.querySelector('p').textContent])
      .toEqual(['Google Drive', 'Google Drive is not available in this build. Use export/import of a file instead.']);
    expect([...file.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Export to file', 'Import from file', 'Reset settings']);
    expect(version.textContent).toBe('Qim Generator · core 0.1.3 · app');
    expect(main().querySelector('.primary')).toBeNull(); // Ctrl+Enter has nothing to press here
  });

  it('a core that does not tell its version still draws the view', () => {
    setCore({});
    render();
    expect(main().querySelector('.version').textContent).toBe('Qim Generator · core  · app');
  });

  it.each([['3', 10], ['9999', 5000], ['', 10], ['750', 750]])('history size %s stores %s and cuts nothing', (entry, stored) => {
    record.history = Array.from({ length: 20 }, (_, i) => ({ id: `e${i}`, ts: i, type: 'word', values: ['x'] }));
    render();
    const box = fieldOf('History size');
    box.value = entry;
    box.dispatchEvent(new Event('change'));
    expect(record.settings.historyLimit).toBe(stored);
    expect(fieldOf('History size').value).toBe(String(stored));
    expect(record.history).toHaveLength(20);
  });

  it('a language or theme change redraws the whole page in it', () => {
    choose(fieldOf('Language'), 'uk');
    expect(record.settings.lang).toBe('uk');
    expect(document.querySelector('.title-row h1').textContent).toBe('Налаштування');
    expect(document.querySelector('nav .tab .label').firstChild.textContent).toBe('Нікнейми');
    choose(fieldOf('Тема'), 'dark');
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    choose(fieldOf('Тема'), 'auto');
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
  });

  it('Reset settings keeps history and counters, forgets the rest, and shows Nicknames in the system language', () => {
    const history = [{ id: 'a', ts: 1, type: 'nick', values: ['Zed'] }];
    const stats = { gens: { nick: 1 }, items: { nick: 1 }, since: 5 };
    Object.assign(record, { history, watch: [{ id: 'w', title: 'T', added: 1, upd: 1 }] });
    Object.assign(record.settings, {
      stats, theme: 'dark', historyLimit: 40, savePasswords: false, lastBackup: 9, extra: 1,
    });
    record.settings.forms.nick.words = 'Alex';
    render();
    const reset = buttonOf('Reset settings');
    reset.click();
    expect(record.settings.theme).toBe('dark');
    reset.click();
    expect(record.history).toBe(history);
    expect(record.settings.stats).toBe(stats);
    expect(record.watch).toEqual([]);
    expect(record.settings).toMatchObject({ lang: 'ru', theme: 'auto', tab: 'nick', historyLimit: 500, savePasswords: true });
    expect(record.settings).not.toHaveProperty('lastBackup');
    expect(record.settings).not.toHaveProperty('extra');
    expect(record.settings.forms.nick.words).toBe('');
    expect(document.querySelector('.title-row h1').textContent).toBe('Никнеймы');
  });
});

describe('Settings export and import', () => {
  // A failure is also written to the console; the tests read the toast instead.
  beforeEach(() => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => vi.mocked(console.error).mockRestore());

  it('Export writes the record to the picked file', async () => {
    vi.mocked(dialog.save).mockResolvedValue('/home/u/Documents/out.json');
    buttonOf('Export to file').click();
    await settle();
    expect(JSON.parse(vi.mocked(fs.writeTextFile).mock.calls[0][1])).toEqual(JSON.parse(JSON.stringify(record)));
    expect(toasts()).toEqual(['Saved']);
  });

  it.each([
    ['a dialog error', () => vi.mocked(dialog.save).mockRejectedValue('dialog failed'), 'dialog failed'],
    ['a write error', () => {
      vi.mocked(dialog.save).mockResolvedValue('/x.json');
      vi.mocked(fs.writeTextFile).mockRejectedValue('forbidden path: /x.json');
    }, 'forbidden path: /x.json'],
  ])('Export: %s shows a toast with the error', async (_, arrange, text) => {
    arrange();
    buttonOf('Export to file').click();
    await settle();
    expect(toasts()).toEqual([text]);
  });

  it('Import merges the picked file and shows its language, theme and view', async () => {
    record.history = [{ id: 'live', ts: 1, type: 'word', values: ['a'] }];
    vi.mocked(dialog.open).mockResolvedValue('/home/u/Documents/in.json');
    vi.mocked(fs.readTextFile).mockResolvedValue(JSON.stringify({
      settings: { lang: 'uk', theme: 'light', tab: 'history' },
      history: [{ id: 'new', ts: 2, type: 'nick', values: ['b'] }, { id: 'live', ts: 1, type: 'word', values: ['a'] }],
    }));
    buttonOf('Import from file').click();
    await settle();
    expect(record.history.map((e) => e.id)).toEqual(['new', 'live']);
    expect(document.querySelector('.title-row h1').textContent).toBe('Історія');
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
    expect(toasts()).toEqual(['Відновлено']);
  });

  it.each([
    ['a file that is not JSON', () => vi.mocked(fs.readTextFile).mockResolvedValue('not json {'), /JSON|Unexpected/],
    ['an unreadable file', () => vi.mocked(fs.readTextFile).mockRejectedValue('cannot read /in.json'), /^cannot read \/in\.json$/],
  ])('Import: %s gives a toast and changes nothing', async (_, arrange, text) => {
    vi.mocked(dialog.open).mockResolvedValue('/in.json');
    arrange();
    const before = JSON.stringify(record);
    const live = record;
    buttonOf('Import from file').click();
    await settle();
    expect(record).toBe(live);
    expect(JSON.stringify(record)).toBe(before);
    expect(toasts()).toHaveLength(1);
    expect(toasts()[0]).toMatch(text);
  });

  it('a cancelled dialog does nothing', async () => {
    vi.mocked(dialog.open).mockResolvedValue(null);
    vi.mocked(dialog.save).mockResolvedValue(null);
    buttonOf('Import from file').click();
    buttonOf('Export to file').click();
    await settle();
    expect(fs.readTextFile).not.toHaveBeenCalled();
    expect(fs.writeTextFile).not.toHaveBeenCalled();
    expect(toasts()).toEqual([]);
  });
});

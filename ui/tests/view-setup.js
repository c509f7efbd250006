// Shared by the view tests: a fresh English record showing one view, a
// stubbed core, fake timers, a clipboard and the mount point.
import { vi } from 'vitest';
import { el } from '../src/kit.js';
import { setLanguage } from '../src/messages.js';
import { freshRecord } from '../src/record.js';
import { record, results, setCore, setRecord } from '../src/state.js';

/** Prepares the page for the view `tab` with `core` as the core module. */
export function setUpView(tab, core) {
  vi.useFakeTimers();
  setLanguage('en');
  setRecord(freshRecord());
  record.settings.lang = 'en';
  record.settings.tab = tab;
  results.clear();
  setCore(core);
  vi.stubGlobal('navigator', { clipboard: { writeText: vi.fn(async () => {}) } });
  document.body.replaceChildren(el('div', { id: 'app' }));
}

export function tearDownView() {
  vi.clearAllTimers();
  vi.useRealTimers();
  vi.unstubAllGlobals();
}

// The page's start: core module, data record, language, theme, the first
// render, then the save flush and the global keys. When any step fails the
// page shows why, and nothing else starts.

import './style.css';
import wasmUrl from './core/qim_core_bg.wasm?url';
import { loadCore } from './core/qim-core.js';
import { setLanguage } from './messages.js';
import { flushSave, loadRecord } from './record.js';
import { applyTheme, isApp, render, setDrawer } from './shell.js';
import { core, record, setCore, setRecord } from './state.js';

const FAILED = 'Failed to start: ';

function registerSaveFlush() {
  // In the application, the host waits for this flush before the window closes.
  globalThis.__QIM_HOST__?.onCloseRequested?.(() => flushSave());
  window.addEventListener('pagehide', () => flushSave());
  window.addEventListener('beforeunload', () => flushSave());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushSave();
  });
}

function registerKeys() {
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      if (document.body.classList.contains('menu-open')) setDrawer(false);
    } else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      const primary = document.querySelector('main .primary');
      if (primary instanceof HTMLElement) {
        event.preventDefault();
        primary.click();
      }
    }
  });
}

// The engine readies the strength check's code on its first call, which
// would otherwise fall on the user's first keystroke in Check: one call with
// a fixed sample that reaches every matcher, once the page is idle after start.
const WARM_UP_SAMPLE = 'Qwerty-2024!abc';

function warmUpStrengthCheck() {
  const whenIdle = globalThis.requestIdleCallback ?? ((task) => setTimeout(task, 500));
  whenIdle(() => {
    try {
      core.check_password(WARM_UP_SAMPLE, '[]');
    } catch (err) {
      console.warn('strength check warm-up:', err); // Check reports its own failures when used
    }
  });
}

const errorText = (err) => (err instanceof Error ? err.message : String(err));

/**
 * Starts the page.
 * @param {string|URL} [coreSource] the core module's address
 * @returns {Promise<boolean>} whether the page started
 */
export async function start(coreSource = wasmUrl) {
  const app = document.getElementById('app');
  try {
    if (isApp) {
      document.getElementById('site-footer')?.remove();
      document.querySelector('.qim-bar')?.remove();
    }
    setCore(await loadCore(coreSource));
    setRecord(await loadRecord());
    setLanguage(record.settings.lang);
    applyTheme();
    render();
    performance.mark?.('qim-first-render'); // read by the start-up measurement
    registerSaveFlush();
    registerKeys();
    warmUpStrengthCheck();
    return true;
  } catch (err) {
    if (app) {
      app.className = 'start-failed';
      app.textContent = FAILED + errorText(err);
    }
    console.error(err);
    return false;
  }
}

export const started = start();

// The page-wide state every module shares: the live data record, the core
// module's functions, each view's last results, the password handed to the
// Check view, and the shell's hooks (redraw, theme, statistics, toast).
// It imports nothing of the page, so imports run one way: the shell imports
// the views, the views the kit, and all of them this module.

/**
 * The page-wide live record. Views change it in place and then call
 * `scheduleSave`; it is replaced whole only through `setRecord` (at start, on
 * reset and on import). Until the start sets it, the record module lays a
 * fresh one.
 * @type {import('./record.js').DataRecord}
 */
export let record = null;

/**
 * Replaces the live record. Saving is the caller's decision.
 * @param {import('./record.js').DataRecord} next
 */
export function setRecord(next) {
  record = next;
}

/**
 * The core module's functions (`core.gen_words(json)`, …), set once at start.
 * @type {Record<string, Function>}
 */
export let core = null;

/** @param {Record<string, Function>} loaded */
export function setCore(loaded) {
  core = loaded;
}

/** The views whose counters are shown by name (the title row's count, the history's table). */
export const statsViews = Object.freeze(['nick', 'brand', 'word', 'nato', 'pass', 'wallet']);

/** Each view's last results, by view id; memory only, kept across navigation. */
export const results = new Map();

/** @type {string | null} a password handed from a result to the Check view */
export let pendingCheck = null;

/** @param {string | null} value */
export function setPendingCheck(value) {
  pendingCheck = value;
}

/** Answers the password handed to the Check view once, and clears it. */
export function takePendingCheck() {
  const value = pendingCheck;
  pendingCheck = null;
  return value;
}

const noop = () => {};

/**
 * What the shell does for the other modules: `render` rebuilds the page,
 * `applyTheme` applies the record's theme, `updateStats` refills the counters
 * on screen, `toast` shows a short text. No-ops until the shell sets them.
 */
export const shell = { render: noop, applyTheme: noop, updateStats: noop, toast: noop };

/**
 * Hands over the shell's operations; missing ones stay as they were.
 * @param {{render?: () => void, applyTheme?: () => void, updateStats?: () => void, toast?: (text: string) => void}} hooks
 */
export function setShellHooks(hooks) {
  for (const name of Object.keys(shell)) {
    if (typeof hooks?.[name] === 'function') shell[name] = hooks[name];
  }
}

// The frame every view lives in: side menu (a drawer in narrow windows), top
// bar, title row and statistics block. The whole page is rebuilt by `render`
// on every navigation.

import { el, formatNumber, sumCounters, toast } from './kit.js';
import { logoElement } from './logo.js';
import { msg } from './messages.js';
import { scheduleSave } from './record.js';
import { record, setShellHooks, statsViews } from './state.js';
import { isHost } from './host/bridge.js';
import { nickView } from './views/nick.js';
import { brandView } from './views/brand.js';
import { wordView } from './views/word.js';
import { natoView } from './views/nato.js';
import { morseView, stopTone } from './views/morse.js';
import { refView } from './views/ref.js';
import { qrView } from './views/qr.js';
import { randView } from './views/rand.js';
import { passView } from './views/pass.js';
import { checkView } from './views/check.js';
import { walletView } from './views/wallet.js';
import { historyView } from './views/history.js';
import { settingsView } from './views/settings.js';

// ---------------------------------------------------------------- views

/**
 * @typedef {object} ViewRow
 * @property {string} id view id; its label is the message `tab_` + id, its sub-label `sub_` + id
 * @property {string} icon
 * @property {() => Array<Node|string|null|false>} view builds the view's elements
 */

/** @type {ReadonlyArray<ViewRow>} the thirteen views in menu order */
export const viewTable = Object.freeze([
  { id: 'nick', icon: '🎮', view: nickView },
  { id: 'brand', icon: '🏢', view: brandView },
  { id: 'word', icon: '🔤', view: wordView },
  { id: 'nato', icon: '📻', view: natoView },
  { id: 'morse', icon: '📡', view: morseView },
  { id: 'ref', icon: '📖', view: refView },
  { id: 'qr', icon: '🔳', view: qrView },
  { id: 'rand', icon: '🎲', view: randView },
  { id: 'pass', icon: '🔑', view: passView },
  { id: 'check', icon: '🛡️', view: checkView },
  { id: 'wallet', icon: '🪙', view: walletView },
  { id: 'history', icon: '🕘', view: historyView },
  { id: 'settings', icon: '⚙️', view: settingsView },
]);

export { statsViews };

/** Whether the desktop host's script bridge is present (fixed at load). */
export const isApp = isHost();

/** Whether the page runs on a phone or tablet (fixed at load; false in the desktop host). */
export const isMobile = /android|iphone|ipad|ipod/i.test(globalThis.navigator?.userAgent ?? '');

// ---------------------------------------------------------------- theme and drawer

/** Applies the record's theme: `auto` follows the system, anything else goes into `data-theme`. */
export function applyTheme() {
  const theme = record.settings.theme;
  const root = document.documentElement;
  if (theme === 'auto' || theme === undefined || theme === null) root.removeAttribute('data-theme');
  else root.setAttribute('data-theme', String(theme));
}

/**
 * Opens or closes the side drawer of narrow windows.
 * @param {boolean} open
 */
export function setDrawer(open) {
  document.body.classList.toggle('menu-open', open);
  document.querySelector('.burger')?.setAttribute('aria-expanded', String(open));
}

function toggleDrawer() {
  setDrawer(!document.body.classList.contains('menu-open'));
}

// ---------------------------------------------------------------- render

/** The row of the record's current view; the first view when `tab` names none. */
export function currentView() {
  return viewTable.find((row) => row.id === record.settings.tab) ?? viewTable[0];
}

function goTo(id) {
  record.settings.tab = id;
  scheduleSave();
  render();
}

function menu(current) {
  return el('nav', { class: 'tabs' }, viewTable.map((row) => el('button', {
    type: 'button',
    class: row.id === current.id ? 'tab active' : 'tab',
    'aria-current': row.id === current.id ? 'page' : null,
    onclick: (event) => {
      if (event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
      goTo(row.id);
      window.scrollTo(0, 0);
    },
  },
  el('span', { class: 'icon', 'aria-hidden': 'true' }, row.icon),
  el('span', { class: 'label' }, msg(`tab_${row.id}`), el('span', { class: 'sub' }, msg(`sub_${row.id}`))))));
}

/**
 * Rebuilds the whole page for the record's current view. The view's
 * elements are built before anything of the old page goes, so a view that
 * throws leaves the page as it was.
 */
export function render() {
  stopTone();
  const current = currentView();
  document.documentElement.lang = String(record.settings.lang ?? 'en');
  const label = msg(`tab_${current.id}`);
  const content = current.view();

  const burger = el('button', {
    type: 'button', class: 'burger', 'aria-label': msg('menu'), 'aria-expanded': 'false', 'aria-controls': 'side',
    onclick: toggleDrawer,
  }, el('span'), el('span'), el('span'));

  const page = [
    el('header', { class: 'topbar' }, burger,
      el('div', { class: 'topbar-title' }, el('span', { class: 'icon', 'aria-hidden': 'true' }, current.icon), label)),
    el('div', { class: 'backdrop', onclick: () => setDrawer(false) }),
    el('aside', { class: 'side', id: 'side' },
      el('div', { class: 'brand' }, logoElement(26), el('span', { class: 'brand-name' }, el('b', null, 'Qim'), 'Generator')),
      menu(current),
      el('div', {
        class: 'side-stats', id: 'side-stats', title: msg('statsTitle'), role: 'button', tabindex: 0,
        onclick: () => goTo('history'),
        onkeydown: (event) => {
          if (event.key !== 'Enter' && event.key !== ' ') return;
          event.preventDefault();
          goTo('history');
        },
      })),
    el('main', { class: 'content' },
      el('div', { class: 'title-row' }, el('h1', null, label), el('span', { class: 'tab-count', id: 'tab-count' })),
      content),
  ];

  setDrawer(false);
  document.getElementById('app').replaceChildren(...page);
  updateStats();
}

/** Refills the side menu's statistics block and the title row's count. Missing elements are skipped. */
export function updateStats() {
  const stats = record.settings.stats;
  const side = document.getElementById('side-stats');
  if (side) {
    side.replaceChildren(
      el('div', { class: 'num' }, formatNumber(sumCounters(stats.items))),
      el('div', null, msg('statItemsShort')),
      el('div', { class: 'muted' }, `${sumCounters(stats.gens)} ${msg('statGensShort')}`),
    );
  }
  const count = document.getElementById('tab-count');
  if (count) {
    const id = currentView().id;
    const items = Number(stats.items[id]);
    count.textContent = statsViews.includes(id)
      ? `${msg('inThisTab')}: ${Number.isFinite(items) ? items : 0}`
      : '';
  }
}

setShellHooks({ render, applyTheme, updateStats, toast });

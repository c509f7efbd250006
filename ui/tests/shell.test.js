// @vitest-environment happy-dom
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { el, toast } from '../src/kit.js';
import { setLanguage } from '../src/messages.js';
import { freshRecord } from '../src/record.js';
import { loadCore } from '../src/core/qim-core.js';
import { record, setCore, setRecord } from '../src/state.js';
import { applyTheme, currentView, render, statsViews, updateStats, viewTable } from '../src/shell.js';

beforeEach(() => {
  vi.useFakeTimers();
  setLanguage('en');
  setRecord(freshRecord());
  record.settings.lang = 'en';
  document.body.className = '';
  document.body.replaceChildren(el('div', { id: 'app' }));
});

afterEach(() => {
  vi.clearAllTimers();
  vi.useRealTimers();
});

const activeTab = () => document.querySelector('.tab.active .label').firstChild.textContent;
const title = () => document.querySelector('.title-row h1').textContent;

describe('viewTable', () => {
  it('lists the thirteen views in menu order, and statsViews the six counted by name', () => {
    expect(viewTable.map((row) => row.id)).toEqual([
      'nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand', 'pass', 'check', 'wallet', 'history', 'settings',
    ]);
    expect(statsViews).toEqual(['nick', 'brand', 'word', 'nato', 'pass', 'wallet']);
  });

  it('every view draws without failing on a fresh record', async () => {
    setCore(await loadCore(readFileSync(path.resolve(__dirname, '../src/core/qim_core_bg.wasm'))));
    for (const row of viewTable) {
      record.settings.tab = row.id;
      render();
      expect(title()).toBe(document.querySelector('.topbar-title').lastChild.textContent);
      expect(activeTab()).toBe(title());
    }
  });
});

describe('render', () => {
  it('draws the frame: top bar, backdrop, side menu with brand, menu and statistics, content', () => {
    render();
    const app = document.getElementById('app');
    expect([...app.children].map((c) => `${c.tagName.toLowerCase()}.${c.className}`)).toEqual([
      'header.topbar', 'div.backdrop', 'aside.side', 'main.content',
    ]);
    const side = app.querySelector('aside');
    expect(side.id).toBe('side');
    expect(side.querySelector('.brand').textContent).toBe('QimGenerator');
    expect(side.querySelector('.brand svg.logo')).not.toBeNull();
    const tabs = side.querySelectorAll('nav.tabs button.tab');
    expect(tabs).toHaveLength(13);
    expect(tabs[0].querySelector('.icon').textContent).toBe('🎮');
    expect(tabs[0].querySelector('.sub').textContent).toBe('from your words');
    expect(side.querySelector('#side-stats').title).toBe('Generated');
    const burger = app.querySelector('.burger');
    expect([burger.getAttribute('aria-label'), burger.getAttribute('aria-expanded'), burger.getAttribute('aria-controls')])
      .toEqual(['Menu', 'false', 'side']);
    expect(burger.children).toHaveLength(3);
    expect(app.querySelector('main .lead').textContent).toMatch(/^List your words/);
  });

  it('shows the Nicknames view for a tab that names no view, and keeps the tab', () => {
    record.settings.tab = 'watchlist';
    render();
    expect(activeTab()).toBe('Nicknames');
    expect(title()).toBe('Nicknames');
    expect(currentView().id).toBe('nick');
    expect(record.settings.tab).toBe('watchlist');
  });

  it('sets the page language from the record', () => {
    record.settings.lang = 'uk';
    setLanguage('uk');
    render();
    expect(document.documentElement.lang).toBe('uk');
    expect(title()).toBe('Нікнейми');
  });

  it('a menu click switches the view and saves; a click with a modifier does nothing', () => {
    render();
    const scroll = vi.fn();
    window.scrollTo = scroll;
    const passTab = () => [...document.querySelectorAll('.tab')].find((b) => b.textContent.startsWith('🔑'));
    passTab().dispatchEvent(new MouseEvent('click', { ctrlKey: true, bubbles: true }));
    expect(record.settings.tab).toBe('nick');
    passTab().click();
    expect(record.settings.tab).toBe('pass');
    expect(title()).toBe('Passwords');
    expect(activeTab()).toBe('Passwords');
    expect(scroll).toHaveBeenCalledWith(0, 0);
  });

  it('the burger toggles the drawer, the backdrop closes it, and a render clears it', () => {
    render();
    const burger = document.querySelector('.burger');
    burger.click();
    expect(document.body.classList.contains('menu-open')).toBe(true);
    expect(burger.getAttribute('aria-expanded')).toBe('true');
    document.querySelector('.backdrop').click();
    expect(document.body.classList.contains('menu-open')).toBe(false);
    expect(burger.getAttribute('aria-expanded')).toBe('false');
    document.querySelector('.burger').click();
    render();
    expect(document.body.classList.contains('menu-open')).toBe(false);
  });

  it('the statistics block leads to the History view', () => {
    render();
    document.getElementById('side-stats').click();
    expect(record.settings.tab).toBe('history');
    expect(title()).toBe('History');
  });

  it('a toast shown before a render survives it', () => {
    render();
    toast('Copied');
    render();
    expect(document.querySelector('.toast').textContent).toBe('Copied');
  });

  it('leaves the old page when the view fails', () => {
    render();
    const before = document.querySelector('main');
    const original = viewTable[1].view;
    viewTable[1].view = () => { throw new Error('core call failed'); };
    record.settings.tab = 'brand';
    try {
      expect(() => render()).toThrow('core call failed');
    } finally {
      viewTable[1].view = original;
    }
    expect(document.querySelector('main')).toBe(before);
  });
});

describe('updateStats', () => {
  it('sums every counter and shows the count only in a view counted by name', () => {
    record.settings.stats.gens = { nick: 2, qr: 3 };
    record.settings.stats.items = { nick: 40, qr: 3, rand: 1 };
    record.settings.tab = 'nick';
    render();
    const side = document.getElementById('side-stats');
    expect(side.firstChild.textContent).toBe('44');
    expect(side.lastChild.textContent).toBe('5 generations');
    expect(document.getElementById('tab-count').textContent).toBe('Generated here: 40');
    record.settings.tab = 'word';
    render();
    expect(document.getElementById('tab-count').textContent).toBe('Generated here: 0');
    record.settings.tab = 'qr';
    render();
    expect(document.getElementById('tab-count').textContent).toBe('');
  });

  it('skips missing elements', () => {
    document.body.replaceChildren();
    expect(() => updateStats()).not.toThrow();
  });
});

describe('applyTheme', () => {
  it.each([
    ['auto', null],
    ['light', 'light'],
    ['dark', 'dark'],
    ['sepia', 'sepia'],
  ])('%s gives data-theme %s', (theme, attribute) => {
    document.documentElement.setAttribute('data-theme', 'dark');
    record.settings.theme = theme;
    applyTheme();
    expect(document.documentElement.getAttribute('data-theme')).toBe(attribute);
  });
});

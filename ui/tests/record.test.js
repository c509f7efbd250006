import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { limitHistory } from '../src/record.js';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/dialog.js', () => ({ save: vi.fn(), open: vi.fn() }));
vi.mock('../src/host/fs.js', () => ({ writeTextFile: vi.fn(), readTextFile: vi.fn() }));

const NOW = Date.UTC(2026, 4, 10, 12, 0, 0);

/** An in-memory store with the host store's interface; `set` keeps a JSON copy as the bridge would. */
function fakeStore(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    get: vi.fn(async (key) => (data.has(key) ? JSON.parse(JSON.stringify(data.get(key))) : undefined)),
    set: vi.fn(async (key, value) => { data.set(key, JSON.parse(JSON.stringify(value))); }),
    delete: vi.fn(async (key) => data.delete(key)),
    save: vi.fn(async () => {}),
  };
}

/** Fresh copies of the modules (live record, store handle, save slot, language) for one test. */
async function setup({ language = 'en-GB', stored } = {}) {
  vi.resetModules();
  vi.stubGlobal('navigator', { language });
  const storeApi = await import('../src/host/store.js');
  const dialog = await import('../src/host/dialog.js');
  const fs = await import('../src/host/fs.js');
  const messages = await import('../src/messages.js');
  const rec = await import('../src/record.js');
  const state = await import('../src/state.js');
  for (const fn of [storeApi.load, dialog.save, dialog.open, fs.writeTextFile, fs.readTextFile]) vi.mocked(fn).mockReset();
  const store = fakeStore(stored === undefined ? {} : { data: stored });
  vi.mocked(storeApi.load).mockResolvedValue(store);
  const hooks = { render: vi.fn(), applyTheme: vi.fn(), toast: vi.fn() };
  return { rec, state, messages, store, storeApi, dialog, fs, hooks };
}

const entry = (id, ts, extra = {}) => ({ id, ts, type: 'nick', values: [`v-${id}`], ...extra });

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('fresh record', () => {
  it('has every default, the system language and counters from now', async () => {
    const { rec, state } = await setup({ language: 'uk-UA' });
    const fresh = rec.freshRecord();
    expect(fresh).toEqual({
      v: 1,
      settings: {
        lang: 'uk', theme: 'auto', tab: 'nick', historyLimit: 500, savePasswords: true,
        forms: rec.defaultForms(), stats: { gens: {}, items: {}, since: NOW },
      },
      history: [],
      watch: [],
    });
    expect('lastBackup' in fresh.settings).toBe(false);
    expect(Object.keys(fresh.settings.forms)).toEqual(
      ['nick', 'brand', 'word', 'nato', 'morse', 'pass', 'wallet', 'ref', 'qr', 'rand', 'watch']);
  });

  it('defaultForms gives a new object each time', async () => {
    const { rec, state } = await setup();
    const a = rec.defaultForms();
    a.nick.count = 99;
    expect(rec.defaultForms().nick.count).toBe(24);
  });
});

describe('normalizeRecord', () => {
  it.each([undefined, null, 42, 'text', true, [], [{ settings: {} }]])('answers a fresh record for %j', async (value) => {
    const { rec, state } = await setup({ language: 'be-BY' });
    expect(rec.normalizeRecord(value)).toEqual(rec.freshRecord());
    expect(rec.normalizeRecord(value).settings.lang).toBe('ru');
  });

  it('keeps stored settings fields as they are, even ones that name nothing known', async () => {
    const { rec, state } = await setup();
    const out = rec.normalizeRecord({
      v: 7,
      settings: { lang: 'de', theme: 'neon', tab: 'nowhere', historyLimit: 'lots', lastBackup: 1700, custom: { a: 1 } },
    });
    expect(out.v).toBe(1);
    expect(out.settings).toMatchObject({
      lang: 'de', theme: 'neon', tab: 'nowhere', historyLimit: 'lots', savePasswords: true, lastBackup: 1700, custom: { a: 1 },
    });
    expect(out.settings.forms).toEqual(rec.defaultForms());
  });

  it('lays stored forms over the defaults field by field and drops unknown forms', async () => {
    const { rec, state } = await setup();
    const out = rec.normalizeRecord({
      settings: { forms: { brand: { count: 3, words: 0, future: 'kept' }, bogus: { a: 1 }, qr: 'not a form' } },
    });
    expect(out.settings.forms.brand).toEqual({ ...rec.defaultForms().brand, count: 3, words: 0, future: 'kept' });
    expect(out.settings.forms.qr).toEqual(rec.defaultForms().qr);
    expect(out.settings.forms).not.toHaveProperty('bogus');
  });

  describe('older nickname layout', () => {
    it.each([
      ['a first name and a blank city', { name: 'Taras', city: '   ' }, 'Taras'],
      ['several fields in their order', { name: 'Olena', surname: 'Bilyk', city: '', dog: ' Rex ' }, 'Olena, Bilyk,  Rex '],
      ['no text at all', { name: ' ', other: 5 }, ''],
    ])('%s fills `words`', async (_, fields, words) => {
      const { rec, state } = await setup();
      const nick = rec.normalizeRecord({ settings: { forms: { nick: { fields, style: 'game', count: 30 } } } }).settings.forms.nick;
      expect(nick.words).toBe(words);
      expect(nick.count).toBe(30);
      expect(nick).not.toHaveProperty('fields');
      expect(nick).not.toHaveProperty('style');
    });

    it('keeps words already typed and still drops the old fields', async () => {
      const { rec, state } = await setup();
      const nick = rec.normalizeRecord({
        settings: { forms: { nick: { words: 'cube, sky', fields: { name: 'Taras' }, style: 'x' } } },
      }).settings.forms.nick;
      expect(nick).toEqual({ ...rec.defaultForms().nick, words: 'cube, sky' });
    });

    it('the old fields are gone from what the next save writes', async () => {
      const { rec, state, store } = await setup({
        stored: { settings: { forms: { nick: { fields: { name: 'Taras', city: ' ' }, style: 'game' } } } },
      });
      state.setRecord(await rec.loadRecord());
      rec.scheduleSave();
      await vi.advanceTimersByTimeAsync(300);
      const nick = store.data.get('data').settings.forms.nick;
      expect(nick.words).toBe('Taras');
      expect(Object.keys(nick)).not.toContain('fields');
      expect(Object.keys(nick)).not.toContain('style');
    });
  });

  it.each([
    ['without countV', { count: 5 }, 10],
    ['with countV 1', { count: 5, countV: 1 }, 10],
    ['with countV as text', { count: 5, countV: '2' }, 10],
    ['with countV 2', { count: 5, countV: 2 }, 5],
  ])('a stored nato form %s', async (_, nato, count) => {
    const { rec, state } = await setup();
    const out = rec.normalizeRecord({ settings: { forms: { nato: { ...nato, length: 12 } } } }).settings.forms.nato;
    expect(out).toMatchObject({ count, countV: 2, length: 12 });
  });

  it.each([
    ['copies of gens and items', { gens: { nick: 3 }, items: { nick: 40 }, since: 1700 }, { gens: { nick: 3 }, items: { nick: 40 }, since: 1700 }],
    ['since read from text', { gens: {}, items: {}, since: '1700' }, { gens: {}, items: {}, since: 1700 }],
    ['since 0 counts from now', { since: 0 }, { gens: {}, items: {}, since: NOW }],
    ['since not a number counts from now', { gens: 5, since: 'soon' }, { gens: {}, items: {}, since: NOW }],
    ['stats not an object', 'broken', { gens: {}, items: {}, since: NOW }],
  ])('counters: %s', async (_, stats, expected) => {
    const { rec, state } = await setup();
    const out = rec.normalizeRecord({ settings: { stats } }).settings.stats;
    expect(out).toEqual(expected);
    if (typeof stats === 'object' && typeof stats.gens === 'object') expect(out.gens).not.toBe(stats.gens);
  });

  it('drops history elements without an id or a list of values, keeping the rest in order', async () => {
    const { rec, state } = await setup();
    const keep1 = entry('a', 3, { note: 'n', extra: true });
    const keep2 = { id: 'b', values: [] };
    const out = rec.normalizeRecord({
      history: [keep1, { ts: 1, values: ['x'] }, { id: '', values: ['x'] }, { id: 'c', values: 'x' },
        { id: 'd' }, null, 5, 'e', [], keep2],
    });
    expect(out.history).toEqual([keep1, keep2]);
    expect(rec.normalizeRecord({ history: { a: entry('a', 1) } }).history).toEqual([]);
  });

  it('drops watch entries without an id or a title and fills their times', async () => {
    const { rec, state } = await setup();
    const out = rec.normalizeRecord({
      watch: [
        { id: 'w1', title: 'Kept', added: 100, upd: 200, price: 9 },
        { id: 'w2', title: '   ', added: 1, upd: 1 },
        { id: 'w3', added: 1 },
        { title: 'No id' },
        { id: 'w4', title: 'Times as text', added: '150', upd: '250' },
        { id: 'w5', title: 'No upd', added: 120 },
        { id: 'w6', title: 'No times' },
        { id: 'w7', title: 'Bad times', added: 'x', upd: 'y' },
        'w8',
      ],
    });
    expect(out.watch).toEqual([
      { id: 'w1', title: 'Kept', added: 100, upd: 200, price: 9 },
      { id: 'w4', title: 'Times as text', added: 150, upd: 250 },
      { id: 'w5', title: 'No upd', added: 120, upd: 120 },
      { id: 'w6', title: 'No times', added: NOW, upd: 0 },
      { id: 'w7', title: 'Bad times', added: NOW, upd: 0 },
    ]);
  });
});

describe('loadRecord and saveRecord', () => {
  it('opens qim.json without automatic saving and answers a fresh record when there is no data', async () => {
    const { rec, state, storeApi, store } = await setup({ language: 'uk-UA' });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const loaded = await rec.loadRecord();
    expect(storeApi.load).toHaveBeenCalledWith('qim.json', { autoSave: false, defaults: {} });
    expect(store.get).toHaveBeenCalledWith('data');
    expect(loaded.settings).toMatchObject({ lang: 'uk', tab: 'nick', theme: 'auto', historyLimit: 500 });
    expect(error).not.toHaveBeenCalled();
  });

  it('answers the normalised stored record', async () => {
    const { rec, state } = await setup({ stored: { settings: { lang: 'ru', tab: 'pass' }, history: [entry('a', 1), { id: 'x' }] } });
    const loaded = await rec.loadRecord();
    expect(loaded.settings).toMatchObject({ lang: 'ru', tab: 'pass' });
    expect(loaded.history.map((e) => e.id)).toEqual(['a']);
  });

  it('when the store cannot be opened, logs, starts fresh and saves to local storage', async () => {
    const { rec, state, storeApi } = await setup();
    const failure = new Error('no store');
    vi.mocked(storeApi.load).mockRejectedValue(failure);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const local = { setItem: vi.fn() };
    vi.stubGlobal('localStorage', local);
    const loaded = await rec.loadRecord();
    expect(loaded).toEqual(rec.freshRecord());
    expect(error).toHaveBeenCalledWith('load failed', failure);
    await rec.saveRecord(loaded);
    expect(local.setItem).toHaveBeenCalledWith('qim-generator', JSON.stringify(loaded));
  });

  it('keeps the handle when reading fails after the store opened', async () => {
    const { rec, state, store } = await setup();
    store.get.mockRejectedValue(new Error('unreadable'));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const loaded = await rec.loadRecord();
    expect(error).toHaveBeenCalledWith('load failed', expect.any(Error));
    await rec.saveRecord(loaded);
    expect(store.set).toHaveBeenCalledWith('data', loaded);
    expect(store.save).toHaveBeenCalledOnce();
  });

  it('writes the whole record with set, then save', async () => {
    const { rec, state, store } = await setup();
    await rec.loadRecord();
    const record = rec.freshRecord();
    await rec.saveRecord(record);
    expect(store.set).toHaveBeenCalledWith('data', record);
    expect(store.set.mock.invocationCallOrder[0]).toBeLessThan(store.save.mock.invocationCallOrder[0]);
  });

  it('a failing write is logged and not thrown; save is not asked', async () => {
    const { rec, state, store } = await setup();
    await rec.loadRecord();
    const failure = new Error('disk full');
    store.set.mockRejectedValue(failure);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(rec.saveRecord(rec.freshRecord())).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledWith('save failed', failure);
    expect(store.save).not.toHaveBeenCalled();
  });
});

describe('save delay', () => {
  async function loaded() {
    const ctx = await setup();
    ctx.state.setRecord(await ctx.rec.loadRecord());
    return ctx;
  }

  it('ten changes within 300 ms give one write of the latest state', async () => {
    const { rec, state, store } = await loaded();
    for (let i = 0; i < 10; i++) {
      if (i > 0) await vi.advanceTimersByTimeAsync(25);
      state.record.settings.forms.nick.words += 'a';
      rec.scheduleSave(state.record);
    }
    await vi.advanceTimersByTimeAsync(299);
    expect(store.set).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(store.set).toHaveBeenCalledOnce();
    expect(store.save).toHaveBeenCalledOnce();
    expect(store.data.get('data').settings.forms.nick.words).toBe('aaaaaaaaaa');
    await vi.advanceTimersByTimeAsync(1000);
    expect(store.set).toHaveBeenCalledOnce();
  });

  it('writes the live record as it stands when the timer fires', async () => {
    const { rec, state, store } = await loaded();
    rec.scheduleSave();
    state.record.settings.theme = 'dark';
    await vi.advanceTimersByTimeAsync(300);
    expect(store.data.get('data').settings.theme).toBe('dark');
  });

  it('a newer call replaces the pending record', async () => {
    const { rec, state, store } = await loaded();
    const older = rec.freshRecord();
    const newer = { ...rec.freshRecord(), history: [entry('n', 1)] };
    rec.scheduleSave(older);
    rec.scheduleSave(newer);
    await vi.advanceTimersByTimeAsync(300);
    expect(store.set).toHaveBeenCalledOnce();
    expect(store.set).toHaveBeenCalledWith('data', newer);
  });

  it('a flush writes at once and leaves nothing pending', async () => {
    const { rec, state, store } = await loaded();
    rec.scheduleSave();
    await vi.advanceTimersByTimeAsync(100);
    rec.flushSave();
    expect(store.set).toHaveBeenCalledOnce();
    await vi.advanceTimersByTimeAsync(1000);
    rec.flushSave();
    expect(store.set).toHaveBeenCalledOnce();
  });

  it('a flush with nothing pending writes nothing', async () => {
    const { rec, state, store } = await loaded();
    rec.flushSave();
    await vi.advanceTimersByTimeAsync(1000);
    expect(store.set).not.toHaveBeenCalled();
  });
});

describe('mergeImport', () => {
  async function withLive(live, { language = 'en-GB' } = {}) {
    const ctx = await setup({ language, stored: live });
    ctx.state.setRecord(await ctx.rec.loadRecord());
    ctx.messages.setLanguage(ctx.state.record.settings.lang);
    ctx.state.setShellHooks(ctx.hooks);
    return ctx;
  }

  it('adds only new ids and orders the merged history newest first', async () => {
    const { rec, state } = await withLive({ history: [entry('a', 300), entry('b', 100), entry('e', 50)] });
    rec.mergeImport({
      history: [entry('b', 100, { values: ['imported'] }), entry('c', 200), entry('d', 20), entry('f', 50), entry('c', 10)],
    });
    expect(state.record.history.map((e) => e.id)).toEqual(['a', 'c', 'b', 'e', 'f', 'd']);
    expect(state.record.history[2].values).toEqual(['v-b']);
  });

  it('cuts the merged history to the imported limit, without a floor of 10', async () => {
    const live = Array.from({ length: 6 }, (_, i) => entry(`l${i}`, 100 - i));
    const { rec, state } = await withLive({ settings: { historyLimit: 500 }, history: live });
    rec.mergeImport({ settings: { historyLimit: 3 }, history: [entry('new', 1000)] });
    expect(state.record.history.map((e) => e.id)).toEqual(['new', 'l0', 'l1']);
    expect(state.record.settings.historyLimit).toBe(3);
  });

  it.each([['lots'], [{}], [null], [''], [-4], [true]])(
    'an imported historyLimit of %j neither fails nor empties the history', async (limit) => {
      const live = Array.from({ length: 12 }, (_, i) => entry(`l${i}`, 100 - i));
      const { rec, state, hooks } = await withLive({ history: live });
      rec.mergeImport({ settings: { historyLimit: limit }, history: [entry('new', 1000)] });
      expect(state.record.history).toHaveLength(13);
      expect(state.record.settings.historyLimit).toEqual(limit);
      expect(hooks.toast).toHaveBeenCalledWith('Restored');
    });

  it('merges the watch list by id, the later change winning', async () => {
    const { rec, state } = await withLive({
      watch: [{ id: 'w1', title: 'One', added: 1, upd: 10 }, { id: 'w2', title: 'Two', added: 1, upd: 10 }],
    });
    rec.mergeImport({
      watch: [
        { id: 'w3', title: 'Three', added: 5, upd: 5 },
        { id: 'w2', title: 'Two, changed', added: 1, upd: 20 },
        { id: 'w1', title: 'One, older', added: 1, upd: 5 },
        { id: 'w4', title: 'Four', added: 6, upd: 6 },
      ],
    });
    expect(state.record.watch.map((w) => w.title)).toEqual(['One', 'Two, changed', 'Three', 'Four']);
  });

  it('takes preferences, forms, counters and view from the file and switches language and theme', async () => {
    const { rec, state, messages, hooks, store } = await withLive({ settings: { lang: 'en', theme: 'light', tab: 'nick' } });
    rec.mergeImport({
      settings: {
        lang: 'uk', theme: 'dark', tab: 'qr', lastBackup: 1234,
        forms: { qr: { text: 'hello' } }, stats: { gens: { qr: 2 }, items: { qr: 2 }, since: 99 },
      },
    });
    expect(state.record.settings).toMatchObject({
      lang: 'uk', theme: 'dark', tab: 'qr', lastBackup: 1234, stats: { gens: { qr: 2 }, items: { qr: 2 }, since: 99 },
    });
    expect(state.record.settings.forms.qr.text).toBe('hello');
    expect(messages.msg('tab_nick')).toBe('Нікнейми');
    expect(hooks.applyTheme).toHaveBeenCalledOnce();
    expect(hooks.render).toHaveBeenCalledOnce();
    expect(hooks.toast).toHaveBeenCalledWith('Відновлено');
    expect(hooks.applyTheme.mock.invocationCallOrder[0]).toBeLessThan(hooks.render.mock.invocationCallOrder[0]);
    await vi.advanceTimersByTimeAsync(300);
    expect(store.data.get('data').settings.tab).toBe('qr');
  });

  it.each([[42], [[1, 2]], [null]])('a value that is no object (%j) resets preferences but keeps history and watch', async (value) => {
    const { rec, state, hooks } = await withLive({
      settings: { lang: 'ru', theme: 'dark', historyLimit: 50, forms: { nick: { words: 'sky' } } },
      history: [entry('a', 2), entry('b', 1)],
      watch: [{ id: 'w', title: 'Kept', added: 1, upd: 1 }],
    }, { language: 'pl-PL' });
    rec.mergeImport(value);
    expect(state.record.settings).toMatchObject({ lang: 'en', theme: 'auto', historyLimit: 500, tab: 'nick' });
    expect(state.record.settings.forms).toEqual(rec.defaultForms());
    expect(state.record.history.map((e) => e.id)).toEqual(['a', 'b']);
    expect(state.record.watch.map((w) => w.id)).toEqual(['w']);
    expect(hooks.toast).toHaveBeenCalledWith('Restored');
  });

  it('works before the shell has registered its hooks', async () => {
    const { rec, state } = await setup();
    expect(() => rec.mergeImport({ settings: { lang: 'ru' } })).not.toThrow();
    expect(state.record.settings.lang).toBe('ru');
  });
});

describe('limitHistory', () => {
  const list = Array.from({ length: 20 }, (_, i) => entry(`e${i}`, 20 - i));
  it.each([
    [5, 0, 5], [5, 10, 10], [0, 0, 0], [12.7, 0, 12], ['7', 0, 7], [500, 10, 20],
    [Number.POSITIVE_INFINITY, 0, 20], [Number.NaN, 10, 20], ['abc', 10, 20], [{}, 10, 20], [null, 10, 20], [-3, 10, 20],
  ])('limit %j with floor %j keeps %j entries', (limit, floor, kept) => {
    const out = limitHistory(list, limit, floor);
    expect(out).toEqual(list.slice(0, kept));
  });
});

describe('export and import', () => {
  it('names the file by the UTC date, also just after local midnight east of Greenwich', async () => {
    const { rec, state, dialog, fs, hooks } = await setup();
    state.setShellHooks(hooks);
    const zone = process.env.TZ;
    process.env.TZ = 'Asia/Tokyo';
    try {
      vi.setSystemTime(new Date('2026-01-31T16:30:00Z'));
      expect(new Date().getDate()).toBe(1); // 01:30 on 1 February in Tokyo
      vi.mocked(dialog.save).mockResolvedValue('/home/u/Documents/backup.json');
      await rec.exportRecord();
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
    expect(dialog.save).toHaveBeenCalledWith({
      defaultPath: 'qim-generator-2026-01-31.json',
      filters: [{ name: 'JSON', extensions: ['json'] }],
    });
    expect(fs.writeTextFile).toHaveBeenCalledWith('/home/u/Documents/backup.json', JSON.stringify(state.record, null, 2));
    expect(hooks.toast).toHaveBeenCalledWith('Saved');
  });

  it.each([
    [new Date('2026-12-31T23:59:59Z'), 'qim-generator-2026-12-31.json'],
    [new Date('2027-01-01T00:00:00Z'), 'qim-generator-2027-01-01.json'],
    [new Date('2026-03-05T10:00:00+09:00'), 'qim-generator-2026-03-05.json'],
  ])('exportFileName(%s) is %s', async (date, name) => {
    const { rec, state } = await setup();
    expect(rec.exportFileName(date)).toBe(name);
  });

  it('a cancelled export writes nothing and shows nothing', async () => {
    const { rec, state, dialog, fs, hooks } = await setup();
    state.setShellHooks(hooks);
    vi.mocked(dialog.save).mockResolvedValue(null);
    await rec.exportRecord();
    expect(fs.writeTextFile).not.toHaveBeenCalled();
    expect(hooks.toast).not.toHaveBeenCalled();
  });

  it('a failed write reaches the caller without the saved toast', async () => {
    const { rec, state, dialog, fs, hooks } = await setup();
    state.setShellHooks(hooks);
    vi.mocked(dialog.save).mockResolvedValue('/x.json');
    vi.mocked(fs.writeTextFile).mockRejectedValue(new Error('forbidden path'));
    await expect(rec.exportRecord()).rejects.toThrow('forbidden path');
    expect(hooks.toast).not.toHaveBeenCalled();
  });

  it('imports a picked file and merges it', async () => {
    const { rec, state, dialog, fs, hooks } = await setup();
    state.setShellHooks(hooks);
    vi.mocked(dialog.open).mockResolvedValue('/home/u/Documents/qim.json');
    vi.mocked(fs.readTextFile).mockResolvedValue(JSON.stringify({ settings: { tab: 'rand' }, history: [entry('x', 5)] }));
    await rec.importRecord();
    expect(dialog.open).toHaveBeenCalledWith({ multiple: false, filters: [{ name: 'JSON', extensions: ['json'] }] });
    expect(fs.readTextFile).toHaveBeenCalledWith('/home/u/Documents/qim.json');
    expect(state.record.settings.tab).toBe('rand');
    expect(state.record.history.map((e) => e.id)).toEqual(['x']);
    expect(hooks.toast).toHaveBeenCalledWith('Restored');
  });

  it('a cancelled import changes nothing', async () => {
    const { rec, state, dialog, fs, hooks } = await setup();
    state.setShellHooks(hooks);
    const before = state.record;
    vi.mocked(dialog.open).mockResolvedValue(null);
    await rec.importRecord();
    expect(fs.readTextFile).not.toHaveBeenCalled();
    expect(state.record).toBe(before);
    expect(hooks.render).not.toHaveBeenCalled();
  });

  it.each([['{"settings": '], ['not json at all'], ['']])('a file that is not JSON (%j) fails and leaves the record', async (text) => {
    const { rec, state, dialog, fs, hooks } = await setup();
    state.setShellHooks(hooks);
    const before = state.record;
    const snapshot = JSON.stringify(before);
    vi.mocked(dialog.open).mockResolvedValue('/broken.json');
    vi.mocked(fs.readTextFile).mockResolvedValue(text);
    await expect(rec.importRecord()).rejects.toThrow(SyntaxError);
    expect(state.record).toBe(before);
    expect(JSON.stringify(state.record)).toBe(snapshot);
    expect(hooks.toast).not.toHaveBeenCalled();
  });
});

// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { setLanguage } from '../src/messages.js';
import { render } from '../src/shell.js';
import { record, results } from '../src/state.js';
import { ExclusionMemory, exclusionMemory, nickNote } from '../src/views/nick.js';
import { setUpView, tearDownView } from './view-setup.js';

// A core whose nickname functions answer numbered values and remember every request.
function fakeCore() {
  let next = 1;
  const take = (n) => Array.from({ length: n }, () => `Nick${next++}`);
  const core = {
    sent: [],
    gen_nicknames: vi.fn((json) => {
      const request = JSON.parse(json);
      core.sent.push({ fn: 'gen_nicknames', json, request });
      return JSON.stringify(take(request.count).map((value) => ({ value, group: 'name' })));
    }),
    gen_random_nicks: vi.fn((json) => {
      const request = JSON.parse(json);
      core.sent.push({ fn: 'gen_random_nicks', json, request });
      return JSON.stringify(take(request.count));
    }),
    nato_spell: vi.fn(() => '[]'),
    read_as_cyrillic: vi.fn((v) => v),
  };
  return core;
}

let core;

beforeEach(() => {
  Object.assign(exclusionMemory, new ExclusionMemory());
  core = fakeCore();
  setUpView('nick', core);
  render();
});

afterEach(tearDownView);

const form = () => record.settings.forms.nick;
const main = () => document.querySelector('main');
const generate = () => main().querySelector('.primary').click();
const lastSent = () => core.sent.at(-1);
const fieldOf = (label) => [...main().querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const type = (input, text) => {
  input.value = text;
  input.dispatchEvent(new Event('input'));
};
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const fieldLabels = () => [...main().querySelectorAll('.form .field-label, .form .check')].map((n) => n.textContent);

describe('Nicknames form', () => {
  it('shows the words-mode fields in order, and a mode change replaces form and lead at once', () => {
    expect(main().querySelector('.lead').textContent).toMatch(/^List your words/);
    expect(fieldLabels()).toEqual([
      'Nickname type', 'Words: name, surname, then any words', 'How many', 'For e-mail (lower case, dots)', 'Add numbers',
      'L33t letters (e→3, a→4)', 'Mix in English words', 'Hide rude words',
    ]);
    choose(fieldOf('Nickname type'), 'hacker');
    expect(form().mode).toBe('hacker');
    expect(fieldLabels()).toEqual(['Nickname type', 'How many', 'Hide rude words']);
    expect(main().querySelectorAll('.lead')).toHaveLength(1);
    expect(main().querySelector('.lead').textContent).toMatch(/^Like Classic, but letters become digits/);
    expect(main().children[1]).toBe(main().querySelector('.lead'));
    expect(main().children[2].className).toBe('form');
  });

  it('typing in the words box stores the text without rebuilding the form', () => {
    const words = fieldOf('Words: name, surname, then any words');
    const formNode = main().querySelector('.form');
    type(words, 'Ann Lee, sky');
    expect(form().words).toBe('Ann Lee, sky');
    expect(main().querySelector('.form')).toBe(formNode);
    expect(fieldOf('Words: name, surname, then any words')).toBe(words);
  });
});

describe('Nicknames requests', () => {
  it('words mode sends the whole form, the untrimmed words as the one element of parts, and exclude', () => {
    form().words = ' Іван Петренко, sky ';
    form().leet = true;
    generate();
    expect(lastSent().fn).toBe('gen_nicknames');
    expect(lastSent().request).toEqual({
      mode: 'words', words: ' Іван Петренко, sky ', count: 24, digits: false, leet: true, email: false,
      mix_words: true, filter: true, parts: [' Іван Петренко, sky '], exclude: [],
    });
  });

  it('an empty words box still sends the request, with parts holding one empty text', () => {
    generate();
    expect(lastSent().request.parts).toEqual(['']);
  });

  it('a random mode sends exactly style, count, filter and exclude, and draws the answer under the mode', () => {
    Object.assign(form(), { mode: 'meme', words: 'Ann', count: 3, filter: false });
    render();
    generate();
    expect(lastSent().fn).toBe('gen_random_nicks');
    expect(lastSent().json).toBe('{"style":"meme","count":3,"filter":false,"exclude":[]}');
    expect([...main().querySelectorAll('.group-title')].map((h) => h.textContent)).toEqual(['Meme · 3']);
    expect(results.get('nick')).toEqual([
      { value: 'Nick1', group: 'meme' }, { value: 'Nick2', group: 'meme' }, { value: 'Nick3', group: 'meme' },
    ]);
  });
});

describe('exclusion memory', () => {
  it('the same words pressed twice send the first answer in exclude', () => {
    form().words = 'Ann Lee';
    form().count = 3;
    generate();
    generate();
    expect(core.sent.map((s) => s.request.exclude)).toEqual([[], ['Nick1', 'Nick2', 'Nick3']]);
  });

  it('after 500 values for the same words, exclude holds values 101 to 500', () => {
    form().words = 'Ann Lee';
    form().count = 100;
    for (let i = 0; i < 6; i++) generate();
    const exclude = lastSent().request.exclude;
    expect(exclude).toHaveLength(400);
    expect(exclude[0]).toBe('Nick101');
    expect(exclude.at(-1)).toBe('Nick500');
    expect(exclusionMemory.values).toHaveLength(600); // the list itself is never cut
  });

  it('a changed character empties it at the next Generate; a change and a change back keeps it', () => {
    const words = fieldOf('Words: name, surname, then any words');
    type(words, 'Ann Lee');
    form().count = 2;
    generate();
    type(words, 'Ann Le');
    type(words, 'Ann Lee');
    generate();
    expect(lastSent().request.exclude).toEqual(['Nick1', 'Nick2']);
    type(words, 'Ann Lee ');
    generate();
    expect(lastSent().request.exclude).toEqual([]);
  });

  it('switching between random modes, or to words mode, empties it', () => {
    form().count = 2;
    form().words = 'classic';
    const press = (mode) => {
      form().mode = mode;
      generate();
      return lastSent().request.exclude;
    };
    expect(press('classic')).toEqual([]);
    expect(press('classic')).toEqual(['Nick1', 'Nick2']);
    expect(press('meme')).toEqual([]);
    expect(press('classic')).toEqual([]);
    // "#classic" is the key of the random mode, so words that read "classic" are another key
    expect(press('words')).toEqual([]);
    expect(press('')).toEqual(['Nick9', 'Nick10']);
  });

  it('outlives a redraw of the page', () => {
    form().words = 'Ann';
    form().count = 1;
    generate();
    render();
    generate();
    expect(lastSent().request.exclude).toEqual(['Nick1']);
  });
});

describe('Nicknames results', () => {
  const answer = [
    { value: 'Lee', group: 'initials' }, { value: 'Annlee', group: 'blend' }, { value: 'Ann', group: 'name' },
    { value: 'Odd', group: 'mystery' }, { value: 'Leann', group: 'blend' },
  ];

  it('draws the groups in their order with counts, leaves unknown groups out, and copies all in answer order', async () => {
    core.gen_nicknames.mockReturnValueOnce(JSON.stringify(answer));
    generate();
    const area = main().querySelector('.result-area');
    expect([...area.querySelectorAll('.group-title')].map((h) => h.textContent))
      .toEqual(['From your name · 1', 'Blends · 2', 'Initials · 1']);
    expect([...area.querySelectorAll('.chip-value')].map((c) => c.textContent)).toEqual(['Ann', 'Annlee', 'Leann', 'Lee']);
    // the Google button only
    expect([...area.querySelectorAll('.chip')].every((c) => c.querySelectorAll('button').length === 1
      && c.querySelector('button').textContent === 'Google')).toBe(true);
    area.querySelector('.copy-all').click();
    await vi.runAllTimersAsync();
    expect(navigator.clipboard.writeText).toHaveBeenCalledWith('Lee\nAnnlee\nAnn\nOdd\nLeann');
  });

  it('a single item shows no Copy all; without results the help text shows', () => {
    expect(main().querySelector('.result-area').textContent).toMatch(/^Type your name, surname/);
    core.gen_nicknames.mockReturnValueOnce('[{"value":"Ann","group":"name"}]');
    generate();
    expect(main().querySelector('.copy-all')).toBeNull();
    expect(main().querySelectorAll('.chip')).toHaveLength(1);
  });

  it('come back when the view is drawn again', () => {
    core.gen_nicknames.mockReturnValueOnce(JSON.stringify(answer));
    generate();
    record.settings.tab = 'word';
    render();
    expect(main().querySelector('.chip')).toBeNull();
    record.settings.tab = 'nick';
    render();
    expect([...main().querySelectorAll('.chip-value')].map((c) => c.textContent)).toEqual(['Ann', 'Annlee', 'Leann', 'Lee']);
  });
});

describe('Nicknames bookkeeping', () => {
  it('counts the generation and its items, and writes one history entry with the note', () => {
    form().words = 'Ann Lee, sky';
    form().count = 4;
    generate();
    expect(record.settings.stats.gens.nick).toBe(1);
    expect(record.settings.stats.items.nick).toBe(4);
    expect(document.getElementById('tab-count').textContent).toBe('Generated here: 4');
    expect(record.history).toHaveLength(1);
    expect(record.history[0]).toMatchObject({
      type: 'nick', values: ['Nick1', 'Nick2', 'Nick3', 'Nick4'], note: 'Ann Lee, sky',
    });
  });

  it.each([
    ['words mode: the words text', { mode: 'words', words: ' Ann, sky ' }, 'en', ' Ann, sky '],
    ['empty mode is words mode', { mode: '', words: 'Ann' }, 'en', 'Ann'],
    ['random mode: the mode label', { mode: 'hacker', words: 'Ann' }, 'en', 'Hacker'],
    ['random mode in Ukrainian', { mode: 'classic', words: 'Ann' }, 'uk', 'Класичні'],
  ])('history note, %s', (_, fields, lang, note) => {
    setLanguage(lang);
    expect(nickNote({ ...form(), ...fields })).toBe(note);
  });

  it('an empty answer counts a generation of zero items, writes no history and draws nothing', () => {
    core.gen_nicknames.mockReturnValueOnce('[]');
    generate();
    expect(record.settings.stats.gens.nick).toBe(1);
    expect(record.settings.stats.items.nick).toBe(0);
    expect(record.history).toEqual([]);
    expect(main().querySelector('.result-area').childElementCount).toBe(0);
  });

  it('a failing core call stores, counts, records and draws nothing; the memory reset stays', () => {
    form().words = 'Ann';
    form().count = 1;
    generate();
    form().words = 'Bob';
    core.gen_nicknames.mockImplementationOnce(() => { throw new Error('trap'); });
    const before = main().querySelector('.result-area').innerHTML;
    expect(() => generate()).toThrow('trap'); // the handler ends there
    expect(results.get('nick')).toEqual([{ value: 'Nick1', group: 'name' }]);
    expect(record.settings.stats.gens.nick).toBe(1);
    expect(record.history).toHaveLength(1);
    expect(main().querySelector('.result-area').innerHTML).toBe(before);
    expect(exclusionMemory).toMatchObject({ key: 'Bob', values: [] });
  });
});

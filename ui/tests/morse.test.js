// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));

import { msg } from '../src/messages.js';
import { record } from '../src/state.js';
import { render } from '../src/shell.js';
import { playMorse, stopTone, tonePlaying, toneSchedule } from '../src/views/morse.js';
import { setUpView, tearDownView } from './view-setup.js';

// ---------------------------------------------------------------- a recording audio system

/** Audio contexts made by the page, each recording what it was told. */
let contexts;

class FakeParam {
  constructor(owner, name) {
    this.owner = owner;
    this.name = name;
    this.value = 1;
  }
  setValueAtTime(value, time) { this.owner.calls.push([this.name, 'setValueAtTime', value, time]); }
  linearRampToValueAtTime(value, time) { this.owner.calls.push([this.name, 'linearRampToValueAtTime', value, time]); }
}

class FakeAudioContext {
  constructor() {
    this.currentTime = 3;
    this.state = 'running';
    this.destination = { node: 'destination' };
    this.calls = [];
    this.closed = 0;
    contexts.push(this);
  }
  createOscillator() {
    const ctx = this;
    const osc = new EventTarget();
    Object.assign(osc, {
      type: 'square', frequency: new FakeParam(ctx, 'frequency'),
      connect: (to) => ctx.calls.push(['osc', 'connect', to === ctx.gainNode ? 'gain' : to]),
      start: (...args) => ctx.calls.push(['osc', 'start', ...args]),
      stop: (time) => ctx.calls.push(['osc', 'stop', time]),
    });
    this.oscillator = osc;
    return osc;
  }
  createGain() {
    const ctx = this;
    this.gainNode = {
      gain: new FakeParam(ctx, 'gain'),
      connect: (to) => ctx.calls.push(['gain', 'connect', to === ctx.destination ? 'destination' : to]),
    };
    return this.gainNode;
  }
  close() {
    this.closed += 1;
    this.state = 'closed';
    return Promise.resolve();
  }
  /** The oscillator's end event, as the audio system sends it. */
  end() {
    this.oscillator.dispatchEvent(new Event('ended'));
  }
}

const gainSteps = (ctx) => ctx.calls.filter(([node, method]) => node === 'gain' && method !== 'connect')
  .map(([, method, value, time]) => [method, value, time]);

// ---------------------------------------------------------------- schedule

/** The sounding intervals of a schedule, in units after the start. */
function elements(schedule, start) {
  const on = [];
  for (let i = 0; i < schedule.gains.length; i += 4) {
    on.push([(schedule.gains[i][2] - start) / schedule.unit, (schedule.gains[i + 3][2] - start) / schedule.unit]);
  }
  return on.map(([a, b]) => [Math.round(a * 1e6) / 1e6, Math.round(b * 1e6) / 1e6]);
}

describe('tone schedule', () => {
  it('SOS at 15 words per minute: 80 ms units, last dot ends 2.16 s after the lead, the tone stops at 2.82 s', () => {
    const schedule = toneSchedule('... --- ...', 15, 0.1);
    expect(schedule.unit).toBeCloseTo(0.08, 12);
    expect(schedule.gains).toHaveLength(9 * 4);
    expect(elements(schedule, 0.1)).toEqual([
      [0, 1], [2, 3], [4, 5], [8, 11], [12, 15], [16, 19], [22, 23], [24, 25], [26, 27],
    ]);
    expect(schedule.gains.at(-1)[2]).toBeCloseTo(0.1 + 2.16, 9);
    expect(schedule.stopAt).toBeCloseTo(2.82, 9);
  });

  it('each element is set to 0, ramps to 0.5 within 5 ms, holds, and ramps to 0 at its end', () => {
    const { gains } = toneSchedule('-', 12, 10);
    expect(gains.map(([m, v, t]) => [m, v, Math.round(t * 1e6) / 1e6])).toEqual([
      ['setValueAtTime', 0, 10],
      ['linearRampToValueAtTime', 0.5, 10.005],
      ['setValueAtTime', 0.5, 10.295],
      ['linearRampToValueAtTime', 0, 10.3],
    ]);
  });

  it.each([
    // [code, sounding intervals in units, stop in units]
    ['.- / -...', [[0, 1], [2, 5], [12, 15], [16, 17], [18, 19], [20, 21]], 28],
    ['./.', [[0, 1], [8, 9]], 16],
    ['  .  \t -  ', [[0, 1], [4, 7]], 14],
    ['. x.?', [[0, 1], [4, 5]], 12],
    ['', [], 6],
    ['//', [], 18],
  ])('word and letter gaps: %j', (code, on, stop) => {
    const schedule = toneSchedule(code, 20, 1);
    expect(elements(schedule, 1)).toEqual(on);
    expect((schedule.stopAt - 1) / schedule.unit).toBeCloseTo(stop, 9);
  });
});

// ---------------------------------------------------------------- player

describe('tone player', () => {
  beforeEach(() => {
    contexts = [];
    vi.stubGlobal('AudioContext', FakeAudioContext);
  });
  afterEach(() => {
    stopTone();
    vi.unstubAllGlobals();
  });

  it('hands the whole schedule to one sine oscillator through a gain stage that starts at 0', () => {
    playMorse('... --- ...', 15, 700, () => {});
    const [ctx] = contexts;
    expect(ctx.oscillator.type).toBe('sine');
    expect(ctx.oscillator.frequency.value).toBe(700);
    expect(ctx.gainNode.gain.value).toBe(0);
    expect(ctx.calls.filter(([, m]) => m === 'connect')).toEqual([['osc', 'connect', 'gain'], ['gain', 'connect', 'destination']]);
    const schedule = toneSchedule('... --- ...', 15, 3.1);
    expect(gainSteps(ctx)).toEqual(schedule.gains);
    expect(ctx.calls.filter(([node]) => node === 'osc').slice(-2)).toEqual([['osc', 'start'], ['osc', 'stop', schedule.stopAt]]);
    expect(schedule.stopAt - 3).toBeCloseTo(2.82, 9);
    expect(tonePlaying()).toBe(true);
  });

  it('the end action runs once for the current sound; a stopped or replaced sound reports nothing', () => {
    const first = vi.fn();
    const second = vi.fn();
    playMorse('.', 15, 600, first);
    playMorse('-', 15, 600, second);
    expect(contexts[0].closed).toBe(1);
    contexts[0].end();
    expect(first).not.toHaveBeenCalled();
    contexts[1].end();
    expect(second).toHaveBeenCalledTimes(1);
    expect(contexts[1].closed).toBe(1);
    expect(tonePlaying()).toBe(false);
    contexts[1].end();
    expect(second).toHaveBeenCalledTimes(1);

    const third = vi.fn();
    playMorse('.', 15, 600, third);
    stopTone();
    contexts[2].end();
    expect(third).not.toHaveBeenCalled();
  });

  it.each([
    ['no numbers', 'fast', null, 5, 300],
    ['out of range', 400, 99999, 40, 1200],
  ])('a stored speed and tone with %s are brought into the fields\' ranges', (_, wpm, tone, unitsWpm, hz) => {
    playMorse('.', wpm, tone, () => {});
    expect(contexts[0].oscillator.frequency.value).toBe(hz);
    expect(gainSteps(contexts[0]).at(-1)[2]).toBeCloseTo(3.1 + 1.2 / unitsWpm, 9);
  });

  it('a failing audio system leaves no sound behind', () => {
    vi.stubGlobal('AudioContext', class extends FakeAudioContext {
      createGain() { throw new Error('no audio'); }
    });
    expect(() => playMorse('.', 15, 600, () => {})).toThrow('no audio');
    expect(tonePlaying()).toBe(false);
    expect(contexts[0].closed).toBe(1);
  });
});

// ---------------------------------------------------------------- view

describe('Morse view', () => {
  let core;
  beforeEach(() => {
    contexts = [];
    core = {
      looks_like_morse: vi.fn((text) => /^[.\-/\s]+$/.test(text)),
      morse_encode: vi.fn((text) => JSON.stringify(text.trim() === 'SOS'
        ? { output: '... --- ...', unknown: [], alphabet: 'latin' }
        : { output: '', unknown: ['€'], alphabet: 'latin' })),
      morse_decode: vi.fn(() => '{"output":"SOS","unknown":[],"alphabet":"ru"}'),
    };
    setUpView('morse', core);
    vi.stubGlobal('AudioContext', FakeAudioContext);
    render();
  });
  afterEach(() => {
    stopTone();
    tearDownView();
  });

  const main = () => document.querySelector('main');
  const area = () => main().querySelector('textarea');
  const type = (text) => {
    area().value = text;
    area().dispatchEvent(new Event('input'));
  };
  const out = () => main().querySelector('.morse-area');
  const button = (label) => [...main().querySelectorAll('button')].find((b) => b.textContent.endsWith(label));
  const choose = (label, value) => {
    const select = [...main().querySelectorAll('.field')].find((f) => f.firstChild.textContent === label).lastElementChild;
    select.value = value;
    select.dispatchEvent(new Event('change'));
  };

  it('lists its elements in order', () => {
    expect([...main().children].slice(1).map((n) => `${n.tagName.toLowerCase()}.${n.className}`)).toEqual([
      'p.lead', 'textarea.mono-big', 'div.form', 'div.morse-area', 'div.row', 'p.muted small',
    ]);
    expect(String(area().rows)).toBe('4');
    expect([...main().querySelectorAll('.row button')].map((b) => b.textContent)).toEqual(['Copy', '▶ Play', 'Save to history', '⇅ Use result as input']);
    expect(out().textContent).toBe(msg('morseHelp'));
  });

  it('encodes text and decodes what looks like Morse, on every key, in auto mode', () => {
    type('SOS');
    // nothing unrecognised: the encoding line and the output, and nothing after them
    expect([...out().childNodes].map((node) => node.nodeName)).toEqual(['P', 'DIV']);
    expect(out().children[0].textContent).toBe('Encoding (Latin (international))');
    expect(out().querySelector('.morse-out').className).toBe('morse-out code');
    expect(out().querySelector('.morse-out').textContent).toBe('... --- ...');
    type('... --- ...');
    expect(core.morse_decode).toHaveBeenLastCalledWith('... --- ...', 'latin');
    expect(out().children[0].textContent).toBe('Decoding');
    expect(out().querySelector('.morse-out').className).toBe('morse-out');
    expect(record.settings.forms.morse.text).toBe('... --- ...');
  });

  it('the encoding line names the answer\'s alphabet; unknown items and an empty output show', () => {
    choose('Mode', 'encode');
    type('€');
    expect(out().querySelector('.morse-out').textContent).toBe('—');
    expect(out().querySelector('.bad.small').textContent).toBe('Not recognised: €');
    choose('Mode', 'decode');
    choose('Letters when decoding', 'uk');
    type('SOS');
    expect(core.morse_decode).toHaveBeenLastCalledWith('SOS', 'uk');
  });

  it('swap, copy and history need an output', () => {
    type('   ');
    expect(out().textContent).toBe(msg('morseHelp'));
    button('Use result as input').click();
    button('Save to history').click();
    button('Copy').click();
    expect(record.history).toEqual([]);
    expect(navigator.clipboard.writeText).not.toHaveBeenCalled();
    type(' SOS ');
    button('Save to history').click();
    expect(record.history[0]).toMatchObject({ type: 'morse', values: ['SOS', '... --- ...'] });
    expect(record.history[0]).not.toHaveProperty('note');
    button('Use result as input').click();
    expect(area().value).toBe('... --- ...');
    expect(record.settings.forms.morse.text).toBe('... --- ...');
    expect(out().children[0].textContent).toBe('Decoding');
  });

  it('Play sounds the output when encoding and the typed code when decoding; a second press stops', () => {
    type('SOS');
    button('Play').click();
    expect(button('Stop').textContent).toBe('■ Stop');
    expect(gainSteps(contexts[0])).toHaveLength(36);
    button('Stop').click();
    expect(contexts[0].closed).toBe(1);
    expect(button('Play').textContent).toBe('▶ Play');
    type('.-');
    button('Play').click();
    expect(gainSteps(contexts[1])).toHaveLength(8);
    contexts[1].end();
    expect(button('Play').textContent).toBe('▶ Play');
    expect(tonePlaying()).toBe(false);
  });

  it('a redraw of the page stops the sound and draws Play', () => {
    type('SOS');
    button('Play').click();
    render();
    expect(contexts[0].closed).toBe(1);
    expect(tonePlaying()).toBe(false);
    expect(button('Play').textContent).toBe('▶ Play');
  });
});

// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../src/host/store.js', () => ({ load: vi.fn() }));
vi.mock('../src/host/opener.js', () => ({ openUrl: vi.fn(async () => {}) }));
vi.mock('../src/host/dialog.js', () => ({ save: vi.fn(async () => null), open: vi.fn() }));
vi.mock('../src/host/fs.js', () => ({ writeFile: vi.fn(async () => {}), writeTextFile: vi.fn(), readTextFile: vi.fn() }));

import { save as dialogSave } from '../src/host/dialog.js';
import { writeFile } from '../src/host/fs.js';
import { record } from '../src/state.js';
import { render } from '../src/shell.js';
import {
  getWifiPassword, qrFileName, qrPayload, qrPng, qrSvg, safeColour, saveImage, setWifiPassword,
} from '../src/views/qr.js';
import { setUpView, tearDownView } from './view-setup.js';

// A version-1-sized stand-in answer: two dark runs in the first row.
const MATRIX = { size: 21, rows: ['111000000000000000011', ...Array(20).fill('0'.repeat(21))], error: null };
const TOO_LONG = '{"size":0,"rows":[],"error":"too_long"}';

let core;

beforeEach(() => {
  core = {
    qr_matrix: vi.fn(() => JSON.stringify(MATRIX)),
    qr_wifi: vi.fn((ssid) => `WIFI:S:${ssid};;`),
    qr_vcard: vi.fn(() => 'BEGIN:VCARD\nEND:VCARD'),
  };
  setUpView('qr', core);
  setWifiPassword('');
  dialogSave.mockReset().mockResolvedValue(null);
  writeFile.mockReset().mockResolvedValue(undefined);
  render();
});

afterEach(tearDownView);

const form = () => record.settings.forms.qr;
const main = () => document.querySelector('main');
const out = () => main().querySelector('.qr-out');
const fieldOf = (label) => [...main().querySelectorAll('.field')]
  .find((f) => f.firstChild.textContent === label)?.lastElementChild;
const choose = (select, value) => {
  select.value = value;
  select.dispatchEvent(new Event('change'));
};
const type = (input, value) => {
  input.value = value;
  input.dispatchEvent(new Event('input'));
};
const toasts = () => [...document.querySelectorAll('.toast')].map((t) => t.textContent);
const button = (label) => [...main().querySelectorAll('button')].find((b) => b.textContent === label);
const settle = async () => {
  for (let i = 0; i < 10; i++) await Promise.resolve();
};

describe('QR pure pieces', () => {
  it('names files by the UTC time of the press', () => {
    expect(qrFileName('png', new Date(Date.UTC(2026, 0, 31, 14, 5, 9)))).toBe('qr-2026-01-31-14-05-09.png');
    // Just after midnight in a zone east of UTC is still the previous day in UTC.
    expect(qrFileName('svg', new Date('2026-02-01T00:30:07+02:00'))).toBe('qr-2026-01-31-22-30-07.svg');
  });

  it('writes the SVG of a tiny matrix: background, one path of the dark runs, the quiet zone', () => {
    const svg = qrSvg({ size: 3, rows: ['111', '010', '101'] }, '#112233', '#fafafa');
    expect(svg).toBe('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 11 11" shape-rendering="crispEdges">'
      + '<rect width="11" height="11" fill="#fafafa"/>'
      + '<path d="M4 4h3v1h-3zM5 5h1v1h-1zM4 6h1v1h-1zM6 6h1v1h-1z" fill="#112233"/></svg>');
    // A version-1 matrix gives a view box 29 units square.
    expect(qrSvg(MATRIX, '#000000', '#ffffff')).toContain('viewBox="0 0 29 29"');
  });

  it('keeps colours that are not #rrggbb out of the mark-up', () => {
    const hostile = '"/><script>alert(1)</script><rect fill="';
    const svg = qrSvg({ size: 1, rows: ['1'] }, hostile, 'red');
    expect(svg).not.toContain('script');
    expect(svg).toContain('fill="#ffffff"');
    expect(svg).toContain('fill="#000000"');
    expect([['#A0b1C2', '#A0b1C2'], ['#abc', '#000000'], [42, '#000000'], [null, '#000000'], ['#0000001', '#000000']]
      .map(([value]) => safeColour(value, '#000000'))).toEqual(['#A0b1C2', '#000000', '#000000', '#000000', '#000000']);
  });

  it('fails with "png" when the web view cannot encode the image', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    await expect(qrPng(MATRIX, '#000000', '#ffffff')).rejects.toThrow(/^png$/);
  });
});

describe('QR payload', () => {
  it.each([
    ['blank SSID with a password', { ssid: '  \t', sec: 'WPA' }, 'secret', '', null],
    ['SSID trimmed, password untrimmed', { ssid: '  Home ', sec: 'WPA', hidden: true }, ' pw ', 'WIFI:S:Home;;', ['Home', ' pw ', 'WPA', 1]],
    ['open network still passes the password', { ssid: 'Cafe', sec: 'nopass', hidden: false }, 'kept', 'WIFI:S:Cafe;;', ['Cafe', 'kept', 'nopass', 0]],
  ])('Wi-Fi: %s', (_, fields, password, payload, call) => {
    setWifiPassword(password);
    expect(qrPayload({ ...form(), kind: 'wifi', ...fields })).toBe(payload);
    if (call) expect(core.qr_wifi).toHaveBeenCalledWith(...call);
    else expect(core.qr_wifi).not.toHaveBeenCalled();
  });

  it('contact: five blank fields call nothing; one field is enough, and all five go as typed', () => {
    const blank = { kind: 'contact', name: ' ', phone: '', email: '\n', org: '', url: '  ' };
    expect(qrPayload(blank)).toBe('');
    expect(core.qr_vcard).not.toHaveBeenCalled();
    expect(qrPayload({ ...blank, org: ' Acme ' })).toBe('BEGIN:VCARD\nEND:VCARD');
    expect(core.qr_vcard).toHaveBeenCalledWith(' ', '', '\n', ' Acme ', '  ');
  });

  it('text: blank gives nothing, anything else goes untrimmed', () => {
    expect(qrPayload({ kind: 'text', text: ' \n ' })).toBe('');
    expect(qrPayload({ kind: 'text', text: ' hi ' })).toBe(' hi ');
    expect(qrPayload({ kind: 'other', text: 'x' })).toBe('x');
  });
});

describe('QR view', () => {
  it('draws its elements in order and the empty message for an empty form', () => {
    const top = [...main().children].slice(1); // after the title row
    expect(top.map((n) => n.className)).toEqual(['lead', 'form', 'kind-area', 'form', 'qr-out', 'row']);
    expect(out().textContent).toBe('Fill in the fields above — the code appears here.');
    expect([...main().querySelectorAll('.row button')].map((b) => [b.textContent, b.className]))
      .toEqual([['Save PNG', 'primary'], ['Copy image', 'ghost copy-image'], ['SVG', 'ghost save-svg']]);
    expect(fieldOf('Link or text').placeholder).toBe('https://qimsoft.io');
  });

  it('redraws 150 ms after the last edit, at once on a level or colour change', () => {
    const area = fieldOf('Link or text');
    type(area, 'hello');
    vi.advanceTimersByTime(100);
    type(area, 'hello world');
    vi.advanceTimersByTime(149);
    expect(core.qr_matrix).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(core.qr_matrix).toHaveBeenCalledTimes(1);
    expect(core.qr_matrix).toHaveBeenLastCalledWith('hello world', 'M');
    expect(out().querySelector('.qr-box svg')).not.toBeNull();
    expect(out().querySelector('p').textContent).toBe('21×21 · 11 characters');
    expect(form().text).toBe('hello world');

    choose(fieldOf('Error correction'), 'H');
    expect(core.qr_matrix).toHaveBeenLastCalledWith('hello world', 'H');
    const colour = fieldOf('Colour');
    type(colour, '#ff0000');
    expect(form().fg).toBe('#ff0000');
    expect(out().querySelector('path').getAttribute('fill')).toBe('#ff0000');
    expect(core.qr_matrix).toHaveBeenCalledTimes(3);
  });

  it('shows the too-long message, and the buttons then do nothing', async () => {
    core.qr_matrix.mockReturnValue(TOO_LONG);
    form().text = 'x'.repeat(3000);
    render();
    expect(out().querySelector('.bad').textContent).toMatch(/^Too much text/);
    button('Save PNG').click();
    button('SVG').click();
    await settle();
    expect(dialogSave).not.toHaveBeenCalled();
    expect(record.settings.stats.gens.qr).toBeUndefined();
  });

  it('Wi-Fi: the password box follows the security and keeps its text in page memory only', () => {
    choose(fieldOf('Content'), 'wifi');
    expect([...main().querySelectorAll('.kind-area .field-label, .kind-area .check')].map((n) => n.textContent))
      .toEqual(['Network name (SSID)', 'Password', 'Security', 'Hidden network']);
    expect(main().querySelector('.kind-area p').textContent).toMatch(/^🔒 The Wi‑Fi password stays only/);
    const ssid = fieldOf('Network name (SSID)');
    type(ssid, 'Home');
    type(fieldOf('Password'), 'hunter2-secret');
    expect(fieldOf('Network name (SSID)')).toBe(ssid); // typing rebuilds nothing
    vi.advanceTimersByTime(150);
    expect(core.qr_wifi).toHaveBeenLastCalledWith('Home', 'hunter2-secret', 'WPA', 0);

    choose(fieldOf('Security'), 'nopass');
    expect(fieldOf('Password')).toBeUndefined();
    choose(fieldOf('Security'), 'WEP');
    expect(fieldOf('Password').value).toBe('hunter2-secret');
    // Leaving and reopening the view keeps it too.
    record.settings.tab = 'rand';
    render();
    record.settings.tab = 'qr';
    render();
    expect(fieldOf('Password').value).toBe('hunter2-secret');
    expect(getWifiPassword()).toBe('hunter2-secret');
    expect(JSON.stringify(record)).not.toContain('hunter2');
  });

  it('Save SVG: the dialog gets the file name and filter, the bytes go to the picked path', async () => {
    vi.setSystemTime(new Date(Date.UTC(2026, 0, 31, 14, 5, 9)));
    form().text = 'hello';
    render();
    dialogSave.mockResolvedValue('/home/u/Documents/code.svg');
    button('SVG').click();
    await settle();
    expect(dialogSave).toHaveBeenCalledWith({ defaultPath: 'qr-2026-01-31-14-05-09.svg', filters: [{ name: 'SVG', extensions: ['svg'] }] });
    expect(writeFile).toHaveBeenCalledTimes(1);
    const [path, bytes] = writeFile.mock.calls[0];
    expect(path).toBe('/home/u/Documents/code.svg');
    expect(new TextDecoder().decode(bytes)).toBe(qrSvg(MATRIX, '#000000', '#ffffff'));
    expect(toasts()).toEqual(['Saved']);
    expect(record.settings.stats.gens.qr).toBeUndefined(); // SVG is not counted
    expect(record.history).toEqual([]);
  });

  it('a cancelled dialog does nothing; a failed write shows its error', async () => {
    form().text = 'hello';
    render();
    button('SVG').click();
    await settle();
    expect(writeFile).not.toHaveBeenCalled();
    expect(toasts()).toEqual([]);

    dialogSave.mockResolvedValue('/home/u/nowhere/code.svg');
    writeFile.mockRejectedValue('No such file or directory: /home/u/nowhere/code.svg');
    button('SVG').click();
    await settle();
    expect(toasts()).toEqual(['No such file or directory: /home/u/nowhere/code.svg']);
  });

  it('Save PNG counts once the save has ended, also when the image fails', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    form().text = 'hello';
    render();
    button('Save PNG').click();
    expect(record.settings.stats.gens.qr).toBeUndefined();
    await settle();
    expect(toasts()).toEqual(['png']);
    expect(dialogSave).not.toHaveBeenCalled();
    expect(record.settings.stats).toMatchObject({ gens: { qr: 1 }, items: { qr: 1 } });
  });

  it('saveImage asks with the extension in capitals and reports a refused dialog', async () => {
    dialogSave.mockResolvedValue('/p/x.png');
    await expect(saveImage(new Uint8Array([1, 2]), 'qr-a.png', 'png')).resolves.toBe(true);
    expect(dialogSave).toHaveBeenLastCalledWith({ defaultPath: 'qr-a.png', filters: [{ name: 'PNG', extensions: ['png'] }] });
    expect(writeFile).toHaveBeenLastCalledWith('/p/x.png', new Uint8Array([1, 2]));
    dialogSave.mockRejectedValue('Command plugin:dialog|save not allowed by ACL');
    await expect(saveImage(new Uint8Array([1]), 'qr-a.png', 'png')).rejects.toBe('Command plugin:dialog|save not allowed by ACL');
  });

  it('Copy image hands the clipboard a PNG item, or says it cannot', async () => {
    form().text = 'hello';
    render();
    // No ClipboardItem here: the failure toast, never silence.
    button('Copy image').click();
    await settle();
    expect(toasts()).toEqual(['This browser can\'t copy images — use Save PNG']);

    const write = vi.fn(async () => {});
    vi.stubGlobal('ClipboardItem', class { constructor(items) { this.types = Object.keys(items); } });
    vi.stubGlobal('navigator', { clipboard: { write } });
    button('Copy image').click();
    await settle();
    expect(write.mock.calls[0][0][0].types).toEqual(['image/png']);
    expect(toasts()).toContain('Copied');
  });
});

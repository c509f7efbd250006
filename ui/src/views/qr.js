// The QR code view: a code drawn live for a link or text, a Wi-Fi network or
// a contact card, saved as PNG or SVG through the host, or copied as an image.

import { MAKER_SITE, buildForm, countGeneration, el, primaryButton, toast } from '../kit.js';
import { msg } from '../messages.js';
import { scheduleSave } from '../record.js';
import { core, record } from '../state.js';
import { save as saveDialog } from '../host/dialog.js';
import { writeFile } from '../host/fs.js';

/** Modules of background around the code, in both image formats. */
export const QUIET_ZONE = 4;
/** Pixels per module in the PNG. */
export const PNG_SCALE = 12;
const WAIT_MS = 150;
const DEFAULT_FG = '#000000';
const DEFAULT_BG = '#ffffff';
const SVG_NS = 'http://www.w3.org/2000/svg';

// The Wi-Fi password lives here only: never in the form record, the history
// or a file. It outlives a redraw of the view, not a reload of the page.
let wifiPassword = '';

/** The Wi-Fi password typed in this page's life. */
export function getWifiPassword() {
  return wifiPassword;
}

/** @param {string} text */
export function setWifiPassword(text) {
  wifiPassword = String(text ?? '');
}

const text = (value) => (value === undefined || value === null ? '' : String(value));
const blank = (value) => text(value).trim() === '';

/**
 * The text to encode for the form, or the empty text when there is nothing
 * to encode. Wi-Fi: the trimmed SSID with the password as typed; contact: the
 * five fields as typed when one is not blank; otherwise the text as typed.
 * @param {Record<string, any>} form
 * @returns {string}
 */
export function qrPayload(form) {
  if (form.kind === 'wifi') {
    const ssid = text(form.ssid).trim();
    if (ssid === '') return '';
    return core.qr_wifi(ssid, wifiPassword, text(form.sec), form.hidden ? 1 : 0);
  }
  if (form.kind === 'contact') {
    const fields = [form.name, form.phone, form.email, form.org, form.url];
    if (fields.every(blank)) return '';
    return core.qr_vcard(...fields.map(text));
  }
  return blank(form.text) ? '' : text(form.text);
}

/**
 * A colour as "#" and six hexadecimal digits, or `fallback` for anything
 * else (an imported record may hold any text there, and the colour goes into
 * mark-up).
 * @param {unknown} value
 * @param {string} fallback
 */
export function safeColour(value, fallback) {
  return typeof value === 'string' && /^#[0-9a-fA-F]{6}$/.test(value) ? value : fallback;
}

/**
 * The runs of dark modules of each row: [x, y, length] from the top, left to
 * right.
 * @param {{rows: string[]}} matrix
 * @returns {Array<[number, number, number]>}
 */
function darkRuns(matrix) {
  const runs = [];
  matrix.rows.forEach((row, y) => {
    for (let x = 0; x < row.length; x++) {
      if (row[x] !== '1') continue;
      let end = x;
      while (end < row.length && row[end] === '1') end++;
      runs.push([x, y, end - x]);
      x = end;
    }
  });
  return runs;
}

/**
 * The SVG text of a matrix: the background square and one path of the dark
 * runs, with the quiet zone.
 * @param {{size: number, rows: string[]}} matrix
 * @param {string} fg
 * @param {string} bg
 */
export function qrSvg(matrix, fg, bg) {
  const n = matrix.size + 2 * QUIET_ZONE;
  const path = darkRuns(matrix)
    .map(([x, y, r]) => `M${x + QUIET_ZONE} ${y + QUIET_ZONE}h${r}v1h-${r}z`)
    .join('');
  return `<svg xmlns="${SVG_NS}" viewBox="0 0 ${n} ${n}" shape-rendering="crispEdges">`
    + `<rect width="${n}" height="${n}" fill="${safeColour(bg, DEFAULT_BG)}"/>`
    + `<path d="${path}" fill="${safeColour(fg, DEFAULT_FG)}"/></svg>`;
}

/**
 * The PNG of a matrix, 12 pixels per module with the quiet zone, encoded by
 * the web view's canvas.
 * @param {{size: number, rows: string[]}} matrix
 * @param {string} fg
 * @param {string} bg
 * @returns {Promise<Blob>} rejects with the error "png" when it cannot be encoded
 */
export function qrPng(matrix, fg, bg) {
  return new Promise((resolve, reject) => {
    const side = (matrix.size + 2 * QUIET_ZONE) * PNG_SCALE;
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = side;
    let context = null;
    try {
      context = canvas.getContext('2d');
    } catch {
      context = null;
    }
    if (!context || typeof canvas.toBlob !== 'function') {
      reject(new Error('png'));
      return;
    }
    context.fillStyle = safeColour(bg, DEFAULT_BG);
    context.fillRect(0, 0, side, side);
    context.fillStyle = safeColour(fg, DEFAULT_FG);
    for (const [x, y, r] of darkRuns(matrix)) {
      context.fillRect((x + QUIET_ZONE) * PNG_SCALE, (y + QUIET_ZONE) * PNG_SCALE, r * PNG_SCALE, PNG_SCALE);
    }
    try {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('png'))), 'image/png');
    } catch {
      reject(new Error('png'));
    }
  });
}

/**
 * The image file name for a moment, in UTC: qr-YYYY-MM-DD-HH-MM-SS.ext.
 * @param {string} ext
 * @param {Date} [now]
 */
export function qrFileName(ext, now = new Date()) {
  return `qr-${now.toISOString().slice(0, 19).replace(/[:T]/g, '-')}.${ext}`;
}

/**
 * Asks for a path with the save dialog and writes the bytes there, then
 * shows `saved`. A cancelled dialog does nothing; errors of the dialog and
 * the write reject.
 * @param {Uint8Array} bytes
 * @param {string} fileName
 * @param {string} ext
 * @returns {Promise<boolean>} whether a file was written
 */
export async function saveImage(bytes, fileName, ext) {
  const path = await saveDialog({ defaultPath: fileName, filters: [{ name: ext.toUpperCase(), extensions: [ext] }] });
  if (typeof path !== 'string' || path === '') return false;
  await writeFile(path, bytes);
  toast(msg('saved'));
  return true;
}

const errorText = (err) => (err instanceof Error ? err.message : String(err));

// ---------------------------------------------------------------- forms

function kindFields(form) {
  if (form.kind === 'wifi') {
    return [
      { k: 'ssid', type: 'text', label: msg('wifiName'), ph: 'MyWiFi' },
      { k: 'sec', type: 'select', label: msg('wifiSec'), options: [['WPA', 'WPA/WPA2/WPA3'], ['WEP', 'WEP'], ['nopass', msg('sec_nopass')]] },
      { k: 'hidden', type: 'check', label: msg('wifiHidden') },
    ];
  }
  if (form.kind === 'contact') {
    return [
      { k: 'name', type: 'text', label: msg('ctName'), ph: 'Anna Kovalenko' },
      { k: 'phone', type: 'text', label: msg('ctPhone'), ph: '+380…' },
      { k: 'email', type: 'text', label: msg('ctEmail'), ph: 'anna@example.com' },
      { k: 'org', type: 'text', label: msg('ctOrg') },
      { k: 'url', type: 'text', label: msg('ctUrl'), ph: 'https://' },
    ];
  }
  return [{ k: 'text', type: 'textarea', label: msg('qrText'), ph: MAKER_SITE, wide: true }];
}

/** The password box: plain and visible, holding the page's Wi-Fi password only. */
function passwordField(onEdit) {
  const input = el('input', { type: 'text', value: wifiPassword, autocomplete: 'off', autocapitalize: 'off', class: 'wifi-pass' });
  input.spellcheck = false;
  input.addEventListener('input', () => {
    wifiPassword = input.value;
    onEdit();
  });
  return el('label', { class: 'field' }, el('span', { class: 'field-label', title: msg('wifiPass') }, msg('wifiPass')), input);
}

/**
 * The kind's form, and for Wi-Fi the note that the password is kept nowhere.
 * @param {Record<string, any>} form
 * @param {() => void} onEdit restarts the code wait
 * @param {() => void} rebuild rebuilds the kind area
 */
function kindArea(form, onEdit, rebuild) {
  if (form.kind !== 'wifi') return [buildForm(form, kindFields(form), onEdit)];
  const sec = form.sec;
  const node = buildForm(form, kindFields(form), () => {
    onEdit();
    if (form.sec !== sec) rebuild(); // shows or removes the password box
  });
  if (form.sec !== 'nopass') node.firstElementChild.after(passwordField(onEdit));
  return [node, el('p', { class: 'muted small' }, `🔒 ${msg('wifiNote')}`)];
}

function colourField(form, key, label, onChange) {
  const input = el('input', { type: 'color', value: safeColour(form[key], key === 'fg' ? DEFAULT_FG : DEFAULT_BG) });
  input.addEventListener('input', () => {
    form[key] = input.value;
    scheduleSave();
    onChange();
  });
  return el('label', { class: 'field' }, el('span', { class: 'field-label', title: label }, label), input);
}

// ---------------------------------------------------------------- view

/** @returns {Array<Node>} lead, kind form, kind area, look form, code area, buttons */
export function qrView() {
  const form = record.settings.forms.qr;
  /** @type {{size: number, rows: string[]} | null} */
  let current = null;
  let wait = null;
  const area = el('div', { class: 'qr-out' });

  const redraw = () => {
    clearTimeout(wait);
    current = null;
    const payload = qrPayload(form);
    if (payload === '') {
      area.replaceChildren(el('p', { class: 'muted' }, msg('qrEmpty')));
      return;
    }
    const matrix = JSON.parse(core.qr_matrix(payload, text(form.level)));
    if (matrix.error) {
      area.replaceChildren(el('p', { class: 'bad' }, msg('qrTooLong')));
      return;
    }
    current = matrix;
    const box = el('div', { class: 'qr-box' });
    box.innerHTML = qrSvg(matrix, form.fg, form.bg); // the one image the page parses; colours checked
    area.replaceChildren(box,
      el('p', { class: 'muted small' }, `${matrix.size}\u00d7${matrix.size} · ${payload.length} ${msg('qrChars')}`));
  };
  const restartWait = () => {
    clearTimeout(wait);
    wait = setTimeout(redraw, WAIT_MS);
  };

  const kindNode = el('div', { class: 'kind-area' });
  const rebuildKind = () => kindNode.replaceChildren(...kindArea(form, restartWait, rebuildKind));
  rebuildKind();
  const kindForm = buildForm(form, [{
    k: 'kind', type: 'select', label: msg('qrKind'),
    options: [['text', msg('qk_text')], ['wifi', 'Wi\u2011Fi'], ['contact', msg('qk_contact')]],
  }], () => {
    rebuildKind();
    redraw();
  });

  const lookForm = buildForm(form, [{
    k: 'level', type: 'select', label: msg('qrLevel'),
    options: [['L', 'L · 7%'], ['M', 'M · 15%'], ['Q', 'Q · 25%'], ['H', 'H · 30%']],
  }], redraw);
  lookForm.append(colourField(form, 'fg', msg('qrColor'), redraw), colourField(form, 'bg', msg('qrBg'), redraw));

  const savePng = async () => {
    if (!current) return;
    const name = qrFileName('png');
    const matrix = current;
    try {
      const blob = await qrPng(matrix, form.fg, form.bg);
      await saveImage(new Uint8Array(await blob.arrayBuffer()), name, 'png');
    } catch (err) {
      toast(errorText(err));
    }
    countGeneration('qr', 1);
  };

  const copyImage = async () => {
    if (!current) return;
    const png = qrPng(current, form.fg, form.bg);
    png.catch(() => {}); // the clipboard's refusal is what the user hears of
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
      toast(msg('copied'));
    } catch {
      toast(msg('copyImageFail'));
    }
  };

  const saveSvg = async () => {
    if (!current) return;
    const name = qrFileName('svg');
    try {
      await saveImage(new TextEncoder().encode(qrSvg(current, form.fg, form.bg)), name, 'svg');
    } catch (err) {
      toast(errorText(err));
    }
  };

  redraw();
  return [
    el('p', { class: 'lead' }, msg('qrLead')),
    kindForm,
    kindNode,
    lookForm,
    area,
    el('div', { class: 'row' },
      primaryButton(msg('savePng'), savePng),
      el('button', { type: 'button', class: 'ghost copy-image', onclick: copyImage }, msg('copyImage')),
      el('button', { type: 'button', class: 'ghost save-svg', onclick: saveSvg }, 'SVG')),
  ];
}

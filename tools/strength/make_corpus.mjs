#!/usr/bin/env node
// Writes core/bench/strength_corpus.json: 1,000 passwords of the kinds people
// type (common passwords with variations, substitutions, keyboard walks,
// dates, names with years, passphrases) and random strings of 8 to 100
// characters, drawn from a fixed seed so the file is the same on every run.
// Needs the pinned frequency lists: (cd tools/strength && npm ci)
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const lists = require('zxcvbn/lib/frequency_lists.js');

let state = 0x9e3779b9;
function next() {
  // xorshift32
  state ^= state << 13;
  state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5;
  state >>>= 0;
  return state;
}
const below = (n) => next() % n;
const pick = (array, limit = array.length) => array[below(Math.min(limit, array.length))];
const chance = (p) => next() / 2 ** 32 < p;
const cap = (w) => w.charAt(0).toUpperCase() + w.slice(1);

const corpus = [];
const add = (p) => corpus.push(p);

// Common passwords with variations.
for (let k = 0; k < 200; k++) {
  let p = pick(lists.passwords, k < 60 ? 200 : 5000);
  const v = below(6);
  if (v === 1) p = cap(p);
  if (v === 2) p += below(100);
  if (v === 3) p += '!';
  if (v === 4) p = p.toUpperCase();
  if (v === 5) p = cap(p) + below(10) + '!';
  add(p);
}
// Substitutions.
const subs = { a: ['@', '4'], e: ['3'], i: ['1', '!'], o: ['0'], s: ['$', '5'], t: ['7'], l: ['1'] };
for (let k = 0; k < 120; k++) {
  const source = chance(0.5) ? lists.passwords : lists.english_wikipedia;
  let w;
  do w = pick(source, 8000);
  while (w.length < 5 || !/[aeiostl]/.test(w));
  let p = [...w].map((c) => (subs[c] && chance(0.6) ? pick(subs[c]) : c)).join('');
  if (!/[@4310!$57]/.test(p)) p = p.replace(/[aeiostl]/, (c) => subs[c][0]);
  if (chance(0.3)) p = cap(p);
  if (chance(0.3)) p += below(100);
  add(p);
}
// Keyboard walks on the letter and digit rows.
const rows = ['`1234567890-=', 'qwertyuiop[]', "asdfghjkl;'", 'zxcvbnm,./'];
const fixedWalks = ['qwerty', 'asdfgh', 'zxcvbn', 'qazwsx', '1qaz2wsx', 'qwertyuiop', '!QAZ2wsx', 'poiuytrewq',
  'mnbvcxz', '1q2w3e4r', 'zaq12wsx', 'qweasdzxc', '147258369', '789456123', '159753', '0147852369'];
for (const w of fixedWalks) add(w);
for (let k = fixedWalks.length; k < 100; k++) {
  let p = '';
  const parts = 1 + below(3);
  for (let part = 0; part < parts; part++) {
    const row = pick(rows);
    const len = 3 + below(5);
    const start = below(row.length - len + 1);
    let s = row.slice(start, start + len);
    if (chance(0.3)) s = [...s].reverse().join('');
    p += s;
  }
  if (chance(0.2)) p = cap(p);
  add(p);
}
// Dates.
const pad = (n) => String(n).padStart(2, '0');
for (let k = 0; k < 100; k++) {
  const d = 1 + below(28), m = 1 + below(12), y = 1940 + below(86);
  const yy = pad(y % 100);
  const forms = [`${pad(d)}${pad(m)}${y}`, `${pad(m)}/${pad(d)}/${yy}`, `${y}-${pad(m)}-${pad(d)}`,
    `${pad(d)}.${pad(m)}.${y}`, `${pad(d)}${pad(m)}${yy}`, `${d}/${m}/${y}`, `${y}${pad(m)}${pad(d)}`];
  let p = pick(forms);
  if (chance(0.3)) p = pick(lists.english_wikipedia, 3000) + p;
  add(p);
}
// Names with years.
for (let k = 0; k < 120; k++) {
  const names = chance(0.5) ? lists.female_names : chance(0.5) ? lists.male_names : lists.surnames;
  let p = pick(names, 800);
  if (chance(0.5)) p = cap(p);
  const y = 1950 + below(76);
  p += chance(0.6) ? y : pad(y % 100);
  if (chance(0.15)) p += '!';
  add(p);
}
// Passphrases.
for (let k = 0; k < 160; k++) {
  const count = 2 + below(4);
  const words = [];
  for (let n = 0; n < count; n++) words.push(pick(chance(0.7) ? lists.english_wikipedia : lists.us_tv_and_film, 10000));
  const sep = pick(['', ' ', '-', '.', '_']);
  let p = (chance(0.3) ? words.map(cap) : words).join(sep);
  if (chance(0.2)) p += below(100);
  add(p);
}
// Random strings of 8 to 100 characters.
const pools = ['abcdefghijklmnopqrstuvwxyz', 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789',
  Array.from({ length: 94 }, (_, c) => String.fromCharCode(33 + c)).join('')];
for (let k = 0; k < 200; k++) {
  const pool = pick(pools);
  const len = k < 40 ? 100 : 8 + below(93);
  let p = '';
  for (let n = 0; n < len; n++) p += pool[below(pool.length)];
  add(p);
}

if (corpus.length !== 1000) throw new Error(`corpus has ${corpus.length} entries`);
const target = fileURLToPath(new URL('../../core/bench/strength_corpus.json', import.meta.url));
writeFileSync(target, '[\n' + corpus.map((p) => JSON.stringify(p)).join(',\n') + '\n]\n');
process.stdout.write(`wrote ${target}\n`);

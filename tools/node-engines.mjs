#!/usr/bin/env node
// Which Node the locked page tools accept: reads every "engines.node" range in
// ui/package-lock.json and answers for the Node that runs this script.
//
//   node tools/node-engines.mjs          prints the lowest version all ranges allow;
//                                        exits 0 when this Node satisfies every range, 1 if not
//   node tools/node-engines.mjs VERSION  the same for VERSION instead of this Node
//
// Plain JavaScript and two core modules, so that the old Node it judges can run it.
import { readFileSync, realpathSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

/** @param {string} text e.g. "20", "20.19", "v20.19.1", "20.x" @returns {(number|null)[]} three parts, null where open */
function parts(text) {
  const fields = text.replace(/^[v=]+/, '').split('-')[0].split('+')[0].split('.');
  const out = [];
  for (let i = 0; i < 3; i++) {
    const f = fields[i];
    out.push(f === undefined || f === '' || f === 'x' || f === 'X' || f === '*' ? null : Number(f));
  }
  for (let i = 1; i < 3; i++) if (out[i - 1] === null) out[i] = null;
  if (out.some((n) => n !== null && !Number.isInteger(n))) throw new Error(`not a version: ${text}`);
  return out;
}

const fill = (p) => p.map((n) => (n === null ? 0 : n));
/** The first version above everything that matches p (p has an open part). */
function above(p) {
  const known = p.filter((n) => n !== null).length;
  if (known === 0) return null;
  const v = fill(p).slice(0, known);
  v[known - 1] += 1;
  while (v.length < 3) v.push(0);
  return v;
}
const cmp = (a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2];

/**
 * One comparator set ("space-separated, all must hold") as lower and upper
 * bounds: a list of [">=" | "<", version].
 */
function comparators(set) {
  const text = set.trim().replace(/(>=|<=|>|<|=|\^|~)\s+/g, '$1');
  const hyphen = text.match(/^(\S+)\s+-\s+(\S+)$/);
  if (hyphen) {
    const hi = parts(hyphen[2]);
    const out = [['>=', fill(parts(hyphen[1]))]];
    if (hi.includes(null)) { const a = above(hi); if (a) out.push(['<', a]); } else out.push(['<', [hi[0], hi[1], hi[2] + 1]]);
    return out;
  }
  const out = [];
  for (const token of text.split(/\s+/).filter(Boolean)) {
    const [, op, rest] = token.match(/^(>=|<=|>|<|=|\^|~)?(.*)$/);
    const p = parts(rest);
    const v = fill(p);
    const open = p.includes(null);
    if (op === '>=') out.push(['>=', v]);
    else if (op === '>') out.push(['>=', open ? above(p) || [Infinity, 0, 0] : [v[0], v[1], v[2] + 1]]);
    else if (op === '<') out.push(['<', v]);
    else if (op === '<=') { const a = open ? above(p) : [v[0], v[1], v[2] + 1]; if (a) out.push(['<', a]); }
    else if (op === '^') {
      out.push(['>=', v]);
      const cut = v[0] > 0 || p[1] === null ? 0 : v[1] > 0 || p[2] === null ? 1 : 2;
      const hi = v.slice(0, cut + 1); hi[cut] += 1; while (hi.length < 3) hi.push(0);
      out.push(['<', hi]);
    } else if (op === '~') {
      out.push(['>=', v]);
      const hi = p[1] === null ? [v[0] + 1, 0, 0] : [v[0], v[1] + 1, 0];
      out.push(['<', hi]);
    } else {
      out.push(['>=', v]);
      if (open) { const a = above(p); if (a) out.push(['<', a]); } else out.push(['<', [v[0], v[1], v[2] + 1]]);
    }
  }
  return out;
}

/** @param {number[]} version @param {string} range */
export function satisfies(version, range) {
  return range.split('||').some((set) => comparators(set).every(([op, v]) => (op === '>=' ? cmp(version, v) >= 0 : cmp(version, v) < 0)));
}

/** The lowest version that every range allows, or null. */
export function lowest(ranges) {
  const candidates = [[0, 0, 0]];
  for (const range of ranges) {
    for (const set of range.split('||')) for (const [op, v] of comparators(set)) if (op === '>=') candidates.push(v);
  }
  candidates.sort(cmp);
  return candidates.find((v) => ranges.every((r) => satisfies(v, r))) || null;
}

/** Every distinct engines.node range in a package-lock.json text. */
export function lockRanges(lockText) {
  const lock = JSON.parse(lockText);
  const ranges = new Set();
  for (const entry of Object.values(lock.packages || {})) {
    const node = entry && entry.engines && entry.engines.node;
    if (typeof node === 'string') ranges.add(node);
  }
  return [...ranges];
}

if (process.argv[1] && import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href) {
  const lockPath = new URL('../ui/package-lock.json', import.meta.url);
  const ranges = lockRanges(readFileSync(lockPath, 'utf8'));
  const version = fill(parts(process.argv[2] || process.version));
  const low = lowest(ranges);
  console.log(low ? low.join('.') : 'none');
  process.exit(ranges.every((r) => satisfies(version, r)) ? 0 : 1);
}

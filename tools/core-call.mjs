#!/usr/bin/env node
// Calls one core function through the built WebAssembly module and prints its
// answer: node tools/core-call.mjs FUNCTION [ARG ...]
// A flag argument (the last one of qr_wifi) is given as 0 or 1; flag answers
// (looks_like_morse, validate_mnemonic) print as 1 or 0. gen_wallet prints a
// fresh secret: run it only where the terminal's output is not kept.
// Example:  node tools/core-call.mjs check_password 'P@ssw0rd1990' '["olek"]'
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../ui/src/core/qim-core.js';

const modulePath = fileURLToPath(new URL('../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const [name, ...args] = process.argv.slice(2);
if (!name) {
  process.stderr.write('usage: node tools/core-call.mjs FUNCTION [ARG ...]\n');
  process.exit(2);
}
let bytes;
try {
  bytes = await readFile(modulePath);
} catch {
  process.stderr.write(`no core module at ${modulePath}: run make build first\n`);
  process.exit(1);
}
const core = await loadCore(bytes);
const fn = core[name];
if (typeof fn !== 'function') {
  process.stderr.write(`unknown function: ${name}\n`);
  process.exit(2);
}
const answer = fn(...args.map((a, i, all) => (name === 'qr_wifi' && i === 3 && all.length === 4 ? a !== '0' : a)));
process.stdout.write(typeof answer === 'boolean' ? (answer ? '1' : '0') : answer);
if (process.stdout.isTTY) process.stdout.write('\n');

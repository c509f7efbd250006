#!/usr/bin/env node
// Copies a WebAssembly module without its "name" section (the function
// names that debuggers and stack traces show): the page embeds the module
// without them, while tests and benchmarks keep the named build.
//
//   node tools/strip-wasm-names.mjs IN.wasm OUT.wasm
import { readFileSync, writeFileSync } from 'node:fs';

/** Reads an unsigned LEB128 number at `at`; answers [value, next offset]. */
function leb(bytes, at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    if (at >= bytes.length) throw new Error('module ends inside a number');
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    if ((byte & 0x80) === 0) return [value, at];
    shift += 7;
    if (shift > 28) throw new Error('number too long');
  }
}

/** The module without its custom sections called `name`. */
export function stripNames(bytes) {
  const magic = [0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00];
  if (bytes.length < 8 || magic.some((b, i) => bytes[i] !== b)) throw new Error('not a WebAssembly module (version 1)');
  const kept = [bytes.subarray(0, 8)];
  let at = 8;
  while (at < bytes.length) {
    const start = at;
    const id = bytes[at];
    const [size, body] = leb(bytes, at + 1);
    const end = body + size;
    if (end > bytes.length) throw new Error('section runs past the end of the module');
    let drop = false;
    if (id === 0) {
      const [length, text] = leb(bytes, body);
      drop = new TextDecoder().decode(bytes.subarray(text, text + length)) === 'name';
    }
    if (!drop) kept.push(bytes.subarray(start, end));
    at = end;
  }
  return Buffer.concat(kept);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [input, output] = process.argv.slice(2);
  if (!input || !output) {
    process.stderr.write('usage: node tools/strip-wasm-names.mjs IN.wasm OUT.wasm\n');
    process.exit(2);
  }
  const bytes = readFileSync(input);
  const stripped = stripNames(bytes);
  if (!WebAssembly.validate(stripped)) {
    process.stderr.write(`${output}: the stripped module does not validate\n`);
    process.exit(1);
  }
  writeFileSync(output, stripped);
}

// The page embeds the core module without its function-name section; the
// tests' and benchmarks' build keeps it. Both answer alike.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, it } from 'node:test';
import { loadCore } from '../../../ui/src/core/qim-core.js';
import { stripNames } from '../../../tools/strip-wasm-names.mjs';
import { moduleBytes } from './support.mjs';

const pageModule = fileURLToPath(new URL('../../../ui/src/core/qim_core_bg.wasm', import.meta.url));
const customSections = (bytes) => WebAssembly.Module.customSections(new WebAssembly.Module(bytes), 'name').length;

describe('the page module', () => {
  it('is the named build without its name section, and answers the same', async () => {
    const named = moduleBytes();
    assert.equal(customSections(named), 1);
    const stripped = stripNames(named);
    assert.equal(customSections(stripped), 0);
    // The function names alone weigh some tens of kilobytes.
    assert.ok(named.length - stripped.length > 50_000, `${named.length} -> ${stripped.length} bytes`);
    const a = await loadCore(named);
    const b = await loadCore(stripped);
    assert.deepEqual(Object.keys(b).sort(), Object.keys(a).sort());
    for (const text of ['Київ', 'MOXA', '']) assert.equal(b.transliterate(text), a.transliterate(text));
    assert.equal(b.nato_table(), a.nato_table());
  });

  it('is what the page embeds', { skip: !existsSync(pageModule) && 'no page module yet (make wasm)' }, () => {
    assert.deepEqual(readFileSync(pageModule), stripNames(moduleBytes()));
  });

  it('refuses what is not a module', () => {
    assert.throws(() => stripNames(Buffer.from('not wasm')), /not a WebAssembly module/);
    assert.throws(() => stripNames(Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0, 0x85])), /ends inside a number/);
    assert.throws(() => stripNames(Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0, 0x7f])), /past the end/);
  });
});

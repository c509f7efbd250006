// Shared by the WebAssembly tests: the built module and the native build's
// answers for the same call.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../../ui/src/core/qim-core.js';

const root = fileURLToPath(new URL('../../../', import.meta.url));
export const modulePath = `${root}build/wasm/core/qim_core_bg.wasm`;
export const moduleBytes = () => readFileSync(modulePath);

export function load(options) {
  return loadCore(moduleBytes(), options);
}

/** The native build's answer to one call (arguments must not hold U+0000). */
export function nativeCall(name, ...args) {
  return execFileSync(`${root}build/native/core/core_call_native`, [name, ...args], { encoding: 'utf8' });
}

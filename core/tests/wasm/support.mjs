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

/**
 * A stand-in for the page's crypto object that hands out a fixed byte stream:
 * the top byte of a 32-bit linear congruential generator, byte after byte,
 * as core_call_native's `_bytes` functions draw. `reseed(n)` restarts it.
 */
export function byteStream(seed = 0) {
  let state = seed >>> 0;
  return {
    reseed(n) {
      state = n >>> 0;
    },
    getRandomValues(array) {
      for (let i = 0; i < array.length; i++) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        array[i] = state >>> 24;
      }
      return array;
    },
  };
}

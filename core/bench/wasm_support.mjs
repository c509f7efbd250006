// Times core calls through the WebAssembly module, for the benchmark scripts.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../ui/src/core/qim-core.js';

export async function loadBuiltCore(options) {
  const path = fileURLToPath(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
  return loadCore(readFileSync(path), options);
}

/**
 * A global whose `crypto` hands out xorshift bytes: far cheaper than the real
 * source, so a benchmark loaded with it shows the core's own share of a call.
 */
export function fastRandomSource() {
  let state = 0x9e3779b9;
  return {
    crypto: {
      getRandomValues(bytes) {
        for (let i = 0; i < bytes.length; i++) {
          state ^= state << 13, state ^= state >>> 17, state ^= state << 5;
          bytes[i] = state & 0xff;
        }
        return bytes;
      },
    },
  };
}

/**
 * Runs `fn` for about `seconds` after a warm-up and prints the mean time per
 * call next to the target.
 */
export function bench(label, fn, { targetMs, seconds = 1 } = {}) {
  for (let i = 0; i < 5; i++) fn();
  let calls = 0;
  const start = performance.now();
  let elapsed = 0;
  while (elapsed < seconds * 1000) {
    fn();
    calls++;
    elapsed = performance.now() - start;
  }
  const perCall = elapsed / calls;
  const verdict = targetMs === undefined ? '' : perCall <= targetMs ? `  (target ${targetMs} ms: met)` : `  (target ${targetMs} ms: MISSED)`;
  console.log(`${label.padEnd(48)} ${perCall.toFixed(4).padStart(10)} ms/call  ${String(calls).padStart(7)} calls${verdict}`);
  return perCall;
}

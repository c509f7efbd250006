// Loads the core's WebAssembly module and calls it: texts in, one text out.
// Runs unchanged in the page and in Node 20.

const MEMORY_ENTRIES = new Set(['memory', 'core_alloc', 'core_free', 'core_realloc', 'core_stack', 'core_start', 'core_release']);
// Functions that answer 1 or 0 directly instead of a text.
const FLAG_ANSWERS = new Set(['looks_like_morse', 'validate_mnemonic']);
const RANDOM_PIECE = 256;

/**
 * @typedef {object} LoadOptions
 * @property {object} [global] the global object whose `crypto` gives random bytes
 *   (default `globalThis`; tests pass one without it)
 * @property {() => number} [clock] millisecond clock (default `performance.now`)
 * @property {() => number} [year] current local year
 */

/**
 * Fetches (or takes) the module and instantiates it.
 * @param {string|URL|Response|BufferSource|WebAssembly.Module} source
 * @param {LoadOptions} [options]
 * @returns {Promise<Record<string, Function>>} one function per export, plus `memory`
 */
export async function loadCore(source, options = {}) {
  const services = makeServices(options);
  const imports = { env: services.imports };
  let instance;
  if (source instanceof WebAssembly.Module) {
    instance = await WebAssembly.instantiate(source, imports);
  } else if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
    ({ instance } = await WebAssembly.instantiate(source, imports));
  } else {
    const response = source instanceof Response ? source : await fetch(source);
    if (!response.ok) {
      throw new Error(`failed to fetch Wasm: ${response.status} ${response.statusText} ${response.url || source}`);
    }
    instance = await instantiateResponse(response, imports);
  }
  services.attach(instance.exports);
  instance.exports.core_start();
  return wrapExports(instance.exports);
}

async function instantiateResponse(response, imports) {
  const fallback = response.clone();
  if (typeof WebAssembly.instantiateStreaming === 'function') {
    try {
      return (await WebAssembly.instantiateStreaming(response, imports)).instance;
    } catch (error) {
      if (response.headers.get('Content-Type') === 'application/wasm') throw error;
      console.warn('streaming instantiation failed, reading the whole module instead:', error);
    }
  }
  return (await WebAssembly.instantiate(await fallback.arrayBuffer(), imports)).instance;
}

// ---- Services the module imports ----

function makeServices({ global = globalThis, clock, year } = {}) {
  let exports = null;
  let fill = null;

  function randomSource() {
    const crypto = global.crypto;
    if (crypto && typeof crypto.getRandomValues === 'function') return (bytes) => crypto.getRandomValues(bytes);
    const nodeCrypto = global.process?.getBuiltinModule?.('node:crypto');
    if (nodeCrypto && typeof nodeCrypto.randomFillSync === 'function') return (bytes) => nodeCrypto.randomFillSync(bytes);
    throw new Error('no secure random source');
  }

  // Draws ask for 4 or 8 bytes: they go through fixed scratch arrays and
  // one view of the whole memory, so a draw allocates nothing.
  const scratch4 = new Uint8Array(4);
  const scratch8 = new Uint8Array(8);
  let heap = new Uint8Array(0);

  const imports = {
    qim_random_fill(address, size) {
      fill ??= randomSource();
      if (heap.buffer !== exports.memory.buffer) heap = new Uint8Array(exports.memory.buffer);
      const small = size === 4 ? scratch4 : size === 8 ? scratch8 : null;
      if (small) {
        fill(small);
        heap.set(small, address);
        return;
      }
      for (let at = 0; at < size; at += RANDOM_PIECE) {
        fill(heap.subarray(address + at, address + Math.min(size, at + RANDOM_PIECE)));
      }
    },
    qim_now_ms() {
      return clock ? clock() : performance.now();
    },
    qim_current_year() {
      return year ? year() : new Date().getFullYear();
    },
    qim_fail(address, size) {
      throw new Error(decoder.decode(new Uint8Array(exports.memory.buffer, address, size)));
    },
  };
  return { imports, attach: (e) => (exports = e) };
}

// ---- Texts across the boundary ----

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

// Copies a text into a block of exactly its UTF-8 length, owned by the core
// from the call on: ASCII directly, the rest through the encoder.
function passText(core, text) {
  text = String(text);
  let size = text.length;
  let address = core.core_alloc(size, 1);
  let bytes = new Uint8Array(core.memory.buffer);
  let written = 0;
  for (; written < size; written++) {
    const code = text.charCodeAt(written);
    if (code > 0x7f) break;
    bytes[address + written] = code;
  }
  if (written !== size) {
    const rest = text.slice(written);
    size = written + rest.length * 3;
    address = core.core_realloc(address, text.length, size, 1);
    bytes = new Uint8Array(core.memory.buffer, address + written, size - written);
    written += encoder.encodeInto(rest, bytes).written;
    address = core.core_realloc(address, size, written, 1);
    size = written;
  }
  return [address, size];
}

function wrapText(core, name, fn) {
  const textCount = Math.floor((fn.length - 1) / 2);
  const hasFlag = (fn.length - 1) % 2 === 1;
  return (...args) => {
    const ret = core.core_stack(-16);
    const passed = [];
    try {
      try {
        for (let i = 0; i < textCount; i++) passed.push(...passText(core, args[i] ?? ''));
      } catch (error) {
        for (let i = 0; i < passed.length; i += 2) core.core_free(passed[i], passed[i + 1], 1);
        throw error;
      }
      if (hasFlag) passed.push(args[textCount] ? 1 : 0);
      callOrRelease(core, fn, [ret, ...passed], passed.slice(0, textCount * 2));
      const view = new DataView(core.memory.buffer);
      const address = view.getUint32(ret, true);
      const size = view.getUint32(ret + 4, true);
      try {
        return decoder.decode(new Uint8Array(core.memory.buffer, address, size));
      } finally {
        core.core_free(address, size, 1);
      }
    } finally {
      // Also after a stopped call, whose frames never gave their stack back.
      core.core_stack(ret + 16 - core.core_stack(0));
    }
  };
}

// A call that stops (its error thrown through the module) never reaches the
// code that releases its blocks: the core frees what the call allocated, and
// the argument blocks handed over, which the call would have released at its
// end, are freed here.
function callOrRelease(core, fn, args, blocks) {
  try {
    return fn(...args);
  } catch (error) {
    core.core_release?.();
    for (let i = 0; i < blocks.length; i += 2) core.core_free(blocks[i], blocks[i + 1], 1);
    throw error;
  }
}

function wrapFlag(core, fn) {
  return (text) => {
    const sp = core.core_stack(0);
    try {
      const block = passText(core, text ?? '');
      return callOrRelease(core, fn, block, block) !== 0;
    } finally {
      core.core_stack(sp - core.core_stack(0));
    }
  };
}

function wrapExports(core) {
  const api = { memory: core.memory };
  for (const [name, fn] of Object.entries(core)) {
    if (MEMORY_ENTRIES.has(name) || typeof fn !== 'function') continue;
    api[name] = FLAG_ANSWERS.has(name) ? wrapFlag(core, fn) : wrapText(core, name, fn);
  }
  return api;
}

// The process around the application: failure exits and the writes at exit
// on a stop signal.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually, makeProfile, testHost } from './driver.mjs';

const noPageHost = path.join(path.dirname(testHost), 'qim-generator-nopage');

const SIGTERM_BIT = 1n << 14n;

/** Resolves once the process has its own handler for SIGTERM (its SigCgt mask in /proc). */
async function catchesStopSignal(pid) {
  for (;;) {
    try {
      const mask = /^SigCgt:\s*([0-9a-f]+)$/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (mask && (BigInt(`0x${mask[1]}`) & SIGTERM_BIT) !== 0n) return;
    } catch {
      return; // gone already: the exit tells the rest
    }
    await new Promise((r) => setTimeout(r, 20));
  }
}

function run(binary, env, { signalAfterMs } = {}) {
  return new Promise((resolve) => {
    const proc = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    proc.stderr.on('data', (d) => (stderr += d));
    if (signalAfterMs) {
      // Only once the host catches the signal: on a busy machine loading the
      // libraries alone can take longer than any fixed wait.
      catchesStopSignal(proc.pid).then(() => setTimeout(() => proc.kill('SIGTERM'), signalAfterMs));
    }
    proc.on('exit', (code, signal) => resolve({ code, signal, stderr }));
  });
}

test('without a display the application stops with its error line', async () => {
  const profile = makeProfile();
  try {
    const env = { ...profile.env, PATH: process.env.PATH };
    const r = await run(testHost, env);
    assert.notEqual(r.code, 0);
    assert.match(r.stderr, /^error while running Qim Generator: cannot open the display$/m);
  } finally {
    profile.remove();
  }
});

test('a context that cannot be built ends with status 101 and one line', async () => {
  const profile = makeProfile();
  try {
    const r = await run(noPageHost, { ...process.env, ...profile.env });
    assert.equal(r.code, 101);
    assert.match(r.stderr, /^the generated application context failed during its creation: .*index\.html\n$/);
  } finally {
    profile.remove();
  }
});

test('a stop signal ends the run with the writes at exit', async () => {
  const profile = makeProfile();
  try {
    const r = await run(testHost, { ...process.env, ...profile.env }, { signalAfterMs: 1500 });
    assert.equal(r.code, 0, r.stderr);
    const stateFile = path.join(profile.configDir, '.window-state.json');
    await eventually(() => existsSync(stateFile), 'window state');
    const kept = JSON.parse(readFileSync(stateFile, 'utf8'));
    assert.equal(kept.main.width, 1000);
    assert.equal(kept.main.height, 720);
    assert.ok(existsSync(path.join(profile.cacheDir, '.cookies')));
  } finally {
    profile.remove();
  }
});

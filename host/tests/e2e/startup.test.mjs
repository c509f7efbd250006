// The process around the application: failure exits and the writes at exit
// on a stop signal.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually, makeProfile, testHost } from './driver.mjs';

const noPageHost = path.join(path.dirname(testHost), 'qim-generator-nopage');

// `signalWhen`: polled every 50 ms; SIGTERM goes once it answers true.
function run(binary, env, { signalWhen } = {}) {
  return new Promise((resolve) => {
    const proc = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    proc.stderr.on('data', (d) => (stderr += d));
    if (signalWhen) {
      const poll = setInterval(() => {
        if (!signalWhen()) return;
        clearInterval(poll);
        proc.kill('SIGTERM');
      }, 50);
      proc.on('exit', () => clearInterval(poll));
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
    // Once started (its plugins have created the cookie file): a loaded
    // machine can take longer than any fixed delay to get there.
    const cookies = path.join(profile.cacheDir, '.cookies');
    const r = await run(testHost, { ...process.env, ...profile.env }, { signalWhen: () => existsSync(cookies) });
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

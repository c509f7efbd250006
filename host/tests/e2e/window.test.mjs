// The window "main": its first size and minimum, and the kept state, which
// is written as the window changes (a session may end with it open) and
// also at exit.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { Driver, WAIT_MS, ended, eventually, makeProfile, sharedProfile } from './driver.mjs';

const shared = sharedProfile();

test('first start: title, 1000 x 720, never smaller than 360 x 480', async () => {
  const s = await shared.driver.launch();
  try {
    assert.equal(await s.title(), 'Qim Generator');
    const r = await s.rect();
    assert.equal(r.width, 1000);
    assert.equal(r.height, 720);
    await s.setRect({ width: 100, height: 100 });
    const small = await s.rect();
    assert.ok(small.width >= 360 && small.height >= 480, JSON.stringify(small));
  } finally {
    await s.quit();
  }
});

test('a moved and resized window comes back where it was; without the file it starts at 1000 x 720', async () => {
  const stateFile = path.join(shared.profile.configDir, '.window-state.json');
  let s = await shared.driver.launch();
  await s.setRect({ x: 37, y: 52, width: 820, height: 610 });
  const placed = await s.rect();
  assert.equal(placed.width, 820);
  await s.quit();
  await eventually(() => existsSync(stateFile), 'window state written at exit');
  const kept = JSON.parse(readFileSync(stateFile, 'utf8')).main;
  assert.equal(kept.width, 820);
  assert.equal(kept.height, 610);
  for (const k of ['x', 'y', 'prev_x', 'prev_y', 'maximized', 'visible', 'decorated', 'fullscreen']) {
    assert.ok(k in kept, k);
  }

  s = await shared.driver.launch();
  try {
    const back = await s.rect();
    assert.deepEqual(
      { x: back.x, y: back.y, width: back.width, height: back.height },
      { x: placed.x, y: placed.y, width: 820, height: 610 },
    );
  } finally {
    await s.quit();
  }

  await eventually(() => existsSync(stateFile), 'window state written again');
  rmSync(stateFile);
  s = await shared.driver.launch();
  try {
    const fresh = await s.rect();
    assert.equal(fresh.width, 1000);
    assert.equal(fresh.height, 720);
  } finally {
    await s.quit();
  }
});

/** The kept state of the window "main" in `profile`, or undefined. */
function keptState(profile) {
  const file = path.join(profile.configDir, '.window-state.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')).main : undefined;
}

/**
 * An X server of the test's own (Xvfb), which the test ends as a logout or
 * a shutdown ends the desktop's. Answers its display name and `end()`.
 */
async function ownXServer() {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  proc.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  const number = await new Promise((resolve, reject) => {
    let out = '';
    proc.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out.trim());
    });
    exited.then(() => reject(new Error(`Xvfb ended before it named its display: ${stderr}`)));
  });
  return {
    display: `:${number}`,
    async end() {
      proc.kill('SIGTERM');
      await exited;
    },
  };
}

test('a resized window keeps its new size when the session ends with the window open (its X server ends)', async (t) => {
  const profile = makeProfile();
  const x = await ownXServer();
  let driver;
  try {
    driver = await Driver.start(profile, { DISPLAY: x.display });
    const s = await driver.launch();
    assert.ok(s.pid, 'host process found');
    await s.setRect({ width: 777, height: 555 });
    const resized = Date.now();
    await eventually(() => keptState(profile)?.width === 777, 'the new size written while the window stays open', WAIT_MS);
    t.diagnostic(`written ${Date.now() - resized} ms after the resize`);
    await x.end();
    await eventually(() => ended(s.pid), 'the application ends with its display', WAIT_MS);
    const kept = keptState(profile);
    assert.deepEqual([kept.width, kept.height], [777, 555]);
  } finally {
    if (driver) await driver.stop();
    await x.end();
    profile.remove();
  }
});

test("what a write of the window state cut off at an earlier exit left is gone after a start", async () => {
  const dir = shared.profile.configDir;
  mkdirSync(dir, { recursive: true });
  const leftover = path.join(dir, '.window-state.json.tmp-Xy12Ab');
  // Names that are not what such a write leaves stay.
  const others = ['.window-state.json.tmp-kept-name', 'notes.tmp-Xy12Ab'].map((n) => path.join(dir, n));
  for (const f of [leftover, ...others]) writeFileSync(f, '{"main":{"wid');
  const s = await shared.driver.launch();
  try {
    assert.equal(existsSync(leftover), false, 'the leftover removed');
    for (const f of others) assert.ok(existsSync(f), f);
  } finally {
    await s.quit();
  }
});

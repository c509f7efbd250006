// The window "main": its first size and minimum, and the kept state.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually, sharedProfile } from './driver.mjs';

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

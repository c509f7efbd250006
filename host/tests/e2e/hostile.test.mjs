// The host in a hostile local environment: a kept window far larger than
// any monitor, a FIFO where the window state should be, and no usable home.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { Driver, ended, eventually, hostPid, makeProfile, testHost } from './driver.mjs';

async function withDriver(extraEnv, fn, prepare = () => {}) {
  const profile = makeProfile();
  prepare(profile);
  const driver = await Driver.start(profile, extraEnv(profile));
  try {
    await fn(profile, driver);
  } finally {
    await driver.stop();
    profile.remove();
  }
}

const kept = (width, height, x, y) => ({
  main: { width, height, x, y, prev_x: x, prev_y: y, maximized: false, visible: true, decorated: true, fullscreen: false },
});

test('a kept window of 32767 x 32767 far off screen opens within the screen, loads its page and is not written back', async () => {
  await withDriver(() => ({}), async (profile, driver) => {
    const s = await driver.launch();
    await s.waitFor('document.getElementById("app").textContent === "test page ready"');
    const screen = await s.exec('return [screen.width, screen.height]');
    const r = await s.rect();
    assert.ok(r.width <= screen[0] && r.height <= screen[1], JSON.stringify({ r, screen }));
    assert.ok(r.x < screen[0] && r.y < screen[1], JSON.stringify({ r, screen }));
    await s.quit();
    const file = path.join(profile.configDir, '.window-state.json');
    await eventually(() => JSON.parse(readFileSync(file, 'utf8')).main.width <= screen[0], 'state written back');
  }, (profile) => {
    mkdirSync(profile.configDir, { recursive: true });
    writeFileSync(path.join(profile.configDir, '.window-state.json'), JSON.stringify(kept(32767, 32767, 50000, 50000)));
  });
});

test('a FIFO as the window-state file does not hold the start, and the window still closes', async () => {
  await withDriver(() => ({}), async (profile, driver) => {
    const s = await driver.launch();
    await s.waitFor('document.getElementById("app").textContent === "test page ready"');
    const r = await s.rect();
    assert.deepEqual([r.width, r.height], [1000, 720]);
    await s.quit();
  }, (profile) => {
    mkdirSync(profile.configDir, { recursive: true });
    execFileSync('mkfifo', [path.join(profile.configDir, '.window-state.json')]);
  });
});

for (const [what, env] of [
  ['an empty HOME', { HOME: '', XDG_DATA_HOME: '', XDG_CONFIG_HOME: '', XDG_CACHE_HOME: '' }],
  ['a relative HOME and relative XDG folders', { HOME: 'home', XDG_DATA_HOME: 'data', XDG_CONFIG_HOME: 'config', XDG_CACHE_HOME: 'cache' }],
]) {
  test(`with ${what} the page runs without a store and nothing is written relative to the working folder`, async () => {
    await withDriver((profile) => ({ ...env }), async (profile, driver) => {
      const before = readdirSync(process.cwd()).sort();
      const s = await driver.launch();
      await s.waitFor('document.getElementById("app").textContent === "test page ready"');
      const load = await s.invoke('plugin:store|load', { path: 'qim.json', options: {} });
      assert.deepEqual(load, { ok: false, error: 'no data folder (no usable home folder): the store is not kept' });
      const pid = hostPid(driver, testHost);
      await s.quit();
      await eventually(() => ended(pid), 'the host ends');
      assert.deepEqual(readdirSync(process.cwd()).sort(), before);
      assert.match(driver.stderr(), /no usable home folder/);
    });
  });
}

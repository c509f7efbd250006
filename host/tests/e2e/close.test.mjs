// Closing the window: a change made just before the close request still
// reaches "qim.json" (also when a stop signal follows, as when a session
// ends), a page that never answers does not keep the application running,
// and a second stop signal ends the close at once.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  WAIT_MS,
  childProcesses,
  ended,
  eventually,
  hostPid,
  makeProfile,
  realHost,
  secondStopEndsIt,
  sharedProfile,
  shownWindows,
  startApplication,
  testHost,
  wmClose,
} from './driver.mjs';

const shared = sharedProfile();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function storedTab() {
  const file = path.join(shared.profile.dataDir, 'qim.json');
  if (!existsSync(file)) return undefined;
  return JSON.parse(readFileSync(file, 'utf8')).data?.settings?.tab;
}

// Ways to ask the window to close, as the user's desktop does.
const closers = {
  'the window manager': async (s, pid) => {
    execFileSync(wmClose, [String(pid)], { env: process.env });
  },
  "WebDriver's window close": async (s) => {
    await s.cmd('DELETE', '/window').catch(() => {});
  },
};

// The page's views in menu order; a run picks one that is not the current view.
const views = ['nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand'];

let run = 0;
for (const [way, close] of Object.entries(closers)) {
  for (const delay of [0, 100, 250]) {
    test(`a view picked ${delay} ms before ${way} closes the window is in "qim.json" after exit`, async () => {
      const s = await shared.driver.launch(realHost);
      const pid = hostPid(shared.driver, realHost);
      assert.ok(pid, 'host process found');
      await s.waitFor('document.querySelector("nav.tabs .tab.active")');
      const index = 1 + (run++ % (views.length - 1)); // never the first, the default view
      const wanted = views[index] === storedTab() ? views[index + 1] : views[index];
      await s.click(`nav.tabs .tab:nth-child(${views.indexOf(wanted) + 1})`);
      if (delay) await sleep(delay);
      await close(s, pid);
      await eventually(() => ended(pid), 'the host ends');
      await s.quit();
      assert.equal(storedTab(), wanted);
    });
  }
}

test('a page whose close hook never answers does not keep the application running', async () => {
  const s = await shared.driver.launch(testHost);
  const pid = hostPid(shared.driver, testHost);
  assert.ok(pid, 'host process found');
  await s.exec('globalThis.__QIM_HOST__.onCloseRequested(() => new Promise(() => {}))');
  const asked = Date.now();
  execFileSync(wmClose, [String(pid)], { env: process.env });
  await eventually(() => ended(pid), 'the host ends after its bounded wait');
  // It waited its 2 s for the page first (a slow machine only makes that longer).
  const waited = Date.now() - asked;
  assert.ok(waited >= 2000, `ended ${waited} ms after the close request`);
  await s.quit();
});

test('a page whose close hook never returns has its web process ended with the application', async (t) => {
  const s = await shared.driver.launch(testHost);
  const pid = hostPid(shared.driver, testHost);
  const web = childProcesses(pid).filter((c) => c.exe.endsWith('/WebKitWebProcess'));
  assert.equal(web.length, 1, 'the web process found');
  await s.exec('globalThis.__QIM_HOST__.onCloseRequested(() => { for (;;); })');
  const asked = Date.now();
  execFileSync(wmClose, [String(pid)], { env: process.env });
  await eventually(() => ended(pid), 'the host ends after its bounded wait', WAIT_MS);
  const took = Date.now() - asked;
  // Left to itself, a web process that is busy for good ends some ten seconds
  // after its application. Ended by the host, it is gone when the host is;
  // the grace allowed is what this machine took for the whole close.
  await eventually(() => ended(web[0].pid), 'the web process ends with the application', took);
  t.diagnostic(`the host ended ${took} ms after the close request, its web process ${Date.now() - asked} ms after`);
  await s.quit();
});

// A session that ends closes the window, then sends SIGTERM: that signal
// joins the close, which keeps the page's last save and the write at exit.
test('one stop signal after the window manager asked to close keeps the close hook\'s save and the write at exit', async () => {
  const file = path.join(shared.profile.dataDir, 'qim.json');
  const s = await shared.driver.launch(testHost);
  const pid = hostPid(shared.driver, testHost);
  assert.ok(pid, 'host process found');
  // A change not saved yet; a close hook that saves a later one after 500 ms,
  // then makes one more that only the write at exit puts on disk.
  const ready = await s.execAsync(`
    const done = arguments[arguments.length - 1];
    const host = globalThis.__QIM_HOST__;
    (async () => {
      const rid = await host.invoke('plugin:store|load', { path: 'qim.json', options: { autoSave: false, defaults: {} } });
      await host.invoke('plugin:store|set', { rid, key: 'signal-before', value: 1 });
      host.onCloseRequested(async () => {
        globalThis.__closeHookStarted = true;
        await new Promise((r) => setTimeout(r, 500));
        await host.invoke('plugin:store|set', { rid, key: 'signal-hook', value: 2 });
        await host.invoke('plugin:store|save', { rid });
        await host.invoke('plugin:store|set', { rid, key: 'signal-after', value: 3 });
      });
    })().then(() => done(true), (e) => done(String(e)));`);
  assert.equal(ready, true);
  execFileSync(wmClose, [String(pid)], { env: process.env });
  await s.waitFor('globalThis.__closeHookStarted');
  process.kill(pid, 'SIGTERM');
  await eventually(() => ended(pid), 'the host ends');
  await s.cmd('DELETE', '').catch(() => {});
  const stored = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
  assert.deepEqual(
    [stored['signal-before'], stored['signal-hook'], stored['signal-after']],
    [1, 2, 3],
    'the change before the close, the hook\'s save and the write at exit',
  );
});

test('a second stop signal during a close that the window manager began ends the application at once, by that signal', async (t) => {
  const profile = makeProfile();
  const app = startApplication(realHost, profile);
  let web = [];
  try {
    await eventually(() => shownWindows(app.proc.pid) > 0, 'the window to be shown', WAIT_MS);
    web = childProcesses(app.proc.pid).filter((c) => c.exe.endsWith('/WebKitWebProcess'));
    assert.equal(web.length, 1, 'the web process found');
    // A page that cannot answer holds the close for its wait (2 s).
    process.kill(web[0].pid, 'SIGSTOP');
    execFileSync(wmClose, [String(app.proc.pid)], { env: process.env });
    app.proc.kill('SIGTERM');
    // Signals of one kind that arrive together count once: the second is
    // sent once the first has been heard.
    await eventually(() => /another stop signal ends it at once/.test(app.stderr()), 'the first signal to be heard', WAIT_MS);
    await secondStopEndsIt(app, t);
  } finally {
    app.proc.kill('SIGKILL');
    for (const w of web) {
      try {
        process.kill(w.pid, 'SIGKILL');
      } catch {
        // ended with the application
      }
    }
    profile.remove();
  }
});

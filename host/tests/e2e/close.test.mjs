// Closing the window: a change made just before the close request still
// reaches "qim.json" (also when stop signals follow, as when a session
// ends), a page that never answers does not keep the application running,
// and a later stop signal ends the close at once.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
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

/**
 * Makes ready, in the page of session `s`, a change to the store that is not
 * saved (key `${name}-before`) and a close hook that saves a later one after
 * 500 ms (`${name}-hook`), then makes one more (`${name}-after`) that only
 * the write at exit puts on disk. Answers what "qim.json" holds of the three.
 */
async function closeHookThatSaves(s, name) {
  const ready = await s.execAsync(`
    const [name, done] = arguments;
    const host = globalThis.__QIM_HOST__;
    (async () => {
      const rid = await host.invoke('plugin:store|load', { path: 'qim.json', options: { autoSave: false, defaults: {} } });
      await host.invoke('plugin:store|set', { rid, key: name + '-before', value: 1 });
      host.onCloseRequested(async () => {
        globalThis.__closeHookStarted = true;
        await new Promise((r) => setTimeout(r, 500));
        await host.invoke('plugin:store|set', { rid, key: name + '-hook', value: 2 });
        await host.invoke('plugin:store|save', { rid });
        await host.invoke('plugin:store|set', { rid, key: name + '-after', value: 3 });
      });
    })().then(() => done(true), (e) => done(String(e)));`, name);
  assert.equal(ready, true);
  return () => {
    const file = path.join(shared.profile.dataDir, 'qim.json');
    const stored = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
    return ['before', 'hook', 'after'].map((k) => stored[`${name}-${k}`]);
  };
}

const KEPT = [1, 2, 3];
const KEPT_WHAT = "the change before the close, the close hook's save and the write at exit";

// A session that ends may close the window, then send SIGTERM: that signal
// joins the close, which keeps the page's last save and the write at exit.
test('one stop signal after the window manager asked to close keeps the close hook\'s save and the write at exit', async () => {
  const s = await shared.driver.launch(testHost);
  const pid = hostPid(shared.driver, testHost);
  assert.ok(pid, 'host process found');
  const stored = await closeHookThatSaves(s, 'signal');
  execFileSync(wmClose, [String(pid)], { env: process.env });
  await s.waitFor('globalThis.__closeHookStarted');
  process.kill(pid, 'SIGTERM');
  await eventually(() => ended(pid), 'the host ends');
  await s.cmd('DELETE', '').catch(() => {});
  assert.deepEqual(stored(), KEPT, KEPT_WHAT);
});

let recorders = 0;

/**
 * A stand-in for `binary` for WebDriver to start: it runs the application
 * and writes its exit status as the shell gives it (128 + n for signal n).
 * Answers the stand-in's path, the application's process id under `driver`
 * and its status once written.
 */
function statusRecorder(binary) {
  const n = ++recorders;
  const script = path.join(shared.profile.home, `run-${n}.sh`);
  const statusFile = path.join(shared.profile.home, `status-${n}`);
  writeFileSync(script, `#!/bin/sh\n'${binary}' "$@"\necho $? > '${statusFile}'\n`, { mode: 0o755 });
  return {
    script,
    pid: (driver) =>
      childProcesses(driver.proc.pid)
        .flatMap((c) => childProcesses(c.pid))
        .find((c) => c.exe === path.resolve(binary))?.pid,
    status: () => (existsSync(statusFile) ? readFileSync(statusFile, 'utf8').trim() : undefined),
  };
}

// systemd-logind ends a session by stopping its scope: SIGTERM and SIGCONT,
// then at once SIGHUP. They are one stop, whether or not the window manager
// asked the window to close just before.
for (const wmFirst of [false, true]) {
  test(`SIGTERM, SIGCONT and SIGHUP back to back${wmFirst ? ' 100 ms after the window manager asked to close' : ''} are one stop: the close hook's save and the write at exit are kept, and the exit status is 0`, async () => {
    const recorder = statusRecorder(testHost);
    const s = await shared.driver.launch(recorder.script);
    const pid = recorder.pid(shared.driver);
    assert.ok(pid, 'host process found');
    const stored = await closeHookThatSaves(s, `logind-${wmFirst ? 'wm' : 'alone'}`);
    if (wmFirst) {
      execFileSync(wmClose, [String(pid)], { env: process.env });
      await sleep(100);
    }
    for (const signal of ['SIGTERM', 'SIGCONT', 'SIGHUP']) process.kill(pid, signal);
    await eventually(() => recorder.status() !== undefined, 'the host ends');
    await s.cmd('DELETE', '').catch(() => {});
    assert.deepEqual(stored(), KEPT, KEPT_WHAT);
    assert.equal(recorder.status(), '0', 'exit status');
  });
}

// A later stop signal ends the close at once, also after a session's stop.
for (const first of [['SIGTERM'], ['SIGTERM', 'SIGCONT', 'SIGHUP']]) {
  test(`a SIGTERM 400 ms after ${first.join(', ')} during a close that the window manager began ends the application at once, by that signal`, async (t) => {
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
      for (const signal of first) app.proc.kill(signal);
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
}

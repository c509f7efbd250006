// Closing the window: a change made just before the close request still
// reaches "qim.json", and a page that never answers does not keep the
// application running.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { WAIT_MS, childProcesses, ended, eventually, hostPid, realHost, sharedProfile, testHost, wmClose } from './driver.mjs';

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

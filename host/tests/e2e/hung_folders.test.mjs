// Closing while the data or configuration folder does not answer (a network
// share that went away): the application still ends within its bound, its
// window and web process go before the writes at exit, the folder that
// answers gets whole files, a stop signal during such a close ends it at
// once, and the store is written once at close, after the save under way. A
// page's save of the window state on such a folder, or a link it opens while
// the folder holds the desktop's settings, does not hold up the window, and
// however often the window changes or the page saves its state, such a
// folder holds one thread. The folders are put on a small FUSE file system
// whose writes of temporary files ("*.tmp-*") wait on a gate.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { test } from 'node:test';
import {
  BUNDLE_ID,
  Driver,
  WAIT_MS,
  childProcesses,
  ended,
  eventually,
  makeProfile,
  realHost,
  secondStopEndsIt,
  shownWindows,
  startApplication,
  wmClose,
} from './driver.mjs';

// The close's bound: the wait for the page's last save, then the wait for
// the writes at exit.
const PAGE_WAIT_MS = 2000;
const EXIT_WAIT_MS = 2000;
const CLOSE_BOUND_MS = PAGE_WAIT_MS + EXIT_WAIT_MS;
// A short wait: one second on a machine where the suite's waits have their
// default, longer where they are longer.
const SHORT_WAIT_MS = Math.max(1000, Math.round(WAIT_MS / 60));
const loadArgs = { path: 'qim.json', options: { autoSave: false, defaults: {} } };

const fsProgram = new URL('./stalling_fs.py', import.meta.url).pathname;
// Why FUSE cannot be used here, if it cannot.
const fuseMissing = !existsSync('/dev/fuse')
  ? 'no FUSE here: /dev/fuse is missing'
  : !/^nodev\tfuse$/m.test(readFileSync('/proc/filesystems', 'utf8'))
    ? 'no FUSE here: the kernel has no fuse file system'
    : process.getuid() !== 0
      ? 'no FUSE here: mounting it needs root (the tests run without fusermount)'
      : false;

/**
 * Mounts the stalling file system over `folder` (kept in `folder`-backing).
 * Its gate starts open.
 */
async function stallingFolder(folder) {
  const backing = folder + '-backing';
  mkdirSync(backing, { recursive: true });
  mkdirSync(folder, { recursive: true });
  // Debian's Python, where python3-fusepy is installed, whatever `python3` is first on PATH.
  const proc = spawn('/usr/bin/python3', [fsProgram, backing, folder], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => (stderr += d));
  const lines = [];
  const watchers = new Set();
  createInterface({ input: proc.stdout }).on('line', (line) => {
    lines.push(line);
    for (const w of watchers) w();
  });
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  /** Resolves once a line (from `from` on) matches `pattern`. */
  const seen = (pattern, what, from = 0) =>
    new Promise((resolve, reject) => {
      const check = () => {
        const i = lines.findIndex((l, n) => n >= from && pattern.test(l));
        if (i < 0) return;
        watchers.delete(check);
        clearTimeout(timer);
        resolve(lines[i]);
      };
      const timer = setTimeout(() => {
        watchers.delete(check);
        reject(new Error(`timed out waiting for ${what}; the file system said: ${lines.join(' | ')} ${stderr}`));
      }, WAIT_MS);
      watchers.add(check);
      exited.then(() => {
        watchers.delete(check);
        clearTimeout(timer);
        reject(new Error(`the stalling file system ended before ${what}: ${stderr}`));
      });
      check();
    });
  const say = (word) => {
    const from = lines.length;
    proc.stdin.write(word + '\n');
    return seen(new RegExp(`^${word}$`), `the gate to ${word}`, from);
  };
  await seen(/^ready$/, 'the file system to be mounted');
  return {
    lines,
    seen,
    shut: () => say('shut'),
    open: () => say('open'),
    freeze: () => say('freeze'),
    thaw: () => say('thaw'),
    async unmount() {
      proc.stdin.end(); // opens the gate for good
      try {
        execFileSync('umount', [folder], { stdio: 'ignore' });
      } catch {
        execFileSync('umount', ['-l', folder], { stdio: 'ignore' });
      }
      await exited;
    },
  };
}

const storeFile = (profile) => path.join(profile.dataDir, 'qim.json');

/** The view remembered in "qim.json", read as JSON (a torn file fails here). */
function storedTab(profile) {
  const file = storeFile(profile);
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')).data?.settings?.tab : undefined;
}

// The first views of the side menu, in its order.
const views = ['nick', 'brand', 'word'];

async function pickView(s, view) {
  await s.click(`nav.tabs .tab:nth-child(${views.indexOf(view) + 1})`);
}

/**
 * Runs `fn` with a fresh profile whose folders named in `stalling` ('data',
 * 'config') are on the stalling file system, and a driver for it (whose
 * application has `extraEnv` besides). `prepare(profile)` runs before the
 * driver starts.
 */
async function withProfile(stalling, fn, { extraEnv = {}, prepare = () => {} } = {}) {
  const profile = makeProfile();
  const folders = {};
  let driver;
  try {
    for (const name of stalling) {
      folders[name] = await stallingFolder(name === 'data' ? profile.env.XDG_DATA_HOME : profile.env.XDG_CONFIG_HOME);
    }
    prepare(profile);
    driver = await Driver.start(profile, extraEnv);
    await fn(profile, folders, driver);
  } finally {
    if (driver) await driver.stop();
    for (const f of Object.values(folders)) await f.unmount();
    profile.remove();
  }
}

const cases = [
  { hung: ['data'], healthy: 'config' },
  { hung: ['config'], healthy: 'data' },
  { hung: ['data', 'config'], healthy: null },
];

for (const { hung, healthy } of cases) {
  test(`closing while the ${hung.join(' and ')} folder${hung.length > 1 ? 's do' : ' does'} not answer ends within the bound${healthy ? `, with whole files in the ${healthy} folder` : ''}`, { skip: fuseMissing }, async (t) => {
    await withProfile(hung, async (profile, folders, driver) => {
      const s = await driver.launch(realHost);
      assert.ok(s.pid, 'host process found');
      await s.waitFor('document.querySelector("nav.tabs .tab.active")');
      await pickView(s, 'brand');
      await eventually(() => storedTab(profile) === 'brand', 'the first change saved', WAIT_MS);

      for (const f of Object.values(folders)) await f.shut();
      await pickView(s, 'word');
      if (folders.data) await folders.data.seen(/^waiting .*\/qim\.json\.tmp-/, 'the save to wait at the gate');
      else await eventually(() => storedTab(profile) === 'word', 'the second change saved', WAIT_MS);

      const asked = Date.now();
      execFileSync(wmClose, [String(s.pid)], { env: process.env });
      await eventually(() => ended(s.pid), 'the host to end within its bound', CLOSE_BOUND_MS + WAIT_MS);
      const took = Date.now() - asked;
      t.diagnostic(`ended ${took} ms after the close request (bound ${CLOSE_BOUND_MS} ms)`);
      await s.cmd('DELETE', '').catch(() => {});

      // The data folder holds the last change that reached it, whole: the
      // second one when it answers, else the first.
      assert.equal(storedTab(profile), folders.data ? 'brand' : 'word');
      const state = path.join(profile.configDir, '.window-state.json');
      if (folders.config) {
        assert.equal(existsSync(state), false, 'no window state from a folder that never took a write');
      } else {
        const main = JSON.parse(readFileSync(state, 'utf8')).main;
        assert.ok(main.width > 0 && main.height > 0, JSON.stringify(main));
      }
    });
  });
}

test('a second stop signal during a close held up by a folder ends the application at once', { skip: fuseMissing }, async (t) => {
  await withProfile(['config'], async (profile, folders) => {
    await folders.config.shut();
    const app = startApplication(realHost, profile);
    try {
      // The page's process exists once the window does (and the stop signals are heard).
      await eventually(() => childProcesses(app.proc.pid).some((c) => c.exe.endsWith('/WebKitWebProcess')), 'the web process', WAIT_MS);
      app.proc.kill('SIGTERM');
      await folders.config.seen(/^waiting .*\/\.window-state\.json\.tmp-/, 'the window state to wait at the gate');
      await secondStopEndsIt(app, t);
    } finally {
      app.proc.kill('SIGKILL');
    }
  });
});

test('the store is written once at close, after the save under way', { skip: fuseMissing }, async (t) => {
  await withProfile(['data'], async (profile, folders, driver) => {
    const s = await driver.launch(realHost);
    await s.waitFor('document.querySelector("nav.tabs .tab.active")');
    await pickView(s, 'brand');
    await eventually(() => storedTab(profile) === 'brand', 'the first change saved', WAIT_MS);

    await folders.data.shut();
    await pickView(s, 'word');
    await folders.data.seen(/^waiting .*\/qim\.json\.tmp-/, 'the save to wait at the gate');
    const from = folders.data.lines.length;
    const asked = Date.now();
    execFileSync(wmClose, [String(s.pid)], { env: process.env });
    await folders.data.open();
    await eventually(() => ended(s.pid), 'the host ends', CLOSE_BOUND_MS + WAIT_MS);
    t.diagnostic(`ended ${Date.now() - asked} ms after the close request`);
    await s.cmd('DELETE', '').catch(() => {});

    const stored = `/${BUNDLE_ID}/qim.json`;
    const writes = folders.data.lines.slice(from).filter((l) => l.startsWith('renamed ') && l.endsWith(' ' + stored));
    assert.equal(writes.length, 1, writes.join('\n'));
    assert.equal(storedTab(profile), 'word');
  });
});

test('while a write at exit waits on the data folder, no window of the application is shown and its web process has ended', { skip: fuseMissing }, async () => {
  await withProfile(['data'], async (profile, folders, driver) => {
    const s = await driver.launch(realHost);
    await s.waitFor('document.querySelector("nav.tabs .tab.active")');
    await pickView(s, 'brand');
    await eventually(() => storedTab(profile) === 'brand', 'the change saved', WAIT_MS);
    const web = childProcesses(s.pid).filter((c) => c.exe.endsWith('/WebKitWebProcess'));
    assert.equal(web.length, 1, 'the web process found');
    assert.equal(shownWindows(s.pid), 1);
    // A change that only the write at exit puts on disk.
    const rid = await s.invoke('plugin:store|load', loadArgs);
    assert.equal((await s.invoke('plugin:store|set', { rid: rid.value, key: 'unsaved', value: 1 })).ok, true);

    await folders.data.shut();
    const from = folders.data.lines.length;
    execFileSync(wmClose, [String(s.pid)], { env: process.env });
    await folders.data.seen(/^waiting .*\/qim\.json\.tmp-/, 'the write at exit to wait at the gate', from);
    await eventually(
      () => shownWindows(s.pid) === 0 && web.every((w) => ended(w.pid)),
      'no window shown and no web process soon after the writes at exit began',
      SHORT_WAIT_MS,
    );
    const state = path.join(profile.configDir, '.window-state.json');
    await eventually(() => JSON.parse(readFileSync(state, 'utf8')).main.width > 0, 'the window state, whole', WAIT_MS);
    await eventually(() => ended(s.pid), 'the host to end within its bound', CLOSE_BOUND_MS + WAIT_MS);
    await s.cmd('DELETE', '').catch(() => {});
    assert.equal(storedTab(profile), 'brand');
  });
});

/** Resolves as `promise` does, or fails once the suite's wait has passed. */
function withinWait(promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), WAIT_MS);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

test("the page's save of the window state while the configuration folder does not answer leaves the page answering and the close within its bound", { skip: fuseMissing }, async (t) => {
  await withProfile(['config'], async (profile, folders, driver) => {
    const s = await driver.launch(realHost);
    await s.waitFor('document.querySelector("nav.tabs .tab.active")');
    await folders.config.shut();
    await s.exec("globalThis.__QIM_HOST__.invoke('plugin:window-state|save_window_state', {}).catch(() => {})");
    await folders.config.seen(/^waiting .*\/\.window-state\.json\.tmp-/, "the page's save to wait at the gate");

    // The window answers the page and the page's calls.
    const rid = await withinWait(s.invoke('plugin:store|load', loadArgs), 'the page to answer');
    assert.equal(rid.ok, true);
    await withinWait(pickView(s, 'brand'), 'a click to be taken');
    await eventually(() => storedTab(profile) === 'brand', 'the change saved', WAIT_MS);

    const asked = Date.now();
    execFileSync(wmClose, [String(s.pid)], { env: process.env });
    await eventually(() => ended(s.pid), 'the host to end within its bound', CLOSE_BOUND_MS + WAIT_MS);
    t.diagnostic(`ended ${Date.now() - asked} ms after the close request (bound ${CLOSE_BOUND_MS} ms)`);
    await s.cmd('DELETE', '').catch(() => {});
  });
});

test('window changes and saves of the window state while the configuration folder does not answer hold one thread: a read in Documents answers, and the close ends within its bound', { skip: fuseMissing }, async (t) => {
  await withProfile(['config'], async (profile, folders, driver) => {
    const note = path.join(profile.documents, 'note.txt');
    writeFileSync(note, 'a note');
    const s = await driver.launch(realHost);
    await s.waitFor('document.querySelector("nav.tabs .tab.active")');
    await folders.config.shut();
    const from = folders.config.lines.length;
    for (let i = 1; i <= 10; i++) await s.setRect({ width: 800 + 10 * i, height: 600 + 5 * i });
    for (let i = 0; i < 6; i++) {
      await s.exec("globalThis.__QIM_HOST__.invoke('plugin:window-state|save_window_state', {}).catch(() => {})");
    }
    const stateWrite = /^waiting .*\/\.window-state\.json\.tmp-/;
    await folders.config.seen(stateWrite, 'a write of the window state to wait at the gate', from);

    const asked = Date.now();
    const [read, version] = await withinWait(
      Promise.all([s.invoke('plugin:fs|read_text_file', { path: note }), s.invoke('plugin:app|version')]),
      'a read in Documents and the version',
    );
    const took = Date.now() - asked;
    t.diagnostic(`answered in ${took} ms`);
    assert.deepEqual(read, { ok: true, value: 'a note' });
    assert.equal(version.ok, true);
    assert.ok(took <= SHORT_WAIT_MS, `answered in ${took} ms`);
    const waiting = folders.config.lines.slice(from).filter((l) => stateWrite.test(l));
    assert.equal(waiting.length, 1, `writes of the window state under way:\n${waiting.join('\n')}`);

    const closing = Date.now();
    execFileSync(wmClose, [String(s.pid)], { env: process.env });
    await eventually(() => ended(s.pid), 'the host to end within its bound', CLOSE_BOUND_MS + WAIT_MS);
    t.diagnostic(`ended ${Date.now() - closing} ms after the close request (bound ${CLOSE_BOUND_MS} ms)`);
    await s.cmd('DELETE', '').catch(() => {});
  });
});

/**
 * A stand-in browser in `profile`: the desktop's default for https
 * addresses (in the configuration folder's mimeapps.list), which records
 * each address it is asked to open in the file it answers.
 */
function standInBrowser(profile) {
  const opened = path.join(profile.home, 'browser-opened.txt');
  const program = path.join(profile.home, 'browser.sh');
  writeFileSync(program, `#!/bin/sh\necho "$1" >> '${opened}'\n`);
  chmodSync(program, 0o755);
  const applications = path.join(profile.env.XDG_DATA_HOME, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    path.join(applications, 'qim-stand-in-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=${program} %u\nMimeType=x-scheme-handler/https;\n`,
  );
  writeFileSync(
    path.join(profile.env.XDG_CONFIG_HOME, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=qim-stand-in-browser.desktop\n',
  );
  return opened;
}

test('a link opened while the configuration folder does not answer leaves the window answering, and opens once the folder answers', { skip: fuseMissing }, async () => {
  let opened;
  const prepare = (profile) => (opened = standInBrowser(profile));
  // The real opener, not the test's record of addresses.
  await withProfile(['config'], async (profile, folders, driver) => {
    const s = await driver.launch(realHost);
    await s.waitFor('document.querySelector("nav.tabs .tab.active")');
    await folders.config.freeze();
    const url = 'https://example.org/qim-link';
    await s.exec(
      `globalThis.__linkAnswer = null;
       globalThis.__QIM_HOST__.invoke('plugin:opener|open_url', { url: arguments[0] }).then(
         () => (globalThis.__linkAnswer = 'opened'), (e) => (globalThis.__linkAnswer = String(e)))`,
      url,
    );
    await folders.config.seen(/^waiting-open \/mimeapps\.list$/, "the desktop's settings to be read");

    const rid = await withinWait(s.invoke('plugin:store|load', loadArgs), 'the page to answer');
    assert.equal(rid.ok, true);
    await folders.config.thaw();
    await s.waitFor('globalThis.__linkAnswer !== null');
    assert.equal(await s.exec('return globalThis.__linkAnswer'), 'opened');
    await eventually(() => readFileSync(opened, 'utf8') === url + '\n', 'the stand-in browser to open the link', WAIT_MS);
    await s.quit();
  }, { extraEnv: { QIM_TEST_OPENER_LOG: '' }, prepare });
});

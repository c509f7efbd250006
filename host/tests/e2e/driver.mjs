// Drives the real application through WebKitWebDriver, speaking the WebDriver
// HTTP protocol with Node's built-ins only. Every profile is a fresh
// temporary HOME with its XDG folders, and the host is started with the
// test-only automation switch.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { after, before } from 'node:test';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, readlinkSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const repo = path.resolve(new URL('../../..', import.meta.url).pathname);
export const testHost =
  process.env.QIM_TEST_HOST ?? path.join(repo, 'build/native/host/qim-generator-testpage');
export const realHost = process.env.QIM_REAL_HOST ?? path.join(repo, 'build/native/host/qim-generator');

export const BUNDLE_ID = 'io.qimsoft.generator';

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.unref();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * How long any wait of the end-to-end tests may last before it counts as a
 * failure, in milliseconds. Every wait is for a condition, so a generous limit
 * costs nothing when the condition comes; it only has to outlast a slow
 * machine. `QIM_E2E_WAIT` (seconds) sets it; by default it is 60 s on four or
 * more processors, longer on fewer (120 s on two) and up to four times
 * longer again while the machine's load is above its processor count.
 */
export const WAIT_MS = waitLimit(process.env.QIM_E2E_WAIT);

function waitLimit(setting) {
  if (setting !== undefined && setting !== '') {
    const seconds = Number(setting);
    if (!(seconds > 0)) throw new Error(`QIM_E2E_WAIT must be a number of seconds above 0, not "${setting}"`);
    return seconds * 1000;
  }
  // The processors this process may use (fewer when pinned), and the load of
  // the whole machine per processor it has.
  const few = Math.max(1, 4 / os.availableParallelism());
  const busy = Math.min(4, Math.max(1, os.loadavg()[0] / os.cpus().length));
  return Math.round(60_000 * few * busy);
}

/** A temporary HOME with XDG folders; `paths` names the host's own files. */
export function makeProfile() {
  const home = mkdtempSync(path.join(os.tmpdir(), 'qim-e2e-'));
  const env = {
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_RUNTIME_DIR: path.join(home, 'runtime'),
    // Web processes may still be writing the shader cache when a test ends.
    MESA_SHADER_CACHE_DISABLE: 'true',
  };
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  const documents = path.join(home, 'Documents');
  mkdirSync(documents);
  return {
    home,
    env,
    documents,
    dataDir: path.join(env.XDG_DATA_HOME, BUNDLE_ID),
    configDir: path.join(env.XDG_CONFIG_HOME, BUNDLE_ID),
    cacheDir: path.join(env.XDG_CACHE_HOME, BUNDLE_ID),
    openerLog: path.join(home, 'opened.txt'),
    remove() {
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

/** One WebKitWebDriver process for one profile. */
export class Driver {
  static async start(profile, extraEnv = {}) {
    const port = await freePort();
    const env = {
      ...process.env,
      ...profile.env,
      QIM_AUTOMATION: '1',
      QIM_TEST_OPENER_LOG: profile.openerLog,
      ...extraEnv,
    };
    const proc = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    proc.stderr.on('data', (d) => (stderr += d));
    const d = new Driver(port, proc, () => stderr);
    try {
      await eventually(() => d.request('GET', '/status').then(() => true), 'WebKitWebDriver to start');
    } catch (error) {
      proc.kill();
      throw new Error(`${error.message}: ${stderr}`);
    }
    return d;
  }

  constructor(port, proc, stderr) {
    this.port = port;
    this.proc = proc;
    this.stderr = stderr;
    this.launched = [];
  }

  async request(method, url, body) {
    const res = await fetch(`http://127.0.0.1:${this.port}${url}`, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    const json = await res.json();
    if (!res.ok) {
      const v = json.value || {};
      throw new Error(`WebDriver ${method} ${url}: ${v.error}: ${v.message}`);
    }
    return json.value;
  }

  /** Starts the application (one process) and answers its session. */
  async launch(binary = testHost) {
    const value = await this.request('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
    });
    const s = new Session(this, value.sessionId);
    s.pid = hostPid(this, binary);
    if (s.pid) this.launched.push(s.pid);
    await s.waitFor('document.readyState === "complete"');
    return s;
  }

  async stop() {
    // An application still running (a test that failed before it closed
    // it) does not outlive its test: it could hold the test's folders.
    for (const pid of this.launched) {
      if (ended(pid)) continue;
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // ended meanwhile
      }
    }
    // A driver that has ended on its own (it may, when its browser fails)
    // has no exit left to wait for.
    if (this.proc.exitCode !== null || this.proc.signalCode !== null) return;
    const exited = new Promise((r) => this.proc.once('exit', r));
    this.proc.kill();
    await exited;
  }
}

export class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }
  cmd(method, suffix, body) {
    return this.driver.request(method, `/session/${this.id}${suffix}`, body);
  }
  /** Runs a script in the page; `return` gives the answer. */
  exec(script, ...args) {
    return this.cmd('POST', '/execute/sync', { script, args });
  }
  /** Runs an async script: the last argument is the callback. */
  execAsync(script, ...args) {
    return this.cmd('POST', '/execute/async', { script, args });
  }
  /**
   * Calls a host command through the page's bridge and answers
   * {ok, value} or {ok: false, error} (the error text).
   */
  invoke(command, args = {}) {
    return this.execAsync(
      `const [command, args, done] = arguments;
       globalThis.__QIM_HOST__.invoke(command, args).then(
         (value) => done({ ok: true, value: value instanceof Uint8Array ? Array.from(value) : value }),
         (error) => done({ ok: false, error: String(error) }))`,
      command,
      args,
    );
  }
  /** Waits until `expression` is true in the page (which may still be loading). */
  waitFor(expression, timeoutMs = WAIT_MS) {
    return eventually(() => this.exec(`return !!(${expression})`), `waiting for ${expression}`, timeoutMs);
  }
  title() {
    return this.cmd('GET', '/title');
  }
  rect() {
    return this.cmd('GET', '/window/rect');
  }
  setRect(rect) {
    return this.cmd('POST', '/window/rect', rect);
  }
  async click(selector) {
    const el = await this.cmd('POST', '/element', { using: 'css selector', value: selector });
    const id = el['element-6066-11e4-a52e-4f735466cecf'];
    return this.cmd('POST', `/element/${id}/click`, {});
  }
  /**
   * Closes the window, which ends the application, and ends the session. The
   * application is let end on its own first (it writes what it holds at exit):
   * ending the session at once lets the driver kill it, which on a busy
   * machine can come before those writes.
   */
  async quit() {
    try {
      await this.cmd('DELETE', '/window');
      if (this.pid) await eventually(() => ended(this.pid), 'the application ends');
    } catch {
      // gone already, or it did not end: the session's end stops it
    }
    try {
      await this.cmd('DELETE', '');
    } catch {
      // the session may be gone with the window
    }
  }
}

/**
 * Waits until `check` answers true (polling), or fails after the timeout. A
 * check that throws (a file caught half written) counts as not yet; its last
 * error is told with the time-out.
 */
export async function eventually(check, what, timeoutMs = WAIT_MS) {
  const end = Date.now() + timeoutMs;
  let error;
  for (;;) {
    try {
      if (await check()) return;
    } catch (e) {
      error = e;
    }
    if (Date.now() > end) throw new Error(`timed out: ${what}${error ? ` (last: ${error.message})` : ''}`);
    await sleep(50);
  }
}

/**
 * One profile and one WebKitWebDriver shared by all tests of a file: started
 * before the first, stopped and removed after the last.
 * @returns {{profile: object, driver: Driver}} filled in once the tests run
 */
export function sharedProfile() {
  const shared = {};
  before(async () => {
    shared.profile = makeProfile();
    shared.driver = await Driver.start(shared.profile);
  });
  after(async () => {
    await shared.driver.stop();
    shared.profile.remove();
  });
  return shared;
}

/** The process id of the running host that `driver` started (its child running `binary`). */
export function hostPid(driver, binary) {
  return childProcesses(driver.proc.pid).find((c) => c.exe === path.resolve(binary))?.pid;
}

/** The running children of process `pid`: {pid, exe} with the path of each one's executable. */
export function childProcesses(pid) {
  const out = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push({ pid: Number(name), exe: readlinkSync(`/proc/${name}/exe`) });
    } catch {
      // gone meanwhile (or a zombie, which has no executable)
    }
  }
  return out;
}

/** Whether the process has ended (gone, or a zombie waiting for its parent). */
export function ended(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return true;
  }
}

/** The test tool that asks a process's windows to close as a window manager does. */
export const wmClose = process.env.QIM_WM_CLOSE ?? path.join(path.dirname(realHost), 'qim_wm_close');

/** How many windows of process `pid` are shown on the display. */
export function shownWindows(pid) {
  return Number(execFileSync(wmClose, ['--shown', String(pid)], { env: process.env, encoding: 'utf8' }));
}

/**
 * Starts the application in `profile` as a child of this process, without
 * WebDriver. Answers the process, `status()` ({code, signal} once it has
 * ended) and `stderr()` (what it has written there so far).
 */
export function startApplication(binary, profile) {
  const proc = spawn(binary, [], { env: { ...process.env, ...profile.env }, stdio: ['ignore', 'ignore', 'pipe'] });
  let status;
  let stderr = '';
  proc.stderr.on('data', (d) => (stderr += d));
  proc.once('exit', (code, signal) => (status = { code, signal }));
  return { proc, status: () => status, stderr: () => stderr };
}

/** What the application says on standard error when it hears its first stop signal. */
export const STOP_HEARD = /closing; another stop signal ends it at once/;

/**
 * Sends the application, which is closing after a stop signal, a second
 * SIGTERM 400 ms after it said it heard the first (signals that arrive within
 * a quarter of a second of the first are that same stop): it must end at
 * once by that signal, not by the end of its close (status 0).
 */
export async function secondStopEndsIt(app, t) {
  await eventually(() => STOP_HEARD.test(app.stderr()), 'the first stop signal to be heard', WAIT_MS);
  await sleep(400);
  const sent = Date.now();
  app.proc.kill('SIGTERM');
  await eventually(() => app.status(), 'the host to end', WAIT_MS);
  t.diagnostic(`ended ${Date.now() - sent} ms after the second signal`);
  assert.deepEqual(app.status(), { code: null, signal: 'SIGTERM' });
}

// Start-up measurement: the time from process start to the page's first
// script, and the peak memory, of the host against a bare WebKitGTK window
// that loads the same page folder from disk.
//
//   xvfb-run -a node host/tools/measure_startup.mjs [BUILD_HOST_DIR] [RUNS]
//
// The host runs with the test-only automation switch (driven by
// WebKitWebDriver, as in the end-to-end tests); the bare window reports by
// itself. Times come from the page (performance.timeOrigin and its clock) and
// from the kernel's record of the process start (/proc, 10 ms ticks), so the
// driver's own overhead is not counted.
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, readlinkSync, realpathSync } from 'node:fs';
import path from 'node:path';
import { Driver, makeProfile } from '../tests/e2e/driver.mjs';

const repo = path.resolve(new URL('../..', import.meta.url).pathname);
const buildDir = path.resolve(process.argv[2] ?? path.join(repo, 'build/native/host'));
const runs = Number(process.argv[3] ?? 5);
const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const bootSeconds = Number(/^btime (\d+)$/m.exec(readFileSync('/proc/stat', 'utf8'))[1]);

function stat(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  return { ppid: Number(fields[1]), start: Number(fields[19]) };
}
const startEpochMs = (pid) => (bootSeconds + stat(pid).start / ticks) * 1000;
function peakKb(pid) {
  const m = /^VmHWM:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Number(m[1]) : 0;
}
const pids = () => readdirSync('/proc').filter((n) => /^\d+$/.test(n));
function childrenPeakKb(pid) {
  let sum = 0;
  for (const p of pids()) {
    try {
      if (stat(p).ppid === Number(pid)) sum += peakKb(p);
    } catch {
      // gone
    }
  }
  return sum;
}
function findProcess(binary) {
  const want = realpathSync(binary);
  const found = pids().filter((p) => {
    try {
      return readlinkSync(`/proc/${p}/exe`) === want;
    } catch {
      return false;
    }
  });
  return found.sort((a, b) => stat(b).start - stat(a).start)[0];
}

const TIMING = `const n = performance.getEntriesByType('navigation')[0];
  return { origin: performance.timeOrigin, dcl: n.domContentLoadedEventStart, first: globalThis.__pageStartedAt ?? null };`;

async function measureHost(binary) {
  const profile = makeProfile();
  const driver = await Driver.start(profile);
  try {
    const s = await driver.launch(binary);
    await s.waitFor('performance.getEntriesByType("navigation")[0].loadEventEnd > 0');
    const page = await s.exec(TIMING);
    const pid = findProcess(binary);
    const result = { page, start: startEpochMs(pid), peak: peakKb(pid), children: childrenPeakKb(pid) };
    await s.quit();
    return result;
  } finally {
    await driver.stop();
    profile.remove();
  }
}

async function measureBare(pageDir) {
  const profile = makeProfile();
  try {
    const proc = spawn(path.join(buildDir, 'qim_bare_view'), [pageDir], {
      env: { ...process.env, ...profile.env },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const start = startEpochMs(proc.pid);
    let out = '';
    proc.stdout.on('data', (d) => (out += d));
    await new Promise((r) => proc.once('exit', r));
    const r = JSON.parse(out.trim());
    return { page: r.page, start, peak: r.peak_kb, children: r.children_peak_kb };
  } finally {
    profile.remove();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function summary(name, samples) {
  const toScript = samples.map((s) => s.page.origin + (s.page.first ?? s.page.dcl) - s.start);
  const toNavigation = samples.map((s) => s.page.origin - s.start);
  return {
    name,
    'start → first script (ms)': Math.round(median(toScript)),
    'start → navigation (ms)': Math.round(median(toNavigation)),
    'peak, main process (MB)': +(median(samples.map((s) => s.peak)) / 1024).toFixed(1),
    'peak, with web processes (MB)': +(median(samples.map((s) => s.peak + s.children)) / 1024).toFixed(1),
  };
}

const pairs = [
  ['stand-in test page', path.join(buildDir, 'qim-generator-testpage'), path.join(repo, 'host/tests/page')],
  ['the application page (ui/dist)', path.join(buildDir, 'qim-generator'), path.join(repo, 'ui/dist')],
];
const rows = [];
for (const [page, host, dir] of pairs) {
  const h = [], b = [];
  for (let i = 0; i < runs; i++) {
    h.push(await measureHost(host));
    b.push(await measureBare(dir));
  }
  rows.push(summary(`host, ${page}`, h), summary(`bare web view, ${page}`, b));
}
console.log(`median of ${runs} runs each (first script: the page's own first statement where it records it, else DOMContentLoaded)`);
console.table(rows);

// Measures the page's first render in the real application: the time from
// the start of the host process to the moment the page has drawn its first
// view (the performance mark "qim-first-render" that the start sequence sets
// right after its first render).
//
//   xvfb-run -a node ui/e2e/measure_first_render.mjs [RUNS]
//
// The process start comes from the kernel's record (/proc, in clock ticks of
// 10 ms), the first render from the page's own clock, so the driver's
// overhead is not counted. Every run starts from a fresh profile.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, readlinkSync, realpathSync } from 'node:fs';
import { Driver, makeProfile, realHost } from '../../host/tests/e2e/driver.mjs';

const runs = Number(process.argv[2] ?? 7);
const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const bootSeconds = Number(/^btime (\d+)$/m.exec(readFileSync('/proc/stat', 'utf8'))[1]);

function startedAtMs(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  return (bootSeconds + Number(fields[19]) / ticks) * 1000;
}

function newestProcessOf(binary) {
  const want = realpathSync(binary);
  const found = readdirSync('/proc').filter((name) => {
    if (!/^\d+$/.test(name)) return false;
    try {
      return readlinkSync(`/proc/${name}/exe`) === want;
    } catch {
      return false;
    }
  });
  if (found.length === 0) throw new Error(`no running ${binary}`);
  return found.sort((a, b) => startedAtMs(b) - startedAtMs(a))[0];
}

const FIRST_RENDER = `const mark = performance.getEntriesByName('qim-first-render')[0];
  return mark ? { origin: performance.timeOrigin, at: mark.startTime } : null;`;

async function measure() {
  const profile = makeProfile();
  const driver = await Driver.start(profile);
  try {
    const s = await driver.launch(realHost);
    await s.waitFor(`performance.getEntriesByName('qim-first-render').length > 0`, 20000);
    const page = await s.exec(FIRST_RENDER);
    const start = startedAtMs(newestProcessOf(realHost));
    await s.quit();
    return { total: page.origin + page.at - start, page: page.at };
  } finally {
    await driver.stop();
    try {
      profile.remove();
    } catch {
      // a helper process may still be writing its cache; the folder is temporary
    }
  }
}

const results = [];
for (let i = 0; i < runs; i++) results.push(await measure());
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => `${Math.round(ms)} ms`;
console.log(`first render of the page, ${runs} runs (process start -> first view drawn):`);
for (const r of results) console.log(`  ${fmt(r.total)} (page load to first view: ${fmt(r.page)})`);
console.log(`median ${fmt(median(results.map((r) => r.total)))}; page part ${fmt(median(results.map((r) => r.page)))}`);
console.log(`process start times are recorded in ${Math.round(1000 / ticks)} ms steps`);

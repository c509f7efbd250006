// tools/deps.sh runs in a scratch copy of the repository with stand-ins for
// id, sudo, dpkg-query and apt-get on PATH (every package missing): who
// installs the Debian packages, with and without a terminal; and which npm
// settings the page's `npm ci` sees once a Node of its own is in build/node.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, it } from 'node:test';

const deps = new URL('./deps.sh', import.meta.url).pathname;
const scratch = mkdtempSync(path.join(os.tmpdir(), 'qim-deps-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const which = (name) => spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();

// sudo answers -n (no prompt) as FAKE_SUDO says: "free" lets it in, "password"
// wants a password it may not ask for, "refused" is a user sudo would not let in.
const SUDO = `#!/bin/bash
echo "sudo $*" >>"$LOG"
if [ "$1" = -n ]; then
  case "$FAKE_SUDO" in
    free) exit 0 ;;
    password) echo "sudo: a password is required" >&2; exit 1 ;;
    refused)
      if [ "$2" = -v ]; then echo "Sorry, user $(id -un) may not run sudo on $(hostname)." >&2
      else echo "sudo: a password is required" >&2; fi
      exit 1 ;;
  esac
fi
exec "$@"
`;

/** A scratch repository holding deps.sh, its page packages in place, and a PATH of stand-ins. */
function setUp(name, { uid, sudo }) {
  const root = path.join(scratch, name);
  const bin = path.join(root, 'bin');
  mkdirSync(path.join(root, 'tools'), { recursive: true });
  mkdirSync(path.join(root, 'ui/node_modules'), { recursive: true });
  mkdirSync(bin);
  copyFileSync(deps, path.join(root, 'tools/deps.sh'));
  writeFileSync(path.join(root, 'ui/package-lock.json'), '{}');
  writeFileSync(path.join(root, 'ui/node_modules/.package-lock.json'), '{}');
  const stub = (file, text) => {
    writeFileSync(path.join(bin, file), text);
    chmodSync(path.join(bin, file), 0o755);
  };
  stub('id', `#!/bin/sh\n[ "$1" = -u ] && echo ${uid} || echo tester\n`);
  stub('dpkg-query', '#!/bin/sh\nexit 1\n'); // nothing installed
  stub('apt-get', '#!/bin/sh\necho "apt-get $*" >>"$LOG"\n');
  stub('npm', '#!/bin/sh\nexit 0\n');
  stub('node', '#!/bin/sh\nexit 0\n'); // a Node the page's tools accept
  if (sudo) stub('sudo', SUDO);
  for (const tool of ['dirname', 'grep', 'hostname']) symlinkSync(which(tool), path.join(bin, tool));
  return { root, bin, log: path.join(root, 'calls.log') };
}

/** Runs deps.sh in the scratch repository, at a terminal (through script) or not. */
function runDeps({ root, bin, log }, { terminal, sudo }) {
  const env = { PATH: bin, LOG: log, FAKE_SUDO: sudo ?? '', HOME: root, TERM: 'dumb' };
  const command = [which('bash'), path.join(root, 'tools/deps.sh')];
  const r = terminal
    ? spawnSync(which('script'), ['-qec', command.join(' '), '/dev/null'], { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] })
    : spawnSync(command[0], command.slice(1), { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  const calls = existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n') : [];
  return { status: r.status, output: r.stdout + r.stderr, calls };
}

// Every package of the script's list is missing, so each command names them all, in order.
const PACKAGES = readFileSync(deps, 'utf8').match(/^packages=\(([^)]*)\)/m)[1].trim().split(/\s+/).join(' ');
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const INSTALL = new RegExp(`^apt-get install -y -q --no-install-recommends ${escape(PACKAGES)}$`);
const COPY = new RegExp(`install them as root, then run this again:\\s+apt-get update && apt-get install --no-install-recommends ${escape(PACKAGES)}\\r?$`, 'm');
const PROMPT_NOTE = 'sudo will ask for your password';

describe('deps.sh: who installs the missing Debian packages', () => {
  const rows = [
    // name, user id, sudo (undefined: not installed), at a terminal, outcome
    ['root', 0, undefined, false, 'root'],
    ['sudo without a password', 1000, 'free', false, 'sudo'],
    ['sudo with a password, at a terminal', 1000, 'password', true, 'prompt'],
    ['sudo with a password, no terminal', 1000, 'password', false, 'stop'],
    ['a user sudo refuses, at a terminal', 1000, 'refused', true, 'stop'],
    ['a user sudo refuses, no terminal', 1000, 'refused', false, 'stop'],
    ['no sudo, at a terminal', 1000, undefined, true, 'stop'],
  ];
  for (const [name, uid, sudo, terminal, outcome] of rows) {
    it(name, () => {
      const r = runDeps(setUp(name.replace(/\W+/g, '-'), { uid, sudo: sudo !== undefined }), { terminal, sudo });
      // Only the install itself may run sudo without -n, and so may prompt.
      const prompting = r.calls.filter((c) => c.startsWith('sudo ') && !c.startsWith('sudo -n'));
      if (outcome === 'stop') {
        assert.equal(r.status, 1, r.output);
        assert.match(r.output, COPY);
        assert.deepEqual(prompting, []);
        assert.deepEqual(r.calls.filter((c) => c.startsWith('apt-get')), []);
        return;
      }
      assert.equal(r.status, 0, r.output);
      const apt = r.calls.filter((c) => c.startsWith('apt-get'));
      assert.equal(apt.length, 2, r.calls.join('\n'));
      assert.equal(apt[0], 'apt-get update -q');
      assert.match(apt[1], INSTALL);
      // root runs apt-get itself; anyone else through sudo
      assert.deepEqual(prompting.map((c) => c.slice('sudo '.length)), outcome === 'root' ? [] : apt);
      assert.equal(r.output.includes(PROMPT_NOTE), outcome === 'prompt', r.output);
    });
  }
});

// When the machine's Node is too old, deps.sh installs Node and npm from the
// registry into build/node and runs `npm ci` with that npm. The stand-ins: the
// machine's Node (too old for the page's tools), the machine's npm as Debian
// ships it (a copy of the npm running these tests whose builtin settings name
// the machine's global file, etc/npmrc in the scratch repository), and the
// registry's node and npm packages (that Node, then accepted, and another copy
// of the same npm, without builtin settings as the registry ships it). The
// page's postinstall script records the settings `npm ci` ran with.
describe("deps.sh: build/node's npm reads the machine's global npm settings", () => {
  const npmPackage = path.dirname(path.dirname(realpathSync(which('npm'))));
  const registry = path.join(scratch, 'registry');
  const copyNpm = (to) => {
    const r = spawnSync('cp', ['-a', npmPackage, to], { encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
    rmSync(path.join(to, 'npmrc'), { force: true });
  };
  const script = (file, text) => {
    writeFileSync(file, text);
    chmodSync(file, 0o755);
  };
  /** A Node that runs everything but says whether it is recent enough for the page's tools. */
  const node = (fits) => `#!/bin/sh\ncase "$1" in *node-engines.mjs) exit ${fits ? 0 : 1} ;; esac\nexec '${process.execPath}' "$@"\n`;

  mkdirSync(registry);
  copyNpm(path.join(registry, 'npm'));
  script(path.join(registry, 'node'), node(true));

  /** Puts the registry's node and npm packages into PREFIX as `npm install --prefix PREFIX node@… npm@…` would. */
  const installInto = (prefix) => [
    `mkdir -p "${prefix}/node_modules/node/bin"`,
    `cp '${registry}/node' "${prefix}/node_modules/node/bin/node"`,
    `cp -a '${registry}/npm' "${prefix}/node_modules/npm"`,
  ].join(' && ');

  function setUpNode(name, { machineNpmrc, earlierBuild }) {
    const env = setUp(name, { uid: 0, sudo: false });
    const { root, bin } = env;
    for (const tool of ['cp', 'ln', 'mkdir', 'rm', 'sh']) symlinkSync(which(tool), path.join(bin, tool));
    script(path.join(bin, 'node'), node(false));
    // Debian's npm finds its modules only with Debian's Node.
    copyNpm(path.join(root, 'machine-npm'));
    writeFileSync(path.join(root, 'machine-npm/npmrc'), `globalconfig=${root}/etc/npmrc\n`);
    script(path.join(bin, 'npm'), `#!/bin/sh
echo "npm $*" >>"$LOG"
[ "$(command -v node)" = '${bin}/node' ] || { echo "npm: Cannot find module '@npmcli/config'" >&2; exit 1; }
if [ "$1" = install ] && [ "$2" = --prefix ]; then ${installInto('$3')}; exit; fi
exec node '${root}/machine-npm/bin/npm-cli.js' "$@"
`);
    if (machineNpmrc) {
      mkdirSync(path.join(root, 'etc'));
      writeFileSync(path.join(root, 'etc/npmrc'), machineNpmrc);
    }
    writeFileSync(path.join(root, '.npmrc'), 'proxy=http://proxy.user.test:8080/\nupdate-notifier=false\n');
    if (earlierBuild) {
      // build/node as an earlier run left it, before its npm read the machine's settings.
      const spawned = spawnSync('sh', ['-c', [installInto(`${root}/build/node`),
        `mkdir "${root}/build/node/bin"`,
        `ln -s ../node_modules/node/bin/node "${root}/build/node/bin/node"`,
        `ln -s ../node_modules/npm/bin/npm-cli.js "${root}/build/node/bin/npm"`].join(' && ')], { encoding: 'utf8' });
      assert.equal(spawned.status, 0, spawned.stderr);
    }
    // The page's packages are missing, so deps.sh runs `npm ci`.
    rmSync(path.join(root, 'ui/node_modules'), { recursive: true });
    const pkg = { name: 'page', version: '1.0.0', private: true, scripts: {
      postinstall: `node -p 'JSON.stringify({ registry: process.env.npm_config_registry, proxy: process.env.npm_config_proxy })' >seen.json`,
    } };
    writeFileSync(path.join(root, 'ui/package.json'), JSON.stringify(pkg));
    writeFileSync(path.join(root, 'ui/package-lock.json'), JSON.stringify({
      name: 'page', version: '1.0.0', lockfileVersion: 3, requires: true, packages: { '': { name: 'page', version: '1.0.0' } },
    }));
    return env;
  }

  const MACHINE = 'registry=http://registry.machine.test/\nproxy=http://proxy.machine.test:3128/\n';
  const rows = [
    // name, the machine's global npmrc, build/node left by an earlier run, settings npm ci must see
    ['Node installed now, the machine has settings', MACHINE, false,
      { registry: 'http://registry.machine.test/', proxy: 'http://proxy.user.test:8080/' }],
    ['build/node from an earlier run, the machine has settings', MACHINE, true,
      { registry: 'http://registry.machine.test/', proxy: 'http://proxy.user.test:8080/' }],
    ['Node installed now, the machine has no such file', undefined, false,
      { proxy: 'http://proxy.user.test:8080/' }],
  ];
  for (const [name, machineNpmrc, earlierBuild, seen] of rows) {
    it(`${name}: npm ci runs with them, the user's ~/.npmrc over them`, () => {
      const env = setUpNode(`node-${name.replace(/\W+/g, '-')}`, { machineNpmrc, earlierBuild });
      const r = runDeps(env, { terminal: false });
      assert.equal(r.status, 0, r.output);
      assert.equal(r.calls.some((c) => c.startsWith('npm install --prefix build/node ')), !earlierBuild, r.calls.join('\n'));
      const file = path.join(env.root, 'ui/seen.json');
      assert.ok(existsSync(file), `npm ci did not run its postinstall script:\n${r.output}`);
      assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), seen);
    });
  }
});

// Where tools/fresh-check.sh's new Debian 12 root fetches from: its
// --print-apt run reads a stand-in for the machine's /etc/apt (FRESH_APT_DIR)
// and prints debootstrap's mirror, keyring and proxies, the apt settings it
// copies into the root, and the root's sources. Without a Debian 12 mirror it
// stops before it installs or creates anything.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, it } from 'node:test';

const script = new URL('./fresh-check.sh', import.meta.url).pathname;
const scratch = mkdtempSync(path.join(os.tmpdir(), 'qim-fresh-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const INLINE_KEY = `
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZQ3yRhYJKwYBBAHaRw8BAQdAexample
 -----END PGP PUBLIC KEY BLOCK-----`;

// Debian 12's own layout, pointed at another mirror, with other vendors' sources
// around it (one sorts before it, one names a suite with bookworm in it).
const DEB822 = {
  'sources.list.d/aaa-vendor.sources': `Types: deb
URIs: https://vendor.example.test/apt
Suites: nodistro
Components: main
`,
  'sources.list.d/debian.sources': `Types: deb
# http://snapshot.example.test/archive/debian/20250520T000000Z
URIs: http://mirror.example.test/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By: @DIR@/keyrings/mirror.gpg

Types: deb
URIs: http://security.example.test/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
`,
  'sources.list.d/vendor.list': 'deb https://packages.example.test/apt cloud-sdk-bookworm main\n',
  'sources.list.d/vendor.sources.disabled': `Types: deb
URIs: http://disabled.example.test/debian
Suites: bookworm
Components: main
`,
  'keyrings/mirror.gpg': 'a keyring\n',
  'apt.conf.d/01proxy': 'Acquire::http::Proxy "http://proxy.example.test:3142/";\nAcquire::https::Proxy "DIRECT";\n',
  'apt.conf.d/70debconf': 'DPkg::Pre-Install-Pkgs {"/usr/sbin/dpkg-preconfigure --apt || true";};\n',
};

/** Writes a stand-in for the machine's apt folder (undefined: none) and returns its path. */
function aptDir(name, files) {
  const dir = path.join(scratch, name.replace(/\W+/g, '-').slice(0, 60));
  for (const [file, text] of Object.entries(files ?? {})) {
    mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    writeFileSync(path.join(dir, file), text.replaceAll('@DIR@', dir));
  }
  return dir;
}

const run = (args, env) => spawnSync('bash', [script, ...args], {
  encoding: 'utf8',
  env: { PATH: process.env.PATH, LANG: 'C.UTF-8', ...env },
});

// An Ubuntu machine's sources: no Debian 12 entry.
const UBUNTU = { 'sources.list': 'deb http://archive.ubuntu.example/ubuntu jammy main restricted\n' };

const NO_SECURITY = 'no mirror for bookworm-security in the apt sources';

const rows = [
  // name, the machine's apt folder (undefined: none), environment, expected
  // (stderr: a part of the notice it gives, if any)
  ['Debian 12 layout (deb822) with another mirror and other vendors around it', DEB822, {}, {
    mirror: 'http://mirror.example.test/debian',
    keyring: '@DIR@/keyrings/mirror.gpg',
    proxies: ['http_proxy=http://proxy.example.test:3142/'],
    settings: ['apt.conf.d/01proxy', 'apt.conf.d/70debconf'],
    sources: [
      ['bookworm', 'http://mirror.example.test/debian', '@DIR@/keyrings/mirror.gpg'],
      ['bookworm-updates', 'http://mirror.example.test/debian', '@DIR@/keyrings/mirror.gpg'],
      ['bookworm-security', 'http://security.example.test/debian-security', '/usr/share/keyrings/debian-archive-keyring.gpg'],
    ],
  }],
  ['one-line sources.list: options, comments, deb-src, a DVD and suites without main are passed over', {
    'sources.list': `# deb http://old.example.test/debian bookworm main
deb http://contrib.example.test/debian bookworm contrib # main is not here
deb-src http://src.example.test/debian bookworm main
deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_ - Official amd64 DVD Binary-1 20240210-11:28]/ bookworm contrib main
deb [ arch=amd64 signed-by=/etc/apt/keyrings/company.gpg ] http://mirror.example.test/debian/ bookworm main contrib  # the company's mirror
  deb [arch=amd64] https://mirror.example.test/debian bookworm-updates main
deb http://security.example.test/debian-security bookworm-security contrib
deb http://security.example.test/debian-security bookworm-security non-free main
`,
    'apt.conf': 'Acquire::Retries "3";\n',
  }, {}, {
    // The keyring is not on this machine, so debootstrap is given none.
    mirror: 'http://mirror.example.test/debian/',
    settings: ['apt.conf'],
    sources: [
      ['bookworm', 'http://mirror.example.test/debian/', '/etc/apt/keyrings/company.gpg'],
      ['bookworm-updates', 'https://mirror.example.test/debian'],
      ['bookworm-security', 'http://security.example.test/debian-security'],
    ],
  }],
  ['both formats: sources.list first, then sources.list.d by name; disabled stanzas, lower-case fields, an inline key', {
    'sources.list': 'deb http://backports.example.test/debian bookworm-backports main\n',
    'sources.list.d/a.sources': `Enabled: no
Types: deb
URIs: http://disabled.example.test/debian
Suites: bookworm
Components: main

types: deb-src deb
uris: ftp://ftp.example.test/debian
  http://mirror.example.test/debian
suites: bookworm
components: main
signed-by:${INLINE_KEY}`,
    'sources.list.d/b.list': 'deb http://other.example.test/debian bookworm main\ndeb http://other.example.test/debian bookworm-updates main\n',
  }, {}, {
    mirror: 'http://mirror.example.test/debian',
    sources: [
      ['bookworm', 'http://mirror.example.test/debian', INLINE_KEY],
      ['bookworm-updates', 'http://other.example.test/debian'],
    ],
    stderr: NO_SECURITY,
  }],
  ["bookworm-updates without an entry: bookworm's mirror and keyring", {
    'sources.list': `deb [signed-by=@DIR@/keyrings/mirror.gpg] http://mirror.example.test/debian bookworm main
deb http://security.example.test/debian-security bookworm-security main
`,
    'keyrings/mirror.gpg': 'a keyring\n',
  }, {}, {
    mirror: 'http://mirror.example.test/debian',
    keyring: '@DIR@/keyrings/mirror.gpg',
    sources: [
      ['bookworm', 'http://mirror.example.test/debian', '@DIR@/keyrings/mirror.gpg'],
      ['bookworm-updates', 'http://mirror.example.test/debian', '@DIR@/keyrings/mirror.gpg'],
      ['bookworm-security', 'http://security.example.test/debian-security'],
    ],
  }],
  ["FRESH_MIRROR and the environment's proxy over the machine's", DEB822,
    { FRESH_MIRROR: 'http://fresh.example.test/debian', http_proxy: 'http://env.example.test:8080/' }, {
      mirror: 'http://fresh.example.test/debian',
      settings: ['apt.conf.d/01proxy', 'apt.conf.d/70debconf'],
      sources: [
        ['bookworm', 'http://fresh.example.test/debian'],
        ['bookworm-updates', 'http://fresh.example.test/debian'],
        ['bookworm-security', 'http://security.example.test/debian-security', '/usr/share/keyrings/debian-archive-keyring.gpg'],
      ],
    }],
  ['FRESH_MIRROR on a machine without Debian 12 sources', UBUNTU, { FRESH_MIRROR: 'http://fresh.example.test/debian' }, {
    mirror: 'http://fresh.example.test/debian',
    sources: [['bookworm', 'http://fresh.example.test/debian'], ['bookworm-updates', 'http://fresh.example.test/debian']],
    stderr: NO_SECURITY,
  }],
];

// Machines whose apt sources name no mirror for bookworm itself.
const withoutMirror = [
  ['no Debian 12 entry (an Ubuntu machine)', UBUNTU, {}],
  ['no apt folder at all', undefined, {}],
  ['Debian 12 entries for bookworm-updates and bookworm-security only', {
    'sources.list': `deb http://mirror.example.test/debian bookworm-updates main
deb http://security.example.test/debian-security bookworm-security main
`,
  }, {}],
  ['the Debian 12 stanza disabled, FRESH_MIRROR empty', {
    'sources.list.d/debian.sources': `Types: deb
URIs: http://mirror.example.test/debian
Suites: bookworm bookworm-updates
Components: main
Enabled: no
`,
  }, { FRESH_MIRROR: '' }],
];

// Stand-ins for what a run past the mirror would reach: it would take itself
// for root, and debootstrap, apt-get, mount and chroot only note that they ran.
const stubs = path.join(scratch, 'stubs');
const calls = path.join(scratch, 'calls');
mkdirSync(stubs);
writeFileSync(path.join(stubs, 'id'), '#!/bin/sh\necho 0\n', { mode: 0o755 });
for (const command of ['debootstrap', 'apt-get', 'mount', 'chroot']) {
  writeFileSync(path.join(stubs, command), `#!/bin/sh\necho ${command} >>'${calls}'\nexit 1\n`, { mode: 0o755 });
}

/** The root's sources for [suite, address, Signed-By] rows, one deb822 stanza each. */
const stanzas = (sources) => sources.map(([suite, uri, signed]) =>
  `Types: deb\nURIs: ${uri}\nSuites: ${suite}\nComponents: main\n${signed ? `Signed-By: ${signed}\n` : ''}\n`).join('');

describe('fresh-check.sh: the new root fetches from where the machine does', () => {
  for (const [name, files, env, expected] of rows) {
    it(name, () => {
      const dir = aptDir(name, files);
      const at = (text) => text.replaceAll('@DIR@', dir);
      const r = run(['--print-apt'], { FRESH_APT_DIR: dir, ...env });
      assert.equal(r.status, 0, r.stdout + r.stderr);
      if (expected.stderr) assert.match(r.stderr, new RegExp(`^fresh-check: ${expected.stderr}`));
      else assert.equal(r.stderr, '');
      const [head, ...rest] = r.stdout.split('\n\n');
      const lines = head.split('\n');
      const field = (label) => lines.filter((l) => l.startsWith(`${label}: `)).map((l) => l.slice(label.length + 2));
      assert.deepEqual({
        mirror: field('mirror')[0],
        keyring: field('keyring')[0],
        proxies: field('proxy'),
        settings: field('apt setting'),
      }, {
        mirror: expected.mirror,
        keyring: expected.keyring && at(expected.keyring),
        proxies: expected.proxies ?? [],
        settings: expected.settings ?? [],
      });
      assert.equal(rest.join('\n\n'), at(stanzas(expected.sources)));
    });
  }

  for (const [name, files, env] of withoutMirror) {
    for (const args of [['--print-apt'], ['--branch', 'main']]) {
      it(`${name}: ${args[0] === '--print-apt' ? '--print-apt' : 'a run'} stops, saying so, and creates nothing`, () => {
        const dir = aptDir(name, files);
        const fresh = mkdtempSync(path.join(scratch, 'fresh-'));
        rmSync(calls, { force: true });
        const r = run(args, { PATH: `${stubs}:${process.env.PATH}`, FRESH_APT_DIR: dir, FRESH_DIR: fresh, ...env });
        assert.equal(r.status, 1, r.stdout + r.stderr);
        assert.equal(r.stdout, '');
        assert.equal(r.stderr, `fresh-check: no Debian 12 mirror found in the apt sources of ${dir} `
          + '(no http(s) deb entry for bookworm with main); FRESH_MIRROR=ADDRESS names one\n');
        assert.deepEqual(readdirSync(fresh), []);
        assert.equal(existsSync(calls) ? readFileSync(calls, 'utf8') : '', '');
      });
    }
  }
});

describe('fresh-check.sh -h', () => {
  it('prints the header from its first line to the end of the paragraph on the apt sources', () => {
    const r = run(['-h'], {});
    assert.equal(r.status, 0, r.stderr);
    const file = readFileSync(script, 'utf8').split('\n');
    const printed = r.stdout.replace(/\n$/, '').split('\n');
    assert.deepEqual(printed, file.slice(1, 1 + printed.length));
    assert.match(printed[0], /^# Tries the README's `make test`/);
    assert.match(r.stdout, /--print-apt[\s\S]*FRESH_MIRROR[\s\S]*FRESH_APT_DIR/);
    assert.equal(file[1 + printed.length], '#', 'the printed part ends where a paragraph does');
  });
});

// Where tools/fresh-check.sh's new Debian 12 root fetches from: its
// --print-apt run reads a stand-in for the machine's /etc/apt (FRESH_APT_DIR)
// and prints debootstrap's mirror, keyring and proxies, the apt settings it
// copies into the root, and the root's sources.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, it } from 'node:test';

const script = new URL('./fresh-check.sh', import.meta.url).pathname;
const scratch = mkdtempSync(path.join(os.tmpdir(), 'qim-fresh-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const DEBIAN = 'http://deb.debian.org/debian';
const SECURITY = 'http://deb.debian.org/debian-security';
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
# http://snapshot.debian.org/archive/debian/20250520T000000Z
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

const rows = [
  // name, the machine's apt folder (undefined: none), environment, expected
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
      ['bookworm-security', SECURITY],
    ],
  }],
  ['no Debian 12 entry (an Ubuntu machine): deb.debian.org', {
    'sources.list': 'deb http://archive.ubuntu.com/ubuntu jammy main restricted\n',
  }, {}, {
    mirror: DEBIAN,
    sources: [['bookworm', DEBIAN], ['bookworm-updates', DEBIAN], ['bookworm-security', SECURITY]],
  }],
  ['no apt folder at all: deb.debian.org', undefined, {}, {
    mirror: DEBIAN,
    sources: [['bookworm', DEBIAN], ['bookworm-updates', DEBIAN], ['bookworm-security', SECURITY]],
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
];

/** The root's sources for [suite, address, Signed-By] rows, one deb822 stanza each. */
const stanzas = (sources) => sources.map(([suite, uri, signed]) =>
  `Types: deb\nURIs: ${uri}\nSuites: ${suite}\nComponents: main\n${signed ? `Signed-By: ${signed}\n` : ''}\n`).join('');

describe('fresh-check.sh: the new root fetches from where the machine does', () => {
  for (const [name, files, env, expected] of rows) {
    it(name, () => {
      const dir = path.join(scratch, name.replace(/\W+/g, '-').slice(0, 60));
      const at = (text) => text.replaceAll('@DIR@', dir);
      for (const [file, text] of Object.entries(files ?? {})) {
        mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
        writeFileSync(path.join(dir, file), at(text));
      }
      const r = spawnSync('bash', [script, '--print-apt'], {
        encoding: 'utf8',
        env: { PATH: process.env.PATH, LANG: 'C.UTF-8', FRESH_APT_DIR: dir, ...env },
      });
      assert.equal(r.status, 0, r.stdout + r.stderr);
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
});

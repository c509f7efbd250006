import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, it } from 'node:test';
import { lockRanges, lowest, satisfies } from './node-engines.mjs';

const v = (text) => text.split('.').map(Number);

describe('engines ranges', () => {
  const rows = [
    // range, version, allowed
    ['^20.19.0 || >=22.12.0', '20.19.0', true],
    ['^20.19.0 || >=22.12.0', '20.18.9', false],
    ['^20.19.0 || >=22.12.0', '21.0.0', false],
    ['^20.19.0 || >=22.12.0', '22.11.0', false],
    ['^20.19.0 || >=22.12.0', '22.12.0', true],
    ['^20.19.0 || >=22.12.0', '26.1.0', true],
    ['^20.19.0 || ^22.13.0 || >=23.5.0', '23.4.0', false],
    ['^20.19.0 || ^22.13.0 || >=23.5.0', '23.5.0', true],
    ['^10 || ^12 || >=14', '13.9.0', false],
    ['^10 || ^12 || >=14', '12.22.0', true],
    ['^8.16.0 || ^10.6.0 || >=11.0.0', '10.5.0', false],
    ['>= 12.0.0', '12.0.0', true],
    ['>=0.12', '0.11.9', false],
    ['~18.2', '18.3.0', false],
    ['~18.2', '18.2.7', true],
    ['^0.2.3', '0.3.0', false],
    ['14 - 16', '16.9.0', true],
    ['14 - 16', '17.0.0', false],
    ['>18 <=20', '18.9.0', false],
    ['>18 <=20', '20.99.0', true],
    ['*', '1.0.0', true],
    ['18.x', '19.0.0', false],
  ];
  for (const [range, version, allowed] of rows) {
    it(`${range} ${allowed ? 'allows' : 'refuses'} ${version}`, () => {
      assert.equal(satisfies(v(version), range), allowed);
    });
  }
});

describe('lowest version allowed by every range', () => {
  it('is the highest of the lower bounds when one satisfies all', () => {
    assert.deepEqual(lowest(['>=18', '^20.19.0 || >=22.12.0', '^20.0.0 || ^22.0.0 || >=24.0.0']), [20, 19, 0]);
  });
  it('skips a lower bound that another range excludes', () => {
    assert.deepEqual(lowest(['^20.19.0 || >=22.12.0', '>=21']), [22, 12, 0]);
  });
  it('is null when no version satisfies them all', () => {
    assert.equal(lowest(['^18', '>=20']), null);
  });
  it('the committed lock file asks for 20.19.0', () => {
    const ranges = lockRanges(readFileSync(new URL('../ui/package-lock.json', import.meta.url), 'utf8'));
    assert.ok(ranges.length > 1);
    assert.deepEqual(lowest(ranges), [20, 19, 0]);
  });
});

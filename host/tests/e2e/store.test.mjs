// The store file "qim.json" in the data folder, written by the real host.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { eventually, sharedProfile } from './driver.mjs';

const shared = sharedProfile();

const loadArgs = { path: 'qim.json', options: { autoSave: false, defaults: {} } };

test('set without save still reaches "qim.json" when the application quits', async () => {
  const file = path.join(shared.profile.dataDir, 'qim.json');
  const s = await shared.driver.launch();
  const rid = await s.invoke('plugin:store|load', loadArgs);
  assert.equal(rid.ok, true);
  const missing = await s.invoke('plugin:store|get', { rid: rid.value, key: 'data' });
  assert.deepEqual(missing.value, [null, false]);
  const record = { v: 1, settings: { tab: 'nick', lang: 'uk' }, history: [{ id: 'a', values: ['Київ'] }] };
  assert.equal((await s.invoke('plugin:store|set', { rid: rid.value, key: 'data', value: record })).ok, true);
  assert.equal(existsSync(file), false);
  await s.quit();
  await eventually(() => existsSync(file), 'store written at exit');
  const text = readFileSync(file, 'utf8');
  assert.deepEqual(JSON.parse(text), { data: record });
  assert.match(text, /^\{\n  "data": \{\n    "history": \[/);
});

test('an invalid "qim.json" starts empty and is kept beside the next saved file', async () => {
  mkdirSync(shared.profile.dataDir, { recursive: true });
  const file = path.join(shared.profile.dataDir, 'qim.json');
  const damaged = '{"data": {"history": [ {"id": "precious"';
  writeFileSync(file, damaged);
  const s = await shared.driver.launch();
  try {
    const rid = (await s.invoke('plugin:store|load', loadArgs)).value;
    assert.deepEqual((await s.invoke('plugin:store|get', { rid, key: 'data' })).value, [null, false]);
    await s.invoke('plugin:store|set', { rid, key: 'data', value: { v: 1 } });
    assert.equal((await s.invoke('plugin:store|save', { rid })).ok, true);
    assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), { data: { v: 1 } });
    const kept = readdirSync(shared.profile.dataDir).filter((n) => n.startsWith('qim.json.unreadable-'));
    assert.equal(kept.length, 1);
    assert.equal(readFileSync(path.join(shared.profile.dataDir, kept[0]), 'utf8'), damaged);
  } finally {
    await s.quit();
  }
});

// Morse code and NATO spelling through the built WebAssembly module: the same
// answers as the native build gives for the same rows (core/tests/morse_test.cpp
// and core/tests/nato_test.cpp).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { loadCore } from '../../../ui/src/core/qim-core.js';

const modulePath = fileURLToPath(new URL('../../../build/wasm/core/qim_core_bg.wasm', import.meta.url));
const core = await loadCore(await readFile(modulePath));

test('morse_encode answers as the native build', () => {
  const rows = [
    ['sos sos', '{"output":"... --- ... / ... --- ...","unknown":[],"alphabet":"latin"}'],
    ['Hi Привет', '{"output":".... .. / .--. .-. .. .-- . -","unknown":[],"alphabet":"ru"}'],
    ['объект і', '{"output":"--- -... -..- . -.- - / ..","unknown":[],"alphabet":"uk"}'],
    ['a€b €', '{"output":".- -...","unknown":["€"],"alphabet":"latin"}'],
    ['ыэ ї', '{"output":".---.","unknown":["ы","э"],"alphabet":"uk"}'],
    ['', '{"output":"","unknown":[],"alphabet":"latin"}'],
  ];
  for (const [text, answer] of rows) assert.equal(core.morse_encode(text), answer, text);
});

test('morse_decode answers as the native build', () => {
  const rows = [
    ['.-   -...', 'latin', '{"output":"A B","unknown":[],"alphabet":"latin"}'],
    ['.-\n-...', 'latin', '{"output":"A B","unknown":[],"alphabet":"latin"}'],
    ['.- -...', 'latin', '{"output":"AB","unknown":[],"alphabet":"latin"}'],
    ['... --- ...', 'uk', '{"output":"СОС","unknown":[],"alphabet":"uk"}'],
    ['--.', 'uk', '{"output":"Г","unknown":[],"alphabet":"uk"}'],
    ['•••—', 'RU', '{"output":"V","unknown":[],"alphabet":"latin"}'],
    ['........', 'latin', '{"output":"?","unknown":["........"],"alphabet":"latin"}'],
  ];
  for (const [morse, alphabet, answer] of rows) assert.equal(core.morse_decode(morse, alphabet), answer, morse);
});

test('morse_table lists 54, 60 and 61 pairs', () => {
  const sizes = [['latin', 54, ['A', '.-'], ['@', '.--.-.']], ['ru', 60, ['А', '.-'], ['@', '.--.-.']], ['uk', 61, ['А', '.-'], ['@', '.--.-.']]];
  for (const [alphabet, size, first, last] of sizes) {
    const table = JSON.parse(core.morse_table(alphabet));
    assert.equal(table.length, size, alphabet);
    assert.deepEqual(table[0], first);
    assert.deepEqual(table.at(-1), last);
  }
  assert.equal(core.morse_table('anything'), core.morse_table('latin'));
});

test('looks_like_morse answers a flag', () => {
  const rows = [['... --- ...', true], ['* _', true], ['/', false], ['', false], ['abc', false], ['... x', false], ['.\u00a0-', false]];
  for (const [text, expected] of rows) assert.equal(core.looks_like_morse(text), expected, text);
});

const item = (ch, word, kind) => ({ ch, word, kind });

test('nato_spell answers as the native build', () => {
  const rows = [
    ['', []],
    ['Ab 1!', [item('A', 'ALFA', 'upper'), item('b', 'bravo', 'lower'), item(' ', 'Space', 'symbol'), item('1', 'One', 'digit'), item('!', 'Exclamation', 'symbol')]],
    ['Жук', [item('Z', 'ZULU', 'upper'), item('h', 'hotel', 'lower'), item('u', 'uniform', 'lower'), item('k', 'kilo', 'lower')]],
    ['їиг', [item('y', 'yankee', 'lower'), item('i', 'india', 'lower'), item('i', 'india', 'lower'), item('g', 'golf', 'lower')]],
    ['ьé😀', [item('ь', '?', 'other'), item('é', '?', 'other'), item('😀', '?', 'other')]],
    ['\t\n\'xX', [item('\t', '?', 'other'), item('\n', '?', 'other'), item("'", '?', 'other'), item('x', 'x-ray', 'lower'), item('X', 'X-RAY', 'upper')]],
  ];
  for (const [text, expected] of rows) assert.deepEqual(JSON.parse(core.nato_spell(text)), expected, text);
  assert.equal(core.nato_spell('Ab'), '[{"ch":"A","word":"ALFA","kind":"upper"},{"ch":"b","word":"bravo","kind":"lower"}]');
});

test('nato_table answers the 36 rows with their Morse codes', () => {
  const expected = [
    ['A', 'Alfa', '.-'], ['B', 'Bravo', '-...'], ['C', 'Charlie', '-.-.'], ['D', 'Delta', '-..'], ['E', 'Echo', '.'],
    ['F', 'Foxtrot', '..-.'], ['G', 'Golf', '--.'], ['H', 'Hotel', '....'], ['I', 'India', '..'], ['J', 'Juliett', '.---'],
    ['K', 'Kilo', '-.-'], ['L', 'Lima', '.-..'], ['M', 'Mike', '--'], ['N', 'November', '-.'], ['O', 'Oscar', '---'],
    ['P', 'Papa', '.--.'], ['Q', 'Quebec', '--.-'], ['R', 'Romeo', '.-.'], ['S', 'Sierra', '...'], ['T', 'Tango', '-'],
    ['U', 'Uniform', '..-'], ['V', 'Victor', '...-'], ['W', 'Whiskey', '.--'], ['X', 'X-ray', '-..-'], ['Y', 'Yankee', '-.--'],
    ['Z', 'Zulu', '--..'], ['0', 'Zero', '-----'], ['1', 'One', '.----'], ['2', 'Two', '..---'], ['3', 'Three', '...--'],
    ['4', 'Four', '....-'], ['5', 'Five', '.....'], ['6', 'Six', '-....'], ['7', 'Seven', '--...'], ['8', 'Eight', '---..'],
    ['9', 'Nine', '----.'],
  ];
  assert.deepEqual(JSON.parse(core.nato_table()), expected);
});

#!/usr/bin/env node
// Compares check_password (the WebAssembly module) with the reference
// estimator, npm zxcvbn 4.4.2 (installed by `cd tools/strength && npm ci`),
// on the committed corpus core/bench/strength_corpus.json, in one run.
// The reference side applies the same steps around its estimator as
// check_password does (brute-force correction, run passes, naive cap,
// score), so both sides compute the same report. Prints the agreement on
// score, guesses_log10 (within 0.5) and warning, lists the disagreements,
// times both sides (median, and our worst 100-character input) and prints
// the module's size raw and with Brotli. Exits non-zero when a target is
// missed.
//   node core/bench/compare_strength.mjs [--all] (--all lists every disagreement)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { loadBuiltCore } from './wasm_support.mjs';

const listAll = process.argv.includes('--all');
const require = createRequire(new URL('../../tools/strength/package.json', import.meta.url));
let zxcvbn;
try {
  zxcvbn = require('zxcvbn');
} catch {
  process.stderr.write('the reference estimator is missing: run (cd tools/strength && npm ci)\n');
  process.exit(1);
}
const corpus = JSON.parse(readFileSync(new URL('./strength_corpus.json', import.meta.url), 'utf8'));
const USER_WORDS = [];
const core = await loadBuiltCore();

// ---- The reference side: the same steps around zxcvbn ----

const LOG2_10 = 3.321928094887362;
const LOG10_33 = 1.5185139398778875;
const LOG10_2 = 0.3010299956639812;

const WARNINGS = [
  [/^Straight rows of keys/, 'StraightRowsOfKeysAreEasyToGuess'],
  [/^Short keyboard patterns/, 'ShortKeyboardPatternsAreEasyToGuess'],
  [/^Repeats like "aaa"/, 'RepeatsLikeAaaAreEasyToGuess'],
  [/^Repeats like "abcabcabc"/, 'RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess'],
  [/top-10 common/, 'ThisIsATop10Password'],
  [/top-100 common/, 'ThisIsATop100Password'],
  [/very common password/, 'ThisIsACommonPassword'],
  [/similar to a commonly used/, 'ThisIsSimilarToACommonlyUsedPassword'],
  [/^Sequences like/, 'SequencesLikeAbcAreEasyToGuess'],
  [/^Recent years/, 'RecentYearsAreEasyToGuess'],
  [/^A word by itself/, 'AWordByItselfIsEasyToGuess'],
  [/^Dates are/, 'DatesAreOftenEasyToGuess'],
  [/^Names and surnames by themselves/, 'NamesAndSurnamesByThemselvesAreEasyToGuess'],
  [/^Common names and surnames/, 'CommonNamesAndSurnamesAreEasyToGuess'],
];
const SUGGESTIONS = [
  [/^Use a few words/, 'UseAFewWordsAvoidCommonPhrases'],
  [/^No need for symbols/, 'NoNeedForSymbolsDigitsOrUppercaseLetters'],
  [/^Add another word/, 'AddAnotherWordOrTwo'],
  [/^Capitalization/, 'CapitalizationDoesntHelpVeryMuch'],
  [/^All-uppercase/, 'AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase'],
  [/^Reversed words/, 'ReversedWordsArentMuchHarderToGuess'],
  [/^Predictable substitutions/, 'PredictableSubstitutionsDontHelpVeryMuch'],
  [/^Use a longer keyboard/, 'UseALongerKeyboardPatternWithMoreTurns'],
  [/^Avoid repeated/, 'AvoidRepeatedWordsAndCharacters'],
  [/^Avoid sequences/, 'AvoidSequences'],
  [/^Avoid recent years/, 'AvoidRecentYears'],
  [/^Avoid years/, 'AvoidYearsThatAreAssociatedWithYou'],
  [/^Avoid dates/, 'AvoidDatesAndYearsThatAreAssociatedWithYou'],
];
function nameOf(table, text) {
  if (!text) return null;
  const row = table.find(([rx]) => rx.test(text));
  if (!row) throw new Error(`unknown feedback text: ${text}`);
  return row[1];
}

const KIND = { passwords: 'password', female_names: 'name', male_names: 'name', surnames: 'name', user_inputs: 'user' };
function kindOf(m) {
  switch (m.pattern) {
    case 'dictionary': return KIND[m.dictionary_name] ?? 'word';
    case 'spatial': return 'keyboard';
    case 'repeat': return 'repeat';
    case 'sequence': return 'sequence';
    case 'date': return 'date';
    case 'regex': return m.regex_name === 'recent_year' ? 'year' : 'brute';
    default: return 'brute';
  }
}

const isSymbol = (c) => c === ' ' || /[!-/:-@[-`{-~]/.test(c);
function pool(chars) {
  let p = 0;
  if (chars.some((c) => /[a-z]/.test(c))) p += 26;
  if (chars.some((c) => /[A-Z]/.test(c))) p += 26;
  if (chars.some((c) => /[0-9]/.test(c))) p += 10;
  if (chars.some(isSymbol)) p += 33;
  if (chars.some((c) => c.codePointAt(0) >= 0x80)) p += 66;
  return p;
}

function textEstimate(text) {
  const r = zxcvbn(text, USER_WORDS);
  let g = r.guesses_log10;
  const found = [];
  for (const m of r.sequence) {
    const token = Array.from(m.token);
    if (m.pattern === 'bruteforce') g += Math.max(Math.log10(Math.max(pool(token), 10)) - 1, 0) * token.length;
    const dict = m.pattern === 'dictionary';
    found.push({ token: m.token, kind: kindOf(m), l33t: dict && !!m.l33t, reversed: dict && !!m.reversed });
  }
  return {
    guesses: g,
    found,
    warning: nameOf(WARNINGS, r.feedback.warning),
    suggestions: r.feedback.suggestions.map((s) => nameOf(SUGGESTIONS, s)),
  };
}

const isAlnum = (c) => /[\p{Alphabetic}\p{N}]/u.test(c) || /[A-Za-z0-9]/.test(c);
const passA = (c) => (isAlnum(c) ? 1 : 0);
const passB = (c) => (/[A-Za-z]|\p{Alphabetic}/u.test(c) ? 1 : /[0-9]/.test(c) ? 2 : 0);

function runPass(cut, classOf, current) {
  const runs = [];
  for (const c of cut) {
    const k = classOf(c);
    if (runs.length && runs[runs.length - 1].k === k) runs[runs.length - 1].chars.push(c);
    else runs.push({ k, chars: [c] });
  }
  if (runs.length < 2) return current;
  let s = 0;
  const found = [];
  let warning = null;
  const suggestions = [];
  const seen = new Set();
  for (const run of runs) {
    const text = run.chars.join('');
    if (run.k === 0) {
      if (seen.has(text)) s += LOG10_2;
      else {
        s += LOG10_33 * run.chars.length;
        seen.add(text);
      }
      found.push({ token: text, kind: 'brute', l33t: false, reversed: false });
      continue;
    }
    const e = textEstimate(text);
    s += e.guesses;
    found.push(...e.found);
    warning ??= e.warning;
    for (const x of e.suggestions) if (!suggestions.includes(x)) suggestions.push(x);
  }
  if (current.guesses > s) {
    return {
      guesses: s,
      found,
      warning: warning ?? current.warning,
      suggestions: suggestions.length ? suggestions : current.suggestions,
    };
  }
  return current;
}

function referenceCheck(password) {
  const chars = Array.from(password);
  const p = pool(chars.map((c) => (c.codePointAt(0) >= 0x80 ? c : c)));
  const hasLowerU = chars.some((c) => /\p{Lowercase}/u.test(c));
  const hasUpperU = chars.some((c) => /\p{Uppercase}/u.test(c));
  let fullPool = p;
  if (hasLowerU && !chars.some((c) => /[a-z]/.test(c))) fullPool += 26;
  if (hasUpperU && !chars.some((c) => /[A-Z]/.test(c))) fullPool += 26;
  const naiveBits = Math.log2(Math.max(fullPool, 1)) * chars.length;
  if (!chars.length) return { score: 0, guesses_log10: 0, warning: null, found: [] };
  const cut = chars.slice(0, 100);
  let current = textEstimate(cut.join(''));
  current = runPass(cut, passA, current);
  current = runPass(cut, passB, current);
  let g = Math.min(current.guesses, naiveBits / LOG2_10);
  if (Number.isNaN(g)) g = 0;
  g = Math.max(0, g);
  if (chars.length > 100) g += Math.log10(Math.max(fullPool, 1)) * (chars.length - 100);
  const score = g < 6 ? 0 : g < 12 ? 1 : g < 16 ? 2 : g < 20 ? 3 : 4;
  return { score, guesses_log10: g, warning: current.warning, suggestions: current.suggestions, found: current.found };
}

// ---- Both sides over the corpus ----

// One warm-up round, then three timed rounds; an input's time is its
// fastest round on each side (the machine's noise only ever adds).
const now = () => performance.now();
const ours = [];
const theirs = [];
const ourTimes = corpus.map(() => Infinity);
const theirTimes = corpus.map(() => Infinity);
const firstCall = (() => {
  const t = now();
  core.check_password('warm up', '[]');
  return now() - t;
})();
for (let round = 0; round < 4; round++) {
  for (const [k, password] of corpus.entries()) {
    let t = now();
    ours[k] = JSON.parse(core.check_password(password, JSON.stringify(USER_WORDS)));
    const ta = now() - t;
    t = now();
    theirs[k] = referenceCheck(password);
    const tb = now() - t;
    if (round > 0) {
      ourTimes[k] = Math.min(ourTimes[k], ta);
      theirTimes[k] = Math.min(theirTimes[k], tb);
    }
  }
}

let sameScore = 0;
let closeGuesses = 0;
let sameWarning = 0;
const disagreements = [];
for (const [k, password] of corpus.entries()) {
  const a = ours[k];
  const b = theirs[k];
  const okScore = a.score === b.score;
  const okGuesses = Math.abs(a.guesses_log10 - b.guesses_log10) <= 0.5;
  const okWarning = a.warning === b.warning;
  sameScore += okScore;
  closeGuesses += okGuesses;
  sameWarning += okWarning;
  if (!okScore || !okGuesses || !okWarning) {
    disagreements.push(
      `${JSON.stringify(password)}: score ${a.score}/${b.score}, log10 ${a.guesses_log10.toFixed(2)}/${b.guesses_log10.toFixed(2)}, ` +
        `warning ${a.warning}/${b.warning}\n    ours:  ${a.found.map((f) => `${f.kind}:${f.token}`).join(' ')}\n    ` +
        `theirs: ${b.found.map((f) => `${f.kind}:${f.token}`).join(' ')}`,
    );
  }
}

const median = (xs) => {
  const s = [...xs].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const n = corpus.length;
const pct = (x) => ((100 * x) / n).toFixed(1);
const ourMedian = median(ourTimes);
const theirMedian = median(theirTimes);
let worst = 0;
let worstPassword = '';
for (const [k, password] of corpus.entries()) {
  if (Array.from(password).length >= 100 && ourTimes[k] > worst) {
    worst = ourTimes[k];
    worstPassword = password;
  }
}
const wasm = readFileSync(fileURLToPath(new URL('../../build/wasm/core/qim_core_bg.wasm', import.meta.url)));
const brotli = brotliCompressSync(wasm, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

const results = [
  ['score equal', sameScore / n, 0.95, `${pct(sameScore)}%`],
  ['guesses_log10 within 0.5', closeGuesses / n, 0.95, `${pct(closeGuesses)}%`],
  ['warning equal', sameWarning / n, 0.9, `${pct(sameWarning)}%`],
  ['median speed-up over zxcvbn.js', theirMedian / ourMedian, 3,
    `${(theirMedian / ourMedian).toFixed(1)}x (ours ${ourMedian.toFixed(3)} ms, zxcvbn.js ${theirMedian.toFixed(3)} ms)`],
  ['worst 100-character input (ms, at most 5)', 5 / Math.max(worst, 1e-9), 1, `${worst.toFixed(3)} ms ${JSON.stringify(worstPassword)}`],
  ['module raw (at most 2.5 MB)', 2.5e6 / wasm.length, 1, `${wasm.length} bytes`],
  ['module Brotli (at most 800 KB)', 800e3 / brotli, 1, `${brotli} bytes`],
];
console.log(`check_password against zxcvbn 4.4.2 on ${n} passwords`);
console.log(`  first call (compiles the code it reaches)   ${firstCall.toFixed(1)} ms`);
let missed = 0;
for (const [label, value, target, text] of results) {
  const ok = value >= target;
  missed += !ok;
  console.log(`  ${label.padEnd(44)} ${text}${ok ? '' : '  MISSED'}`);
}
console.log(`disagreements: ${disagreements.length}`);
for (const d of listAll ? disagreements : disagreements.slice(0, 40)) console.log('  ' + d);
if (!listAll && disagreements.length > 40) console.log(`  ... (${disagreements.length - 40} more; --all lists them)`);
process.exit(missed ? 1 : 0);

import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  detectLanguage, formatDuration, languageNames, msg, plural, setLanguage, tables,
} from '../src/messages.js';

const NBH = '\u2011'; // non-breaking hyphen
// The digit grouping of ru-RU and uk-UA is a no-break space (narrow in some ICU versions).
const spaced = (text) => text.replace(/[\u00a0\u202f]/g, ' ');

// Every key of the interface, grouped by where it is shown.
const keyGroups = [
  ['View labels, sub-labels and the menu button', [
    'tab_qr', 'sub_qr', 'tab_rand', 'sub_rand', 'tab_ref', 'tab_morse', 'tab_check', 'tab_nick',
    'tab_brand', 'tab_word', 'tab_nato', 'tab_pass', 'tab_wallet', 'tab_history',
    'tab_settings', 'sub_nick', 'sub_brand', 'sub_word', 'sub_nato', 'sub_morse', 'sub_ref',
    'sub_pass', 'sub_check', 'sub_wallet', 'sub_history', 'sub_settings', 'menu',
  ]],
  ['Shared by the widget kit and several views', [
    'generate', 'copy', 'copyAll', 'copied', 'clickCopy', 'clickPick', 'count', 'length',
    'style', 'type', 'mode', 'optional', 'sure', 'saved', 'restored', 'error', 'clear',
    'delete', 'all', 'search', 'natoSpell', 'readsAsCyr', 'cyrShort', 'filterRude', 'noRepeat',
    'scriptLabel', 'sc_any', 'sc_no_cyr', 'sc_cyr_look', 'hint_no_cyr', 'hint_cyr_look',
    'hint_no_cyr_pron', 'domains', 'domainsHint', 'googleHint', 'statItemsShort',
    'statGensShort', 'inThisTab', 'statsTitle', 'countWords', 'wordsCount', 'symbolSet',
    'noAmbiguous', 'pronounceable', 'seeReference', 'toHistory', 'lvl0', 'lvl1', 'lvl2', 'lvl3',
    'lvl4', 'instant',
  ]],
  ['Nicknames', [
    'nickLead', 'nickHelp', 'nickMode', 'nm_words', 'nm_classic', 'nm_meme', 'nm_hacker',
    'nmLead_classic', 'nmLead_meme', 'nmLead_hacker', 'nickWords', 'emailStyle', 'addDigits',
    'leet', 'mixWords', 'ng_name', 'ng_blend', 'ng_combo', 'ng_styled', 'ng_anagram',
    'ng_anagram_combo', 'ng_initials', 'ng_classic', 'ng_meme', 'ng_hacker',
  ]],
  ['Names', [
    'brandLead', 'brandHelp', 'keywords', 'maxLen', 'brand_mixed', 'brand_invented',
    'brand_compound', 'brand_keyword', 'estVariants', 'estDistinct', 'est_few', 'est_mid',
    'est_many', 'estMore', 'brandWordsLabel', 'brandWords0', 'brandWords1', 'brandWords2',
    'brandWords3', 'wordsLang', 'joinedWords',
  ]],
  ['Words', [
    'wordLead', 'charset', 'customSet', 'case', 'cs_letters', 'cs_letters_digits', 'cs_digits',
    'cs_custom', 'cs_cyr_words', 'hint_cyr_words',
  ]],
  ['NATO alphabet', [
    'natoLead', 'natoHelp', 'natoInput', 'randomCode', 'natoTools', 'copyNato', 'cUpper',
    'cLower', 'cDigits', 'cSymbols', 'natoNeedOne', 'pronounceableCode', 'pronHint',
    'generatedWords',
  ]],
  ['Reference', [
    'refLead', 'refMorseNote', 'natoReference', 'morseReference', 'refAlphabet', 'ab_latin',
    'ab_ru', 'ab_uk',
  ]],
  ['Morse', [
    'morseLead', 'morseHelp', 'morsePlaceholder', 'morseEncoding', 'morseDecoding',
    'morseUnknown', 'mm_auto', 'mm_encode', 'mm_decode', 'morseAlphabet', 'wpm', 'tone', 'play',
    'stop', 'swap',
  ]],
  ['QR code', [
    'qrLead', 'qrKind', 'qk_text', 'qk_contact', 'qrText', 'wifiName', 'wifiPass', 'wifiSec',
    'sec_nopass', 'wifiHidden', 'wifiNote', 'ctName', 'ctPhone', 'ctEmail', 'ctOrg', 'ctUrl',
    'qrLevel', 'qrColor', 'qrBg', 'qrChars', 'qrEmpty', 'qrTooLong', 'savePng', 'copyImage',
    'copyImageFail',
  ]],
  ['Random', [
    'randLead', 'rm_number', 'rm_dice', 'rm_coin', 'rm_pick', 'rm_shuffle', 'rm_teams', 'rFrom',
    'rTo', 'rCount', 'rUnique', 'rSorted', 'rDice', 'rSides', 'rCoins', 'rList', 'rListPh',
    'rListHint', 'rListEmpty', 'rPick', 'rTeams', 'team', 'winners', 'heads', 'tails', 'sum',
    'roll', 'rNotEnough',
  ]],
  ['Passwords', [
    'passLead', 'pm_readable', 'pm_random', 'countPasswords', 'digitsCount', 'addSymbol',
    'extraChars', 'passNotSaved', 'hint_pass_no_cyr',
  ]],
  ['Check', [
    'checkLead', 'checkPlaceholder', 'showHide', 'checkHelp', 'checkPrivacy', 'guesses',
    'crackTime', 'foundPatterns', 'checkMethod', 'sc_online_throttled', 'sc_online',
    'sc_offline_slow', 'sc_offline_fast', 'sc_gpu_farm', 'k_password', 'k_word', 'k_name',
    'k_user', 'k_keyboard', 'k_repeat', 'k_sequence', 'k_date', 'k_year', 'k_brute',
    'w_StraightRowsOfKeysAreEasyToGuess', 'w_ShortKeyboardPatternsAreEasyToGuess',
    'w_RepeatsLikeAaaAreEasyToGuess', 'w_RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess',
    'w_ThisIsATop10Password', 'w_ThisIsATop100Password', 'w_ThisIsACommonPassword',
    'w_ThisIsSimilarToACommonlyUsedPassword', 'w_SequencesLikeAbcAreEasyToGuess',
    'w_RecentYearsAreEasyToGuess', 'w_AWordByItselfIsEasyToGuess', 'w_DatesAreOftenEasyToGuess',
    'w_NamesAndSurnamesByThemselvesAreEasyToGuess', 'w_CommonNamesAndSurnamesAreEasyToGuess',
    's_UseAFewWordsAvoidCommonPhrases', 's_NoNeedForSymbolsDigitsOrUppercaseLetters',
    's_AddAnotherWordOrTwo', 's_CapitalizationDoesntHelpVeryMuch',
    's_AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase',
    's_ReversedWordsArentMuchHarderToGuess', 's_PredictableSubstitutionsDontHelpVeryMuch',
    's_UseALongerKeyboardPatternWithMoreTurns', 's_AvoidRepeatedWordsAndCharacters',
    's_AvoidSequences', 's_AvoidRecentYears', 's_AvoidYearsThatAreAssociatedWithYou',
    's_AvoidDatesAndYearsThatAreAssociatedWithYou',
  ]],
  ['Wallet', [
    'walletWarnTitle', 'walletWarn', 'wk_mnemonic', 'wk_private', 'passphrase', 'clickReveal',
    'technical', 'entropy', 'bip39Seed', 'checkPhrase', 'phraseValid', 'phraseInvalid',
  ]],
  ['History', [
    'historyEmpty', 'clearHistory', 'statGens', 'statItems', 'statTotal', 'statSince',
    'statReset',
  ]],
  ['Settings, file and backup', [
    'language', 'theme', 'th_auto', 'th_light', 'th_dark', 'historyLimit', 'savePasswords',
    'storageApp', 'storageWeb', 'driveInfo', 'driveUnavailable', 'driveBackup', 'driveRestore',
    'driveEmpty', 'signOut', 'lastBackup', 'file', 'export', 'import', 'reset', 'savedFiles',
  ]],
  ['Never looked up', [
    'weak', 'fair', 'good', 'strong', 'f_name', 'f_surname', 'f_car', 'f_city', 'f_dish',
    'f_dog', 'f_hero', 'f_other', 'style_game', 'style_wifi', 'style_short',
  ]],
];

const viewIds = ['nick', 'brand', 'word', 'nato', 'morse', 'ref', 'qr', 'rand', 'pass', 'check',
  'wallet', 'history', 'settings'];

// Value sets whose values are shown through prefix + value.
const families = [
  ['tab_', viewIds],
  ['sub_', viewIds],
  ['lvl', [0, 1, 2, 3, 4]],
  ['sc_', ['any', 'no_cyr', 'cyr_look']],
  ['sc_', ['online_throttled', 'online', 'offline_slow', 'offline_fast', 'gpu_farm']],
  ['k_', ['password', 'word', 'name', 'user', 'keyboard', 'repeat', 'sequence', 'date', 'year', 'brute']],
  ['w_', ['StraightRowsOfKeysAreEasyToGuess', 'ShortKeyboardPatternsAreEasyToGuess',
    'RepeatsLikeAaaAreEasyToGuess', 'RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess',
    'ThisIsATop10Password', 'ThisIsATop100Password', 'ThisIsACommonPassword',
    'ThisIsSimilarToACommonlyUsedPassword', 'SequencesLikeAbcAreEasyToGuess',
    'RecentYearsAreEasyToGuess', 'AWordByItselfIsEasyToGuess', 'DatesAreOftenEasyToGuess',
    'NamesAndSurnamesByThemselvesAreEasyToGuess', 'CommonNamesAndSurnamesAreEasyToGuess']],
  ['s_', ['UseAFewWordsAvoidCommonPhrases', 'NoNeedForSymbolsDigitsOrUppercaseLetters',
    'AddAnotherWordOrTwo', 'CapitalizationDoesntHelpVeryMuch',
    'AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase', 'ReversedWordsArentMuchHarderToGuess',
    'PredictableSubstitutionsDontHelpVeryMuch', 'UseALongerKeyboardPatternWithMoreTurns',
    'AvoidRepeatedWordsAndCharacters', 'AvoidSequences', 'AvoidRecentYears',
    'AvoidYearsThatAreAssociatedWithYou', 'AvoidDatesAndYearsThatAreAssociatedWithYou']],
  ['ng_', ['name', 'blend', 'combo', 'styled', 'anagram', 'anagram_combo', 'initials', 'classic', 'meme', 'hacker']],
  ['nm_', ['words', 'classic', 'meme', 'hacker']],
  ['nmLead_', ['classic', 'meme', 'hacker']],
  ['brand_', ['mixed', 'invented', 'compound', 'keyword']],
  ['brandWords', [0, 1, 2, 3]],
  ['est_', ['few', 'mid', 'many']],
  ['cs_', ['letters', 'letters_digits', 'digits', 'custom', 'cyr_words']],
  ['pm_', ['readable', 'random']],
  ['wk_', ['mnemonic', 'private']],
  ['mm_', ['auto', 'encode', 'decode']],
  ['ab_', ['latin', 'ru', 'uk']],
  ['qk_', ['text', 'contact']],
  ['rm_', ['number', 'dice', 'coin', 'pick', 'shuffle', 'teams']],
  ['th_', ['auto', 'light', 'dark']],
  ['hint_', ['no_cyr', 'cyr_look', 'no_cyr_pron', 'pass_no_cyr', 'cyr_words']],
];

const allKeys = keyGroups.flatMap(([, keys]) => keys);
const languages = ['en', 'ru', 'uk'];

afterEach(() => {
  setLanguage('en');
  vi.unstubAllGlobals();
});

describe('message tables', () => {
  it('the expected key list has no key twice', () => {
    expect(new Set(allKeys).size).toBe(allKeys.length);
  });

  it.each(languages)('%s holds exactly the listed keys, each a non-empty text', (lang) => {
    const table = tables[lang];
    expect(Object.keys(table).sort()).toEqual([...allKeys].sort());
    for (const key of allKeys) {
      expect(typeof table[key], key).toBe('string');
      expect(table[key].trim(), key).not.toBe('');
    }
  });

  describe.each(keyGroups)('group %s', (name, keys) => {
    it.each(languages)('is complete in %s', (lang) => {
      const missing = keys.filter((key) => !Object.hasOwn(tables[lang], key));
      expect(missing).toEqual([]);
    });
  });

  it.each(families)('family %s covers its values in every table', (prefix, values) => {
    for (const value of values) {
      const key = prefix + value;
      expect(allKeys, key).toContain(key);
      for (const lang of languages) expect(Object.hasOwn(tables[lang], key), `${lang} ${key}`).toBe(true);
    }
  });

  it('writes Wi‑Fi, E‑mail and QR‑код with the non-breaking hyphen only', () => {
    for (const lang of languages) {
      for (const [key, text] of Object.entries(tables[lang])) {
        expect(text, `${lang} ${key}`).not.toMatch(/Wi-Fi|E-mail|QR-код/);
      }
    }
    expect(tables.en.sub_qr).toBe(`link, Wi${NBH}Fi, contact`);
    expect(tables.ru.tab_qr).toBe(`QR${NBH}код`);
    expect(tables.uk.sub_qr).toBe(`посилання, Wi${NBH}Fi, контакт`);
    expect(tables.ru.sub_wallet).toBe(`сид${NBH}фраза BIP39`);
    expect(tables.en.ctEmail).toBe(`E${NBH}mail`);
  });

  it('keeps the examples of the English texts in the other languages', () => {
    const kept = [
      ['sc_cyr_look', 'MOXA = МОХА'],
      ['cs_cyr_words', 'KOT, MOPE = КОТ, МОРЕ'],
      ['noRepeat', '(II, CC, 77)'],
      ['hint_no_cyr', 'A B C E H I K M O P T X'],
      ['hint_cyr_look', 'І'],
      ['nmLead_hacker', 'D00mer88, Hac|<er777, $ufix88'],
      ['passLead', 'QuarterOfWood$1999'],
      ['brandHelp', 'planet, coral → Plakora, Plancor'],
      ['morseHelp', 'SOS → ... --- ...   '],
      ['sc_gpu_farm', '(1 '],
    ];
    for (const [key, part] of kept) {
      for (const lang of languages) expect(tables[lang][key], `${lang} ${key}`).toContain(part);
    }
  });
});

describe('msg and setLanguage', () => {
  it('starts in English and looks keys up in the active table', () => {
    expect(msg('tab_nick')).toBe('Nicknames');
    setLanguage('ru');
    expect(msg('tab_nick')).toBe('Никнеймы');
    setLanguage('uk');
    expect(msg('tab_nick')).toBe('Нікнейми');
    expect(msg('lvl3')).toBe('Добрий');
  });

  it.each(['de', '', 'EN', 'RU', 'toString', '__proto__', null, undefined, 42])(
    'an unknown code %j makes English active', (code) => {
      setLanguage('uk');
      setLanguage(code);
      expect(msg('tab_nick')).toBe('Nicknames');
      expect(plural(2, 'day')).toBe('days');
    });

  it.each(['noSuchKey', 'toString', 'constructor', '__proto__', 'hasOwnProperty', ''])(
    'a key in no table reads as itself: %j', (key) => {
      setLanguage('ru');
      expect(msg(key)).toBe(key);
    });

  it('falls back to English for a key missing from the active table', async () => {
    vi.resetModules();
    vi.doMock('../src/messages/ru.js', () => ({ default: { tab_nick: 'Никнеймы' } }));
    try {
      const fresh = await import('../src/messages.js');
      fresh.setLanguage('ru');
      expect(fresh.msg('tab_nick')).toBe('Никнеймы');
      expect(fresh.msg('generate')).toBe('Generate');
      expect(fresh.msg('absent')).toBe('absent');
    } finally {
      vi.doUnmock('../src/messages/ru.js');
      vi.resetModules();
    }
  });

  it('offers the language names in the order uk, ru, en', () => {
    expect(Object.entries(languageNames)).toEqual([
      ['uk', 'Українська'], ['ru', 'Русский'], ['en', 'English'],
    ]);
  });
});

describe('detectLanguage', () => {
  it.each([
    ['uk-UA', 'uk'], ['uk', 'uk'], ['UK-ua', 'uk'],
    ['ru-RU', 'ru'], ['be-BY', 'ru'], ['kk-KZ', 'ru'],
    ['pl-PL', 'en'], ['en-US', 'en'], ['de', 'en'], ['', 'en'],
  ])('%j gives %s', (language, expected) => {
    vi.stubGlobal('navigator', { language });
    expect(detectLanguage()).toBe(expected);
  });

  it('gives English when the platform reports no language', () => {
    vi.stubGlobal('navigator', {});
    expect(detectLanguage()).toBe('en');
    vi.stubGlobal('navigator', undefined);
    expect(detectLanguage()).toBe('en');
  });
});

describe('plural', () => {
  const one = [1, 21, 101, 1001];
  const few = [2, 3, 4, 22, 23, 24, 102];
  const many = [0, 5, 6, 10, 11, 12, 13, 14, 15, 19, 20, 25, 30, 111, 112, 113, 114];

  it.each([
    ['ru', 'секунда', 'секунды', 'секунд'],
    ['uk', 'секунда', 'секунди', 'секунд'],
  ])('%s chooses one, few and many forms by the last digits', (lang, f1, f2, f3) => {
    setLanguage(lang);
    for (const n of one) expect(plural(n, 'second'), String(n)).toBe(f1);
    for (const n of few) expect(plural(n, 'second'), String(n)).toBe(f2);
    for (const n of many) expect(plural(n, 'second'), String(n)).toBe(f3);
  });

  it('English has one form for 1 and another for everything else', () => {
    expect(plural(1, 'century')).toBe('century');
    for (const n of [0, 2, 11, 21, 101]) expect(plural(n, 'century')).toBe('centuries');
  });

  it('uses the unit words of the active language', () => {
    setLanguage('uk');
    expect([plural(1, 'year'), plural(3, 'year'), plural(5, 'year')]).toEqual(['рік', 'роки', 'років']);
    setLanguage('ru');
    expect([plural(1, 'year'), plural(3, 'year'), plural(5, 'year')]).toEqual(['год', 'года', 'лет']);
  });
});

describe('formatDuration', () => {
  it.each([
    [0.5, 'instantly'],
    [0, 'instantly'],
    [-5, 'instantly'],
    [1, '1 second'],
    [59.6, '60 seconds'],
    [90, '2 minutes'],
    [3600, '1 hour'],
    [86400, '1 day'],
    [2629800 * 3, '3 months'],
    [31557600 * 2.5, '3 years'],
    [3155760000 * 1234, '1,234 centuries'],
    [3.2e13, '≈10^6 years'],
    [31557600 * 1e6, '≈10^6 years'],
    [1e20, '≈10^12 years'],
    [null, '∞'],
    [undefined, '∞'],
    [Number.NaN, '∞'],
    [Number.POSITIVE_INFINITY, '∞'],
    ['100', '∞'],
  ])('English: %j reads %j', (seconds, expected) => {
    expect(formatDuration(seconds)).toBe(expected);
  });

  it.each([
    [21, '21 секунда'],
    [22, '22 секунды'],
    [25, '25 секунд'],
    [111, '2 минуты'],
    [0.5, 'мгновенно'],
    [3.2e13, '≈10^6 лет'],
    [3155760000 * 1234, '1 234 века'],
  ])('Russian: %j reads %j', (seconds, expected) => {
    setLanguage('ru');
    expect(spaced(formatDuration(seconds))).toBe(expected);
  });

  it.each([
    [86400 * 2, '2 дні'],
    [3.2e13, '≈10^6 років'],
    [3155760000 * 1234, '1 234 століття'],
  ])('Ukrainian: %j reads %j', (seconds, expected) => {
    setLanguage('uk');
    expect(spaced(formatDuration(seconds))).toBe(expected);
  });

  it('a language without a table uses the English words and number format', () => {
    setLanguage('de');
    expect(formatDuration(3155760000 * 1234)).toBe('1,234 centuries');
    expect(formatDuration(22)).toBe('22 seconds');
  });
});

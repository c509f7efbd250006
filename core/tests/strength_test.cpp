// The strength estimator's pieces: keyboard graphs, guess formulas, the
// matchers, the covering search and the feedback rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "strength/dictionaries.h"
#include "strength/estimator.h"
#include "strength/keyboards.h"
#include "utf8.h"

namespace qim::strength {
namespace {

// The year handed to every Estimator here, which recent-year and date guesses are measured from.
// For example, "1990" is priced at 2026 − 1990 = 36. "2020" (6 years away) and "2029" (3 years
// ahead) both come out at 20, so short distances are raised to 20.
constexpr std::int32_t year = 2026;

// Decodes UTF-8 literals into code points, so a Cyrillic letter counts as one position, as the i
// and j spans in the tables assume.
std::u32string u(std::string_view text) { return utf8::decode(text); }

// Returns the first match with exactly this pattern and inclusive span i..j, or null. A pattern
// found over any other span counts as missed.
const Match* find(const std::vector<Match>& matches, Pattern pattern, std::uint32_t i, std::uint32_t j) {
  for (const Match& m : matches) {
    if (m.pattern == pattern && m.i == i && m.j == j) return &m;
  }
  return nullptr;
}

// ---- Keyboard graphs ----

TEST(StrengthKeyboards, LayoutsGiveTheirKeyCountsAndAverageDegrees) {
  // 47 typewriter keys with 216 neighbour links in all; 15 keypad keys
  // with 76. The guess formula uses these figures.
  EXPECT_EQ(keyboard_graph(Layout::qwerty).starting_positions(), 94);
  // Both typewriter layouts report 94 starting positions, twice their 47 keys, while the keypad's
  // 15 equals its key count. Each degree is links over keys, e.g. 216 / 47 ≈ 4.596.
  EXPECT_DOUBLE_EQ(keyboard_graph(Layout::qwerty).average_degree(), 216.0 / 47.0);
  // Dvorak carries exactly the qwerty figures, so the walk formula prices the two layouts alike.
  EXPECT_EQ(keyboard_graph(Layout::dvorak).starting_positions(), 94);
  EXPECT_DOUBLE_EQ(keyboard_graph(Layout::dvorak).average_degree(), 216.0 / 47.0);
  EXPECT_EQ(keyboard_graph(Layout::keypad).starting_positions(), 15);
  EXPECT_DOUBLE_EQ(keyboard_graph(Layout::keypad).average_degree(), 76.0 / 15.0);
  // Only the start count is pinned for the Mac keypad; its average degree is not checked.
  EXPECT_EQ(keyboard_graph(Layout::mac_keypad).starting_positions(), 16);
}

TEST(StrengthKeyboards, NeighboursFollowTheSlantOfTheRows) {
  struct Row {
    Layout layout;
    char32_t from, to;
    bool adjacent, shifted;
  };
  // Each row is one step. "Adjacent" means step returned a direction of zero or more; "shifted"
  // marks targets such as '@' or 'W'. A key is not its own neighbour ('q' to 'q'), 'a' reaches 'z'
  // but not 'x', and a character absent from the layout ('ж') gives no direction.
  const Row rows[] = {
      {Layout::qwerty, 'q', 'w', true, false},  {Layout::qwerty, 'q', '1', true, false},
      {Layout::qwerty, 'q', '@', true, true},   {Layout::qwerty, 'q', 'a', true, false},
      {Layout::qwerty, 'a', 'z', true, false},  {Layout::qwerty, 'a', 'x', false, false},
      {Layout::qwerty, 'Q', 'W', true, true},   {Layout::qwerty, 'q', 'q', false, false},
      {Layout::qwerty, 'p', '[', true, false},  {Layout::dvorak, 'a', 'o', true, false},
      {Layout::dvorak, 'q', 'w', false, false}, {Layout::keypad, '5', '9', true, false},
      {Layout::keypad, '1', '0', true, false},  {Layout::keypad, '7', '1', false, false},
      {Layout::mac_keypad, '=', '/', true, false}, {Layout::qwerty, U'ж', 'a', false, false},
  };
  for (const Row& r : rows) {
    const Step s = keyboard_graph(r.layout).step(r.from, r.to);
    // A negative direction is the non-adjacent signal; characters are printed as integers because
    // char32_t has no readable stream form.
    EXPECT_EQ(s.direction >= 0, r.adjacent) << static_cast<int>(r.from) << " -> " << static_cast<int>(r.to);
    EXPECT_EQ(s.shifted, r.shifted) << static_cast<int>(r.from) << " -> " << static_cast<int>(r.to);
  }
}

// ---- Guess formulas ----

TEST(StrengthGuesses, BinomialCoefficients) {
  EXPECT_EQ(n_choose_k(5, 2), 10);
  EXPECT_EQ(n_choose_k(10, 0), 1);
  // When k exceeds n the result is 0, not a failure.
  EXPECT_EQ(n_choose_k(3, 5), 0);
  // 20! is about 2.4e18, so this larger case checks a value well beyond the small ones.
  EXPECT_EQ(n_choose_k(20, 10), 184756);
}

TEST(StrengthGuesses, CaseVariations) {
  struct Row {
    std::string_view token;
    double variations;
  };
  // All lowercase gives 1. A single capital at the start or end, or all capitals, gives 2. Other
  // mixes sum C(letters, k) for k up to the smaller of the upper and lower counts, e.g.
  // "PassWord": 8 + 28 = 36. "p4ssw0rd" has no capitals, so 1.
  const Row rows[] = {
      {"password", 1}, {"Password", 2}, {"passworD", 2}, {"PASSWORD", 2}, {"p4ssw0rd", 1},
      {"PassWord", 8 + 28},  // two capitals among eight letters: C(8,1) + C(8,2)
      {"aBcD", 4 + 6},       // C(4,1) + C(4,2)
      {"Привет", 1},         // only A-Z counts
  };
  // The result is a double but integral here, so exact equality holds.
  for (const Row& r : rows) EXPECT_EQ(uppercase_variations(u(r.token)), r.variations) << r.token;
}

TEST(StrengthGuesses, KeyboardWalks) {
  // Each walk length i from 2 to the key count adds C(i−1, j−1) × starts × d^j for j from 1 up to
  // the turn count. For three keys and one turn that is 94d + 94d, the 2 × 94 × d below.
  const double d = 216.0 / 47.0;
  // Three keys, one turn: walks of length 2 and 3 from 94 starts.
  EXPECT_DOUBLE_EQ(spatial_guesses(3, 1, 0, true), 2 * 94 * d);
  // Four keys, two turns: lengths 2 (one turn), 3 and 4 (one or two turns,
  // the second counted C(i−1, 1) ways).
  EXPECT_DOUBLE_EQ(spatial_guesses(4, 2, 0, true), 94 * d + (94 * d + 2 * 94 * d * d) + (94 * d + 3 * 94 * d * d));
  // All shifted doubles; one shifted of four multiplies by C(4,1).
  EXPECT_DOUBLE_EQ(spatial_guesses(3, 1, 3, true), 2 * spatial_guesses(3, 1, 0, true));
  // The shift factor sums C(length, k) for k up to the smaller of shifted and unshifted counts:
  // one shifted of four gives C(4,1) = 4. Three shifted of three gives the flat factor 2.
  EXPECT_DOUBLE_EQ(spatial_guesses(4, 1, 1, true), 4 * spatial_guesses(4, 1, 0, true));
  const double k = 76.0 / 15.0;
  // The final false selects keypad figures: 15 starts and degree 76/15. The same three-key,
  // one-turn walk becomes 2 × 15 × k.
  EXPECT_DOUBLE_EQ(spatial_guesses(3, 1, 0, false), 2 * 15 * k);
}

// ---- Matchers ----

TEST(StrengthMatching, FindsEachKindOfPattern) {
  // No user words, so only the built-in lists can give dictionary matches.
  const Estimator estimator({}, year);
  struct Row {
    std::string_view text;
    Pattern pattern;
    std::uint32_t i, j;
    double guesses;  // 0: not checked here
  };
  // Sequences are priced as a base times their length. A start at 'a' or '1' costs 4 ("abcdef": 4
  // × 6, "13579": 4 × 5), another digit start 10 ("5678": 10 × 4), and a descending run 26 × 2
  // ("fedcba": 26 × 2 × 6). Dates cost year distance × 365, e.g. 28 × 365 for 1998, times 4 with
  // separators. A capitalised "Password" doubles its rank 2 to 4.
  const Row rows[] = {
      {"qwerty", Pattern::spatial, 0, 5, 0},
      {"zxcvfr", Pattern::spatial, 0, 5, 0},
      {"xx7412", Pattern::spatial, 2, 5, 0},  // keypad
      {"abcdef", Pattern::sequence, 0, 5, 4 * 6},
      {"fedcba", Pattern::sequence, 0, 5, 26 * 2 * 6},
      {"13579", Pattern::sequence, 0, 4, 4 * 5},
      {"xx5678", Pattern::sequence, 2, 5, 10 * 4},
      {"1990", Pattern::recent_year, 0, 3, 36},
      {"ab2020", Pattern::recent_year, 2, 5, 20},
      {"2029", Pattern::recent_year, 0, 3, 20},
      {"13.05.1998", Pattern::date, 0, 9, 28 * 365 * 4},
      {"13051998", Pattern::date, 0, 7, 28 * 365},
      {"x1/2/88x", Pattern::date, 1, 6, 38 * 365 * 4},
      {"password", Pattern::dictionary, 0, 7, 2},
      {"Password", Pattern::dictionary, 0, 7, 4},
      {"yeknom", Pattern::dictionary, 0, 5, 0},
      {"p@ssword", Pattern::dictionary, 0, 7, 0},
      {"aaaa", Pattern::repeat, 0, 3, 0},
      {"abcabc", Pattern::repeat, 0, 5, 0},
  };
  for (const Row& r : rows) {
    const auto matches = estimator.match_all(u(r.text));
    // ASSERT returns from the whole test, so rows after the first missing match go unchecked.
    const Match* m = find(matches, r.pattern, r.i, r.j);
    ASSERT_NE(m, nullptr) << r.text;
    if (r.guesses != 0) {
      EXPECT_DOUBLE_EQ(m->guesses, r.guesses) << r.text;
    }
  }
}

TEST(StrengthMatching, DictionaryMatchesCarryTheirListRankAndHow) {
  // The rows show user words matched in lowercase: "ЖУК" at rank 2 is found as "жук". The
  // duplicate "olek" keeps its later rank 3, not 1.
  const Estimator estimator({"Olek", "ЖУК", "olek"}, year);
  struct Row {
    std::string_view text;
    Dictionary dictionary;
    std::uint32_t rank;
    bool reversed, l33t;
    double variations;  // guesses = rank × variations
  };
  // Variations multiply the rank. Reversal doubles it ("yeknom": 15 × 2 = 30), each substituted
  // letter without a plain twin doubles it ("m1||er": surname rank 7 × 4 = 28). A zero rank means
  // nothing may span the whole text.
  const Row rows[] = {
      {"password", Dictionary::passwords, 2, false, false, 1},
      {"yeknom", Dictionary::passwords, 15, true, false, 2},  // backwards × 2
      {"p@ssword", Dictionary::passwords, 2, false, true, 2},  // a substitute without plain twin × 2
      {"m1||er", Dictionary::surnames, 7, false, true, 4},    // two such substitutes
      {"m1111on", Dictionary::passwords, 0, false, false, 0},  // "1" cannot be both i and l in one word
      {"olek", Dictionary::user_inputs, 3, false, false, 1},  // a repeated word keeps its later rank
      {"жук", Dictionary::user_inputs, 2, false, false, 1},
      {"kelo", Dictionary::user_inputs, 3, true, false, 2},
  };
  for (const Row& r : rows) {
    const auto text = u(r.text);
    const auto matches = estimator.match_all(text);
    // n counts code points, so the full-text span is 0..n−1.
    const auto n = static_cast<std::uint32_t>(text.size());
    // The dictionary, reversed and l33t flags must all agree, so a hit in another list or with
    // other flags does not satisfy the row.
    const auto it = std::find_if(matches.begin(), matches.end(), [&](const Match& m) {
      return m.pattern == Pattern::dictionary && m.i == 0 && m.j == n - 1 && m.dictionary == r.dictionary &&
             m.reversed == r.reversed && m.l33t == r.l33t;
    });
    if (r.rank == 0) {
      // Any pattern covering all of "m1111on" fails this row, not only dictionary ones.
      EXPECT_EQ(std::count_if(matches.begin(), matches.end(), [&](const Match& m) { return m.i == 0 && m.j == n - 1; }), 0)
          << r.text;
      continue;
    }
    ASSERT_NE(it, matches.end()) << r.text;
    EXPECT_EQ(it->rank, r.rank) << r.text;
    // Checks guesses equal exactly rank × variations, with no floor or extra factor.
    EXPECT_DOUBLE_EQ(it->guesses, r.rank * r.variations) << r.text;
  }
}

TEST(StrengthMatching, SubstitutionsNeedASubstituteAndTwoCharacters) {
  const Estimator estimator({}, year);
  // "4" alone stands for "a" but a one-character word is not a match.
  for (const Match& m : estimator.match_all(u("4"))) EXPECT_FALSE(m.l33t);
  // A plain word is never reported as substituted.
  for (const Match& m : estimator.match_all(u("password"))) EXPECT_FALSE(m.l33t);
  // One substitute per letter: "1" for i and "|" for l at once.
  const auto matches = estimator.match_all(u("m1||er"));
  // The substituted match must span all six code points of "m1||er".
  EXPECT_NE(std::find_if(matches.begin(), matches.end(), [](const Match& m) { return m.l33t && m.i == 0 && m.j == 5; }),
            matches.end());
}

TEST(StrengthMatching, RepeatsUseTheShortestUnitAndPriceIt) {
  const Estimator estimator({}, year);
  struct Row {
    std::string_view text;
    std::uint32_t i, j, unit;
  };
  // The unit is the shortest repeating block: "abababab" uses "ab", not "abab", and "aabaab" uses
  // "aab". "xyabababz" covers only 2..7. A zero unit marks text where no repeat may be reported.
  const Row rows[] = {
      {"aaaa", 0, 3, 1},          {"abcabcabc", 0, 8, 3}, {"xyabababz", 2, 7, 2},
      {"abababab", 0, 7, 2},      {"aabaab", 0, 5, 3},    {"a\na\n", 0, 0, 0},  // a line end breaks a repeat
  };
  for (const Row& r : rows) {
    const auto text = u(r.text);
    const auto matches = estimator.match_all(text);
    // Only the first repeat match is inspected.
    const auto it = std::find_if(matches.begin(), matches.end(), [](const Match& m) { return m.pattern == Pattern::repeat; });
    if (r.unit == 0) {
      EXPECT_EQ(it, matches.end()) << r.text;
      continue;
    }
    ASSERT_NE(it, matches.end()) << r.text;
    EXPECT_EQ(it->i, r.i) << r.text;
    EXPECT_EQ(it->j, r.j) << r.text;
    EXPECT_EQ(it->base_length, r.unit) << r.text;
    // A repeat is priced as one unit's full estimate times the number of units. For "abcabcabc"
    // that is run("abc") × 9 / 3, three copies.
    const double base = estimator.run(text.substr(r.i, r.unit)).guesses;
    EXPECT_DOUBLE_EQ(it->guesses, base * (r.j - r.i + 1) / r.unit) << r.text;
  }
}

TEST(StrengthMatching, DatesInsideLongerDatesAreDropped) {
  const Estimator estimator({}, year);
  // "13051998" also holds shorter date-like readings; only the full 0..7 date may remain.
  const auto matches = estimator.match_all(u("13051998"));
  for (const Match& m : matches) {
    if (m.pattern == Pattern::date) {
      EXPECT_TRUE(m.i == 0 && m.j == 7) << m.i << ".." << m.j;
    }
  }
}

// ---- The covering search ----

Match made(Pattern p, std::uint32_t i, std::uint32_t j, double guesses) {
  // Only pattern, span and guesses are set; every other field keeps its default.
  Match m;
  m.pattern = p;
  m.i = i;
  m.j = j;
  m.guesses = guesses;
  return m;
}

TEST(StrengthSearch, PricesSequencesByFactorialProductAndPenalty) {
  const auto text = u("abcd");
  // One match over the whole text: 1! × 20 + 1.
  Estimate e = most_guessable_sequence(text, {made(Pattern::sequence, 0, 3, 20)});
  // 21 = 1! × 20 + 1: a lone match pays a penalty of 1, and its 20 guesses are not raised to 50.
  EXPECT_DOUBLE_EQ(e.guesses, 21);
  ASSERT_EQ(e.sequence.size(), 1u);
  EXPECT_EQ(e.sequence[0].pattern, Pattern::sequence);
  // Two halves at 2 guesses each are floored to 50: 2! × 2500 + 10^4 =
  // 15000, dearer than brute force over all four (10^4 + 1).
  e = most_guessable_sequence(text, {made(Pattern::sequence, 0, 1, 2), made(Pattern::sequence, 2, 3, 2)});
  // Brute force over four characters costs 10^4, plus the single-match penalty 1, giving 10001.
  EXPECT_DOUBLE_EQ(e.guesses, 10001);
  ASSERT_EQ(e.sequence.size(), 1u);
  EXPECT_EQ(e.sequence[0].pattern, Pattern::bruteforce);
}

TEST(StrengthSearch, BruteForceFillsTheGaps) {
  const auto text = u("xxabc");
  // brute "xx" (100) then the match (100): 2! × 10^4 + 10^4.
  const Estimate e = most_guessable_sequence(text, {made(Pattern::sequence, 2, 4, 100)});
  EXPECT_DOUBLE_EQ(e.guesses, 30000);
  ASSERT_EQ(e.sequence.size(), 2u);
  EXPECT_EQ(e.sequence[0].pattern, Pattern::bruteforce);
  // The brute-force piece ends at 1, directly before the match starting at 2.
  EXPECT_EQ(e.sequence[0].j, 1u);
  EXPECT_EQ(e.sequence[1].pattern, Pattern::sequence);
  // guesses_log10 is the log of the same total, about 4.477.
  EXPECT_DOUBLE_EQ(e.guesses_log10, std::log10(30000.0));
}

TEST(StrengthSearch, SequencesCoverTheTextInOrder) {
  const Estimator estimator({"olek"}, year);
  for (const std::string_view text :
       {"Tr0ub4dor&3", "correcthorsebatterystaple", "olek1990!!", "zxcvbnm,./qazwsx", "ab12cd34ef56"}) {
    const auto chars = u(text);
    const Estimate e = estimator.run(chars);
    // next is the position after the previous piece. Each piece must start there, so gaps or
    // overlaps fail, and the last must end at the final code point.
    std::uint32_t next = 0;
    for (const Match& m : e.sequence) {
      EXPECT_EQ(m.i, next) << text;
      next = m.j + 1;
    }
    EXPECT_EQ(next, chars.size()) << text;
  }
}

// ---- Feedback ----

TEST(StrengthFeedback, WarnsAboutTheLongestPattern) {
  const Estimator estimator({}, year);
  struct Row {
    std::string_view text;
    Warning warning;
    std::vector<Suggestion> suggestions;
  };
  using S = Suggestion;
  // Rank decides top-10 versus common ("password" against "eminem"). A name alone and a name with
  // a year get different warnings. Capitals, substitutions and reversal each add their own
  // suggestion after AddAnotherWordOrTwo.
  const Row rows[] = {
      {"password", Warning::ThisIsATop10Password, {S::AddAnotherWordOrTwo}},
      {"eminem", Warning::ThisIsACommonPassword, {S::AddAnotherWordOrTwo}},
      {"Password", Warning::ThisIsATop10Password, {S::AddAnotherWordOrTwo, S::CapitalizationDoesntHelpVeryMuch}},
      {"PASSWORD",
       Warning::ThisIsATop10Password,
       {S::AddAnotherWordOrTwo, S::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase}},
      {"p@ssw0rd",
       Warning::ThisIsSimilarToACommonlyUsedPassword,
       {S::AddAnotherWordOrTwo, S::PredictableSubstitutionsDontHelpVeryMuch}},
      {"drowssap",
       Warning::ThisIsSimilarToACommonlyUsedPassword,
       {S::AddAnotherWordOrTwo, S::ReversedWordsArentMuchHarderToGuess}},
      {"jessica", Warning::NamesAndSurnamesByThemselvesAreEasyToGuess, {S::AddAnotherWordOrTwo}},
      {"jessica1990", Warning::CommonNamesAndSurnamesAreEasyToGuess, {S::AddAnotherWordOrTwo}},
      {"zxcvfr", Warning::ShortKeyboardPatternsAreEasyToGuess, {S::AddAnotherWordOrTwo, S::UseALongerKeyboardPatternWithMoreTurns}},
      {"aaaaaa", Warning::RepeatsLikeAaaAreEasyToGuess, {S::AddAnotherWordOrTwo, S::AvoidRepeatedWordsAndCharacters}},
      {"abcabcabc",
       Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess,
       {S::AddAnotherWordOrTwo, S::AvoidRepeatedWordsAndCharacters}},
      {"ghijklmn", Warning::SequencesLikeAbcAreEasyToGuess, {S::AddAnotherWordOrTwo, S::AvoidSequences}},
      {"1990",
       Warning::RecentYearsAreEasyToGuess,
       {S::AddAnotherWordOrTwo, S::AvoidRecentYears, S::AvoidYearsThatAreAssociatedWithYou}},
      {"13.05.1998",
       Warning::DatesAreOftenEasyToGuess,
       {S::AddAnotherWordOrTwo, S::AvoidDatesAndYearsThatAreAssociatedWithYou}},
      {"qjxz", Warning::none, {S::AddAnotherWordOrTwo}},
      // Above 10^8 + 5 guesses: no feedback at all.
      {"correcthorsebatterystaple", Warning::none, {}},
  };
  for (const Row& r : rows) {
    const Estimate e = estimator.run(u(r.text));
    // Warnings are compared through name() so a mismatch prints readable text.
    EXPECT_EQ(name(e.warning), name(r.warning)) << r.text;
    // Suggestions are compared as vectors, so order matters as well as content.
    EXPECT_EQ(e.suggestions, r.suggestions) << r.text;
  }
}

TEST(StrengthFeedback, WordsAndStraightRowsByTheirRules) {
  const auto text = u("because");
  Match word;
  word.pattern = Pattern::dictionary;
  word.j = 6;
  word.dictionary = Dictionary::english_wikipedia;
  word.guesses = 100;
  Estimate sole;
  // A single dictionary match covering all seven characters, built by hand so give_feedback sees
  // only the list name.
  sole.sequence = {word};
  give_feedback(text, sole);
  EXPECT_EQ(sole.warning, Warning::AWordByItselfIsEasyToGuess);
  // Only the list changes; this list gives no warning for the same lone word.
  word.dictionary = Dictionary::us_tv_and_film;
  Estimate film;
  film.sequence = {word};
  give_feedback(text, film);
  EXPECT_EQ(film.warning, Warning::none);

  Match row;
  row.pattern = Pattern::spatial;
  row.j = 6;
  // One turn is read as a straight row, unlike the multi-turn "zxcvfr" above, which got the
  // short-pattern warning.
  row.turns = 1;
  Estimate straight;
  straight.sequence = {row};
  give_feedback(text, straight);
  EXPECT_EQ(straight.warning, Warning::StraightRowsOfKeysAreEasyToGuess);
}

TEST(StrengthFeedback, EveryNameIsTheEnumeratorsOwn) {
  // Warning::none names to an empty string; every other name spells its enumerator exactly.
  EXPECT_EQ(name(Warning::none), "");
  EXPECT_EQ(name(Warning::CommonNamesAndSurnamesAreEasyToGuess), "CommonNamesAndSurnamesAreEasyToGuess");
  EXPECT_EQ(name(Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou), "AvoidDatesAndYearsThatAreAssociatedWithYou");
  EXPECT_EQ(name(Suggestion::UseAFewWordsAvoidCommonPhrases), "UseAFewWordsAvoidCommonPhrases");
}

// ---- Word table ----

// The node of `word` in `trie` when it ends a word there, else none.
std::uint32_t lookup(const Trie& trie, std::string_view word) {
  // Walks byte by byte from the root and gives none at the first missing child. A reached node
  // counts only if it ends a word, and the root never counts, so the empty word is never found.
  std::uint32_t node = Trie::root;
  for (const char c : word) {
    // The cast keeps bytes above 0x7F, such as UTF-8 Cyrillic, in 128..255 rather than negative.
    node = trie.child(node, static_cast<std::uint8_t>(c));
    if (node == Trie::none) return node;
  }
  return node != Trie::root && trie.is_word(node) ? node : Trie::none;
}

TEST(StrengthDictionaries, TheCompiledInTrieIsWhatThePackedListsDecodeTo) {
  // The trie rebuilt from the packed lists at run time, compared slot for slot with the
  // compiled-in table.
  const Trie decoded = build_frequency_trie();
  const Trie& compiled = frequency_trie();
  // At least two slots for each of the 93855 words, per the comment's count of header and entry.
  EXPECT_GT(decoded.slots().size(), 93855u * 2);  // a header and an entry per word, and the inner nodes
  EXPECT_TRUE(std::ranges::equal(compiled.slots(), decoded.slots()))
      << "frequency_trie.inc is out of date: run make strength-tables";
  // Root children are held apart from slots, so they are compared separately.
  EXPECT_TRUE(std::ranges::equal(compiled.root_children(), decoded.root_children()));
}

TEST(StrengthDictionaries, TheTableHoldsEveryListWithItsRanks) {
  EXPECT_EQ(frequency_list_size(Dictionary::passwords), 30000u);
  EXPECT_EQ(frequency_list_size(Dictionary::male_names), 983u);
  const Trie& trie = frequency_trie();
  struct Row {
    std::string_view word;
    Dictionary dictionary;
    std::uint32_t rank;
  };
  // Each row is the top-ranked word of its list; ranks start at 1.
  const Row rows[] = {{"123456", Dictionary::passwords, 1},      {"password", Dictionary::passwords, 2},
                      {"the", Dictionary::english_wikipedia, 1}, {"mary", Dictionary::female_names, 1},
                      {"smith", Dictionary::surnames, 1},        {"you", Dictionary::us_tv_and_film, 1},
                      {"james", Dictionary::male_names, 1}};
  for (const Row& r : rows) {
    const std::uint32_t node = lookup(trie, r.word);
    ASSERT_NE(node, Trie::none) << r.word;
    EXPECT_EQ(trie.dictionary(node), r.dictionary) << r.word;
    EXPECT_EQ(trie.rank(node), r.rank) << r.word;
  }
  EXPECT_EQ(lookup(trie, "qjxzv"), Trie::none);
  // A stored prefix that ends no word is not found.
  EXPECT_EQ(lookup(trie, "sunshi"), Trie::none);  // a prefix of "sunshine", not a word
}

TEST(StrengthDictionaries, ABuiltTrieFindsEachWordWithItsRankAndNothingElse) {
  // Prefixes of one another, siblings at every depth, bytes above 0x7F, a
  // repeated word (its last place counts), an empty word and one too long.
  const std::string too_long(Trie::max_word_bytes + 1, 'q');
  // A word of exactly max_word_bytes is kept; one byte more is dropped.
  const std::string longest(Trie::max_word_bytes, 'q');
  const std::vector<std::string> words = {"abc", "ab", "abd", "b", "жук", "abcdef", "ab", "", too_long, "zz", "жуки", longest};
  std::vector<std::uint32_t> ranks;
  // Ranks are 1-based positions. "ab" appears at 2 and 7 and keeps 7; "" at 8 and too_long at 9
  // are not stored.
  for (std::uint32_t k = 1; k <= words.size(); ++k) ranks.push_back(k);
  const Trie trie(words, ranks, Dictionary::user_inputs);
  struct Row {
    std::string_view word;
    std::uint32_t rank;  // 0: not a word
  };
  const Row rows[] = {{"abc", 1},  {"ab", 7},     {"abd", 3},  {"b", 4},      {"жук", 5},        {"abcdef", 6},
                      {"zz", 10},  {"жуки", 11},  {longest, 12}, {"a", 0},    {"abcd", 0},       {"abcdefg", 0},
                      {"abe", 0},  {"z", 0},      {"жу", 0},   {too_long, 0}, {"c", 0},          {"", 0}};
  for (const Row& r : rows) {
    const std::uint32_t node = lookup(trie, r.word);
    if (r.rank == 0) {
      EXPECT_EQ(node, Trie::none) << r.word;
      continue;
    }
    ASSERT_NE(node, Trie::none) << r.word;
    EXPECT_EQ(trie.dictionary(node), Dictionary::user_inputs) << r.word;
    EXPECT_EQ(trie.rank(node), r.rank) << r.word;
  }
  // A trie moved, or moved over another, keeps its words.
  Trie built(words, ranks, Dictionary::female_names);
  // Move construction, then move assignment into a default trie; lookups go to the final
  // destination only.
  Trie moved(std::move(built));
  Trie assigned;
  assigned = std::move(moved);
  const std::uint32_t node = lookup(assigned, "abd");
  ASSERT_NE(node, Trie::none);
  EXPECT_EQ(assigned.dictionary(node), Dictionary::female_names);
  EXPECT_EQ(assigned.rank(node), 3u);
}

TEST(StrengthDictionaries, WordsPastTheSlotLimitAreLeftOutAndTheRestStayFound) {
  // 100-byte words that share at most their first six bytes: about 95 slots
  // each, so the last thousands of them do not fit.
  std::vector<std::string> words;
  std::vector<std::uint32_t> ranks;
  for (std::uint32_t k = 0; k < 50000; ++k) {
    // Six digits 100000..149999 padded to 100 bytes with a letter picked by k mod 26, so words
    // share at most their first six bytes.
    std::string word = std::to_string(100000 + k);
    word += std::string(100 - word.size(), static_cast<char>('a' + k % 26));
    words.push_back(word);
    ranks.push_back(k + 1);
  }
  const Trie trie(words, ranks, Dictionary::user_inputs);
  // Slots stop at max_slots. Being within 200 of it shows the table was filled to near the limit,
  // not cut early.
  EXPECT_LE(trie.slots().size(), Trie::max_slots);
  EXPECT_GT(trie.slots().size(), Trie::max_slots - 200);
  std::uint32_t found = 0;
  for (std::uint32_t k = 0; k < words.size(); ++k) {
    const std::uint32_t node = lookup(trie, words[k]);
    if (node == Trie::none) continue;
    EXPECT_EQ(trie.rank(node), k + 1) << k;
    // found equals k only if every earlier word was found, so once one word is left out no later
    // word may be present.
    EXPECT_EQ(found, k) << "a word found after one left out";
    ++found;
  }
  // Between 40000 and 50000 words fit: some but not all are kept.
  EXPECT_GT(found, 40000u);
  EXPECT_LT(found, 50000u);
}

}  // namespace
}  // namespace qim::strength

#pragma once
// The password-strength estimator: pattern matching over ranked word lists,
// keyboard graphs, repeats, sequences, years and dates; a guess count for
// every match; the covering sequence of matches with the fewest guesses,
// found by dynamic programming; and feedback for weak passwords.
//
// It follows the published low-budget estimation algorithm (Wheeler, USENIX
// Security 2016): a password is priced as the cheapest way an attacker who
// knows these patterns could produce it, l! × (product of the matches'
// guesses) + 10000^(l−1) for a sequence of l matches, with brute force
// (10 guesses per character) filling the gaps.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "strength/dictionaries.h"

namespace qim::strength {

// ---- Matches ----

enum class Pattern : std::uint8_t { dictionary, spatial, repeat, sequence, recent_year, date, bruteforce };

// One pattern found in the text: characters i to j (inclusive) of it.
struct Match {
  Pattern pattern = Pattern::bruteforce;
  std::uint32_t i = 0;
  std::uint32_t j = 0;
  double guesses = 0;  // never below the floor for a part of the text

  // Dictionary matches.
  Dictionary dictionary = Dictionary::passwords;
  std::uint32_t rank = 0;
  bool reversed = false;
  bool l33t = false;

  // Keyboard matches: the number of direction changes (at least 1).
  std::uint32_t turns = 0;
  // Repeat matches: length of the repeated unit in characters.
  std::uint32_t base_length = 0;

  std::uint32_t length() const { return j - i + 1; }
};

// ---- Feedback ----

enum class Warning : std::uint8_t {
  none,
  StraightRowsOfKeysAreEasyToGuess,
  ShortKeyboardPatternsAreEasyToGuess,
  RepeatsLikeAaaAreEasyToGuess,
  RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess,
  ThisIsATop10Password,
  ThisIsATop100Password,
  ThisIsACommonPassword,
  ThisIsSimilarToACommonlyUsedPassword,
  SequencesLikeAbcAreEasyToGuess,
  RecentYearsAreEasyToGuess,
  AWordByItselfIsEasyToGuess,
  DatesAreOftenEasyToGuess,
  NamesAndSurnamesByThemselvesAreEasyToGuess,
  CommonNamesAndSurnamesAreEasyToGuess,
};

enum class Suggestion : std::uint8_t {
  UseAFewWordsAvoidCommonPhrases,
  NoNeedForSymbolsDigitsOrUppercaseLetters,
  AddAnotherWordOrTwo,
  CapitalizationDoesntHelpVeryMuch,
  AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase,
  ReversedWordsArentMuchHarderToGuess,
  PredictableSubstitutionsDontHelpVeryMuch,
  UseALongerKeyboardPatternWithMoreTurns,
  AvoidRepeatedWordsAndCharacters,
  AvoidSequences,
  AvoidRecentYears,
  AvoidYearsThatAreAssociatedWithYou,
  AvoidDatesAndYearsThatAreAssociatedWithYou,
};

std::string_view name(Warning warning);        // "" for none
std::string_view name(Suggestion suggestion);

// ---- Estimates ----

struct Estimate {
  double guesses = 1;        // may be +infinity for an absurd text
  double guesses_log10 = 0;
  std::vector<Match> sequence;  // covers the text, in text order
  Warning warning = Warning::none;
  std::vector<Suggestion> suggestions;  // empty unless guesses < 10^8 + 5
};

// The longest text the estimator prices; callers cut longer texts (the cost
// of matching grows with the square of the length).
inline constexpr std::size_t max_text_length = 100;

// An estimator for one set of the user's own words. Build it once per check
// and run it on as many texts as needed; it keeps nothing between runs.
class Estimator {
 public:
  // `user_words` are ranked by their order and lower-cased here;
  // `reference_year` is the year that years and dates are measured from.
  Estimator(const std::vector<std::string>& user_words, std::int32_t reference_year);

  // Estimates a text of at most max_text_length characters (longer texts
  // are cut there).
  [[nodiscard]] Estimate run(std::u32string_view text) const;

  // Every pattern the matchers find in `text`, sorted by position (exposed
  // for tests).
  [[nodiscard]] std::vector<Match> match_all(std::u32string_view text) const;

  std::int32_t reference_year() const { return reference_year_; }

 private:
  Trie user_trie_;
  std::int32_t reference_year_;
};

// ---- Pieces, exposed for tests ----

// Binomial coefficient as a float (0 when k > n).
double n_choose_k(double n, double k);

// Case variations of a dictionary token: 1 when it has no capital A-Z, 2
// for a first or last capital only or all capitals, else the sum of
// C(U+L, i) for i from 1 to min(U, L).
double uppercase_variations(std::u32string_view token);

// Guesses of a keyboard walk of `length` keys with `turns` direction changes
// and `shifted` shifted keys, on a keyboard (true) or a keypad (false).
double spatial_guesses(std::uint32_t length, std::uint32_t turns, std::uint32_t shifted, bool keyboard);

// The covering sequence with the fewest guesses over `matches` (each with
// its guesses already set), brute force filling every gap.
[[nodiscard]] Estimate most_guessable_sequence(std::u32string_view text, std::vector<Match> matches);

// Warning and suggestions for a sequence, as the estimator gives them when
// the guesses are below 10^8 + 5.
void give_feedback(std::u32string_view text, Estimate& estimate);

}  // namespace qim::strength

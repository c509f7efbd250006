// Feedback for weak passwords: a warning and suggestions about the longest
// pattern of the sequence.

#include <algorithm>

#include "strength/estimator.h"
#include "unicode.h"

namespace qim::strength {

// Gives each warning the exact spelling of its enumerator. Warning::none gives "" so callers can
// treat an empty name as no warning, and the final return covers a value outside the enumerators.
std::string_view name(Warning warning) {
  switch (warning) {
    case Warning::none: return "";
    case Warning::StraightRowsOfKeysAreEasyToGuess: return "StraightRowsOfKeysAreEasyToGuess";
    case Warning::ShortKeyboardPatternsAreEasyToGuess: return "ShortKeyboardPatternsAreEasyToGuess";
    case Warning::RepeatsLikeAaaAreEasyToGuess: return "RepeatsLikeAaaAreEasyToGuess";
    case Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess: return "RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess";
    case Warning::ThisIsATop10Password: return "ThisIsATop10Password";
    case Warning::ThisIsATop100Password: return "ThisIsATop100Password";
    case Warning::ThisIsACommonPassword: return "ThisIsACommonPassword";
    case Warning::ThisIsSimilarToACommonlyUsedPassword: return "ThisIsSimilarToACommonlyUsedPassword";
    case Warning::SequencesLikeAbcAreEasyToGuess: return "SequencesLikeAbcAreEasyToGuess";
    case Warning::RecentYearsAreEasyToGuess: return "RecentYearsAreEasyToGuess";
    case Warning::AWordByItselfIsEasyToGuess: return "AWordByItselfIsEasyToGuess";
    case Warning::DatesAreOftenEasyToGuess: return "DatesAreOftenEasyToGuess";
    case Warning::NamesAndSurnamesByThemselvesAreEasyToGuess: return "NamesAndSurnamesByThemselvesAreEasyToGuess";
    case Warning::CommonNamesAndSurnamesAreEasyToGuess: return "CommonNamesAndSurnamesAreEasyToGuess";
  }
  return "";
}

// Gives each suggestion the spelling of its enumerator. Every enumerator has a non-empty name, and
// only a value outside them falls through to "".
std::string_view name(Suggestion suggestion) {
  switch (suggestion) {
    case Suggestion::UseAFewWordsAvoidCommonPhrases: return "UseAFewWordsAvoidCommonPhrases";
    case Suggestion::NoNeedForSymbolsDigitsOrUppercaseLetters: return "NoNeedForSymbolsDigitsOrUppercaseLetters";
    case Suggestion::AddAnotherWordOrTwo: return "AddAnotherWordOrTwo";
    case Suggestion::CapitalizationDoesntHelpVeryMuch: return "CapitalizationDoesntHelpVeryMuch";
    case Suggestion::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase:
      return "AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase";
    case Suggestion::ReversedWordsArentMuchHarderToGuess: return "ReversedWordsArentMuchHarderToGuess";
    case Suggestion::PredictableSubstitutionsDontHelpVeryMuch: return "PredictableSubstitutionsDontHelpVeryMuch";
    case Suggestion::UseALongerKeyboardPatternWithMoreTurns: return "UseALongerKeyboardPatternWithMoreTurns";
    case Suggestion::AvoidRepeatedWordsAndCharacters: return "AvoidRepeatedWordsAndCharacters";
    case Suggestion::AvoidSequences: return "AvoidSequences";
    case Suggestion::AvoidRecentYears: return "AvoidRecentYears";
    case Suggestion::AvoidYearsThatAreAssociatedWithYou: return "AvoidYearsThatAreAssociatedWithYou";
    case Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou: return "AvoidDatesAndYearsThatAreAssociatedWithYou";
  }
  return "";
}

namespace {

// Whether a case mapping changes a character. A capital is a character
// that lower-casing changes.
bool lower_changes(char32_t c) {
  // The mapping can hold several characters, so a character whose lower-casing expands or differs
  // counts as changed; an unchanged single mapping means it is not a capital.
  const unicode::Mapping m = unicode::to_lower(c);
  return m.size != 1 || m.chars[0] != c;
}
bool upper_changes(char32_t c) {
  const unicode::Mapping m = unicode::to_upper(c);
  return m.size != 1 || m.chars[0] != c;
}

// A capital, then at least one character and no other capital.
bool starts_upper(std::u32string_view token) {
  // "Hello" and "Pass1" pass, since digits do not change under lower-casing; "HeLlo" fails on its
  // second capital, and "H" fails for being shorter than two.
  return token.size() >= 2 && lower_changes(token[0]) && std::none_of(token.begin() + 1, token.end(), lower_changes);
}

// The token is its own upper-casing, and lower-casing changes it.
bool all_upper(std::u32string_view token) {
  // "HELLO1" passes, while "123" fails because nothing in it changes when lower-cased, so a token
  // with no letters never counts as all capitals.
  return std::none_of(token.begin(), token.end(), upper_changes) && std::any_of(token.begin(), token.end(), lower_changes);
}

// Sets the warning from the list of the longest match, then appends case, reversal and l33t
// suggestions after the AddAnotherWordOrTwo that give_feedback has already pushed. `sole` is true
// when this match is the whole sequence.
void dictionary_feedback(const Match& m, std::u32string_view token, bool sole, Estimate& out) {
  switch (m.dictionary) {
    case Dictionary::passwords:
      // Only a plain, whole-sequence match of the passwords list gets a rank tier: rank 7 gives
      // Top10, 50 gives Top100, 5000 gives Common. Otherwise it warns only when the match's
      // guesses are at most 10^4.
      if (sole && !m.l33t && !m.reversed) {
        out.warning = m.rank <= 10    ? Warning::ThisIsATop10Password
                      : m.rank <= 100 ? Warning::ThisIsATop100Password
                                      : Warning::ThisIsACommonPassword;
      } else if (m.guesses <= 1e4) {
        out.warning = Warning::ThisIsSimilarToACommonlyUsedPassword;
      }
      break;
    case Dictionary::english_wikipedia:
      // A Wikipedia word in a sequence of several matches leaves the warning at none.
      if (sole) out.warning = Warning::AWordByItselfIsEasyToGuess;
      break;
    case Dictionary::surnames:
    case Dictionary::male_names:
    case Dictionary::female_names:
      // Names and surnames warn whether or not they stand alone; only the wording differs.
      out.warning = sole ? Warning::NamesAndSurnamesByThemselvesAreEasyToGuess
                         : Warning::CommonNamesAndSurnamesAreEasyToGuess;
      break;
    // user_inputs and us_tv_and_film set no warning but still reach the case, reversal and l33t
    // suggestions below.
    default: break;
  }
  // The two case suggestions never both appear: "Ab" takes the first branch and "AB" the second.
  if (starts_upper(token)) {
    out.suggestions.push_back(Suggestion::CapitalizationDoesntHelpVeryMuch);
  } else if (all_upper(token)) {
    out.suggestions.push_back(Suggestion::AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase);
  }
  // A reversed token shorter than four characters gets no reversal suggestion.
  if (m.reversed && token.size() >= 4) out.suggestions.push_back(Suggestion::ReversedWordsArentMuchHarderToGuess);
  if (m.l33t) out.suggestions.push_back(Suggestion::PredictableSubstitutionsDontHelpVeryMuch);
}

}  // namespace

// Clears the warning and suggestions first so that an Estimate passed in twice carries nothing
// over. An empty sequence gets only the two generic suggestions and no warning.
void give_feedback(std::u32string_view text, Estimate& estimate) {
  estimate.warning = Warning::none;
  estimate.suggestions.clear();
  if (estimate.sequence.empty()) {
    estimate.suggestions = {Suggestion::UseAFewWordsAvoidCommonPhrases,
                            Suggestion::NoNeedForSymbolsDigitsOrUppercaseLetters};
    return;
  }
  // Only a strictly longer match replaces the current one, so among equal lengths the earliest in
  // text order wins; with lengths 4, 6 and 6, the first 6 is chosen.
  const Match* longest = &estimate.sequence.front();
  for (const Match& m : estimate.sequence) {
    if (m.length() > longest->length()) longest = &m;
  }
  const bool sole = estimate.sequence.size() == 1;
  // Every non-empty sequence begins its suggestions with this one, ahead of any that the pattern
  // adds.
  estimate.suggestions.push_back(Suggestion::AddAnotherWordOrTwo);
  switch (longest->pattern) {
    case Pattern::dictionary:
      // The token is the text the match covers, in the case the user typed it, which the capital
      // checks in dictionary_feedback rely on.
      dictionary_feedback(*longest, text.substr(longest->i, longest->length()), sole, estimate);
      break;
    case Pattern::spatial:
      // A single direction change means a straight row of keys; more turns give the short-pattern
      // warning.
      estimate.warning = longest->turns == 1 ? Warning::StraightRowsOfKeysAreEasyToGuess
                                             : Warning::ShortKeyboardPatternsAreEasyToGuess;
      estimate.suggestions.push_back(Suggestion::UseALongerKeyboardPatternWithMoreTurns);
      break;
    case Pattern::repeat:
      // A unit of one character is a run like "aaa"; longer units are repeats like "abcabc".
      estimate.warning = longest->base_length == 1 ? Warning::RepeatsLikeAaaAreEasyToGuess
                                                   : Warning::RepeatsLikeAbcAbcAreOnlySlightlyHarderToGuess;
      estimate.suggestions.push_back(Suggestion::AvoidRepeatedWordsAndCharacters);
      break;
    case Pattern::sequence:
      estimate.warning = Warning::SequencesLikeAbcAreEasyToGuess;
      estimate.suggestions.push_back(Suggestion::AvoidSequences);
      break;
    case Pattern::recent_year:
      estimate.warning = Warning::RecentYearsAreEasyToGuess;
      estimate.suggestions.push_back(Suggestion::AvoidRecentYears);
      estimate.suggestions.push_back(Suggestion::AvoidYearsThatAreAssociatedWithYou);
      break;
    case Pattern::date:
      estimate.warning = Warning::DatesAreOftenEasyToGuess;
      estimate.suggestions.push_back(Suggestion::AvoidDatesAndYearsThatAreAssociatedWithYou);
      break;
    // A brute-force stretch as the longest match leaves no warning and only the
    // AddAnotherWordOrTwo suggestion.
    case Pattern::bruteforce: break;
  }
}

}  // namespace qim::strength

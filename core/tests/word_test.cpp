/*
 * Tests for the word generator: options are parsed by read_word_options and the words are made by
 * make_words from a random source. Scripted sources pin down the exact order of draws, and
 * SystemRandom runs repeated through words_for check the lengths, character sets, digit tails,
 * case modes and lookalike word lists over many words. only_from checks each decoded character
 * against an allowed set, and lower case is compared through the Unicode lower-casing. The last
 * test goes through gen_words, which returns its words as a JSON array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tables.h"
#include "test_support.h"
#include "unicode.h"
#include "utf8.h"
#include "word.h"

namespace qim {
namespace {

using testing::ScriptedRandom;

// Parses the options again for each call and joins every call's words, so 20 calls with the
// default count of 5 give 100 words from one SystemRandom.
std::vector<std::string> words_for(const std::string& json, int calls = 20) {
  SystemRandom rng;
  std::vector<std::string> all;
  for (int i = 0; i < calls; ++i) {
    const auto words = make_words(read_word_options(json), rng);
    all.insert(all.end(), words.begin(), words.end());
  }
  return all;
}

// Decodes the word into code points before checking each one against the allowed set, so multibyte
// letters are matched whole; an empty word passes.
bool only_from(const std::string& word, std::u32string_view allowed) {
  const auto chars = utf8::decode(word);
  return std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return allowed.find(c) != std::u32string_view::npos; });
}

std::string lower(const std::string& s) { return unicode::to_lower(s); }

TEST(GenWords, DrawsInTheStatedOrder) {
  // Start chance (vowel), vowel, consonant, 0.12 chance (another consonant),
  // closing consonant, vowel: a b d a, capitalised.
  ScriptedRandom rng{0, 0, 0, 0, 0, 0};
  const WordOptions options = read_word_options(R"({"length":4,"count":1})");
  EXPECT_EQ(make_words(options, rng), std::vector<std::string>{"Abda"});
  // No draws are left over, so the generator took exactly the six values that were given.
  EXPECT_EQ(rng.left(), 0u);
}

TEST(GenWords, DefaultsArePronounceableCapitalisedWords) {
  // Empty, null, array and broken options all fall back to the default count of 5 words.
  for (const char* json : {"", "null", "[]", "{", "{}"}) {
    const auto words = words_for(json, 1);
    ASSERT_EQ(words.size(), 5u) << json;
  }
  for (const auto& w : words_for("{}")) {
    ASSERT_EQ(w.size(), 6u) << w;
    EXPECT_TRUE(w[0] >= 'A' && w[0] <= 'Z') << w;
    EXPECT_TRUE(only_from(lower(w), U"aeioubdfghklmnprstvz")) << w;
    // Never three consonants in a row, and never two vowels in a row.
    const std::string l = lower(w);
    // Checks each adjacent pair for two vowels and each run of three for three consonants.
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
      const bool v1 = std::string_view("aeiou").find(l[i]) != std::string_view::npos;
      const bool v2 = std::string_view("aeiou").find(l[i + 1]) != std::string_view::npos;
      EXPECT_FALSE(v1 && v2) << w;
      if (i + 2 < l.size()) {
        const bool v3 = std::string_view("aeiou").find(l[i + 2]) != std::string_view::npos;
        EXPECT_FALSE(!v1 && !v2 && !v3) << w;
      }
    }
  }
}

TEST(GenWords, LengthAndCountLimits) {
  const std::tuple<const char*, std::size_t, std::size_t> cases[] = {
      {R"({"length":0})", 1, 5}, {R"({"length":500})", 128, 5}, {R"({"count":0})", 6, 1},
      {R"({"count":250})", 6, 100}, {R"({"length":1,"charset":"digits"})", 1, 5}};
  for (const auto& [json, length, count] : cases) {
    SystemRandom rng;
    const auto words = make_words(read_word_options(json), rng);
    ASSERT_EQ(words.size(), count) << json;
    // utf8::length counts characters, not bytes.
    for (const auto& w : words) EXPECT_EQ(utf8::length(w), length) << json;
  }
}

TEST(GenWords, DigitsAreDrawnAlike) {
  for (const auto& w : words_for(R"({"charset":"digits","pronounceable":true})")) {
    EXPECT_EQ(w.size(), 6u);
    EXPECT_TRUE(only_from(w, U"0123456789")) << w;
  }
}

// Letters followed by a tail of digits of the given sizes.
void expect_tails(const std::string& json, std::size_t letters_min, std::set<std::size_t> tails) {
  // The tail is everything from the first digit on; each tail size must be allowed, and across 40
  // calls every allowed size must occur.
  std::set<std::size_t> seen;
  for (const auto& w : words_for(json, 40)) {
    const auto first_digit = w.find_first_of("0123456789");
    const std::size_t tail = first_digit == std::string::npos ? 0 : w.size() - first_digit;
    EXPECT_TRUE(tails.count(tail)) << json << " " << w;
    EXPECT_GE(w.size() - tail, letters_min) << w;
    EXPECT_TRUE(only_from(w.substr(w.size() - tail), U"0123456789")) << w;
    seen.insert(tail);
  }
  EXPECT_EQ(seen, tails) << json;
}

TEST(GenWords, DigitTails) {
  expect_tails(R"({"charset":"letters_digits"})", 4, {0, 1, 2});
  // With length 4 and a requested tail of 5, the expected tail is 2 digits with 2 letters before
  // it.
  expect_tails(R"({"charset":"letters_digits","length":4,"digit_tail":5})", 2, {2});
  expect_tails(R"({"charset":"letters_digits","digit_tail":0})", 6, {0});
  // With length 2 no digit tail is expected at all.
  expect_tails(R"({"charset":"letters_digits","length":2})", 2, {0});
}

TEST(GenWords, CustomSets) {
  // The spaces around the custom set are expected to be ignored, leaving only a and b.
  for (const auto& w : words_for(R"({"custom":" ab ","charset":"custom"})")) EXPECT_TRUE(only_from(lower(w), U"ab")) << w;

  // An empty custom set is the letters with the wide vowels and consonants.
  std::set<char> letters;
  for (const auto& w : words_for(R"({"charset":"custom","custom":"   "})", 60))
    for (char c : lower(w)) letters.insert(c);
  // With only spaces in the custom set, y, c, j, q, w and x must all appear among 60 calls' worth
  // of words.
  for (char c : std::string("ycjqwx")) EXPECT_TRUE(letters.count(c)) << c;

  // Non-letters only at the end, at most two; b may follow b.
  bool double_b = false;
  for (const auto& w : words_for(R"({"charset":"custom","custom":"ab12#","length":8})", 60)) {
    const auto first_tail = w.find_first_of("12#");
    if (first_tail != std::string::npos) {
      EXPECT_LE(w.size() - first_tail, 2u) << w;
      EXPECT_TRUE(only_from(w.substr(first_tail), U"12#")) << w;
    }
    double_b |= lower(w).find("bb") != std::string::npos;
  }
  EXPECT_TRUE(double_b);

  // Cyrillic letters have no vowel among them: every character drawn alike.
  for (const auto& w : words_for(R"({"charset":"custom","custom":"а б в г д"})")) {
    // Each Cyrillic letter takes two bytes in UTF-8, so length is counted in characters, and the
    // first two bytes are the capital first letter.
    EXPECT_EQ(utf8::length(w), 6u);
    EXPECT_TRUE(only_from(w, U"абвгдАБВГД")) << w;
    EXPECT_TRUE(only_from(w.substr(0, 2), U"АБВГД")) << w;
  }
}

TEST(GenWords, ScriptModes) {
  // In upper case only Latin capitals that look like Cyrillic ones may appear.
  for (const auto& w : words_for(R"({"script":"cyr_look","case":"upper"})")) EXPECT_TRUE(only_from(w, U"ABCEHIKMOPTX")) << w;
  for (const auto& w : words_for(R"({"script":"cyr_look"})")) {
    EXPECT_TRUE(only_from(w.substr(0, 1), U"ACEIOPX")) << w;
    EXPECT_TRUE(only_from(w.substr(1), U"aceiopx")) << w;
  }
  for (const auto& w : words_for(R"({"script":"no_cyr","case":"lower"})")) {
    // Without lookalikes, no vowel from a, e, i, o or y may appear.
    EXPECT_TRUE(only_from(w, U"bdfghjklmnqrstuvwz")) << w;
    EXPECT_EQ(w.find_first_of("aeioy"), std::string::npos) << w;
  }
}

TEST(GenWords, LookalikeWords) {
  for (const auto& w : words_for(R"({"charset":"cyr_words","length":3})")) EXPECT_EQ(w.size(), 3u) << w;

  std::set<std::string> any;
  for (const auto& w : words_for(R"({"charset":"cyr_words","length":1,"count":100})", 20)) any.insert(w);
  // The exact count is left loose, since the draws are random.
  EXPECT_GT(any.size(), 100u);  // drawn from all 137

  // Lower case only where every letter has a small twin: OCA becomes oca, KOT stays.
  std::set<std::string> three;
  for (const auto& w : words_for(R"({"charset":"cyr_words","case":"lower","length":3,"count":100})", 5)) three.insert(w);
  EXPECT_TRUE(three.count("oca"));
  EXPECT_TRUE(three.count("KOT"));
  EXPECT_FALSE(three.count("OCA"));
  EXPECT_FALSE(three.count("kot"));

  // Two digits close each word, and everything before them is Latin capitals that look like
  // Cyrillic letters.
  for (const auto& w : words_for(R"({"charset":"cyr_words","digit_tail":2})")) {
    ASSERT_GE(w.size(), 5u);
    EXPECT_TRUE(only_from(w.substr(w.size() - 2), U"0123456789")) << w;
    EXPECT_TRUE(only_from(w.substr(0, w.size() - 2), U"ABCEHIKMOPTX")) << w;
  }

  // With no_repeat, words with a doubled letter like these two must never be chosen.
  for (const auto& w : words_for(R"({"charset":"cyr_words","no_repeat":true,"count":100})", 20)) {
    EXPECT_NE(w, "KACCA");
    EXPECT_NE(w, "BAHHA");
  }
}

TEST(GenWords, NoRepeatAndMixedCase) {
  for (const auto& w : words_for(R"({"no_repeat":true,"charset":"letters_digits","pronounceable":false,"length":12})"))
    EXPECT_FALSE(has_repeat(w)) << w;

  bool upper = false, lower_seen = false;
  for (const auto& w : words_for(R"({"case":"mixed","charset":"letters_digits","pronounceable":false})")) {
    for (char c : w) {
      upper |= c >= 'A' && c <= 'Z';
      lower_seen |= c >= 'a' && c <= 'z';
    }
  }
  EXPECT_TRUE(upper && lower_seen);

  // Mixed draws one 64-bit value per character and only flips ASCII letters.
  ScriptedRandom rng{0, 0, 0, 0x8000000000000000ull, 0, 0};
  const WordOptions options = read_word_options(R"({"charset":"custom","custom":"1","length":3,"case":"mixed","count":1})");
  // The fourth value in the script is the case draw for the first character, but digits have no
  // case, so the word stays "111".
  EXPECT_EQ(make_words(options, rng), std::vector<std::string>{"111"});
}

TEST(GenWords, AnswerIsJsonArray) {
  const std::string answer = gen_words(R"({"count":2,"length":3})");
  // The letters are random, so only the length of a two-word array of three-letter words and its
  // brackets are checked.
  ASSERT_EQ(answer.size(), std::string(R"(["Abc","Abc"])").size());
  EXPECT_EQ(answer.front(), '[');
  EXPECT_EQ(answer.back(), ']');
}

}  // namespace
}  // namespace qim

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "json.h"
#include "password.h"
#include "tables.h"
#include "test_support.h"
#include "utf8.h"

namespace qim {
namespace {

using testing::CountingRandom;
using testing::ScriptedRandom;
namespace pe = password_entropy;

// The 32-bit draw that makes a uniform draw over `range` answer `index`: the
// smallest v with v × range ≥ index × 2^32 (its low word is below `range`, so
// it never falls in the rejection zone).
constexpr std::uint64_t at(std::uint64_t index, std::uint64_t range) { return ((index << 32) + range - 1) / range; }
constexpr std::uint64_t low_half = 0;                        // a 64-bit draw below 2^63
constexpr std::uint64_t high_half = std::uint64_t{1} << 63;  // a 64-bit draw of 2^63 or more

std::vector<PasswordItem> passwords(const std::string& json, int calls = 1) {
  SystemRandom rng;
  std::vector<PasswordItem> all;
  for (int i = 0; i < calls; ++i) {
    auto items = make_passwords(read_password_options(json), rng);
    all.insert(all.end(), items.begin(), items.end());
  }
  return all;
}

bool only_from(const std::string& value, std::u32string_view allowed) {
  const auto chars = utf8::decode(value);
  return std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return allowed.find(c) != std::u32string_view::npos; });
}

bool any_of(const std::string& value, std::u32string_view set) {
  const auto chars = utf8::decode(value);
  return std::any_of(chars.begin(), chars.end(), [&](char32_t c) { return set.find(c) != std::u32string_view::npos; });
}

// ---- Options ----

TEST(GenPasswords, ReadsTheRecordInDeclaredOrder) {
  const PasswordOptions o = read_password_options(
      R"(["random",3,20,false,true,false,true,"%%","ä",false,3,false,1,"cyr_look",true])");
  EXPECT_EQ(o.mode, "random");
  EXPECT_EQ(o.count, 3u);
  EXPECT_EQ(o.length, 20u);
  EXPECT_FALSE(o.lower);
  EXPECT_TRUE(o.upper);
  EXPECT_FALSE(o.digits);
  EXPECT_TRUE(o.symbols);
  EXPECT_EQ(o.symbol_set, "%%");
  EXPECT_EQ(o.extra, "ä");
  EXPECT_FALSE(o.exclude_ambiguous);
  EXPECT_EQ(o.words, 3u);
  EXPECT_FALSE(o.add_symbol);
  EXPECT_EQ(o.digit_count, 1u);
  EXPECT_EQ(o.script, "cyr_look");
  EXPECT_TRUE(o.no_repeat);
}

TEST(GenPasswords, AnyErrorGivesTheDefaults) {
  for (const char* json : {"", "null", "[1]", R"({"count":-1})", R"({"length":1.5})", R"({"mode":null})",
                           R"({"count":3,"count":3})", R"({"lower":1})", R"({} x)"}) {
    const PasswordOptions o = read_password_options(json);
    EXPECT_EQ(o.mode, "readable") << json;
    EXPECT_EQ(o.count, 5u) << json;
    EXPECT_EQ(o.length, 16u) << json;
    EXPECT_EQ(o.words, 2u) << json;
    EXPECT_EQ(o.digit_count, 2u) << json;
    EXPECT_EQ(passwords(json).size(), 5u) << json;
  }
}

TEST(GenPasswords, ModeAndScriptAreComparedExactly) {
  const std::tuple<const char*, bool> cases[] = {
      {R"({"mode":"random"})", true},         {R"({"mode":"Random"})", false},
      {R"({"mode":"random "})", false},       {R"({"script":"no_cyr"})", true},
      {R"({"script":"NO_CYR"})", false},      {R"({"mode":"readable","script":"no_cyr"})", true},
      {R"({"mode":"anything"})", false},      {R"({"mode":"random","script":"cyr_look"})", true},
  };
  for (const auto& [json, random] : cases) {
    const PasswordOptions options = read_password_options(json);
    EXPECT_EQ(PasswordMaker(options).random_generator(), random) << json;
  }
}

// ---- Exact draws ----

TEST(GenPasswords, ReadableDrawsInTheStatedOrder) {
  struct Case {
    const char* json;
    std::initializer_list<std::uint64_t> draws;
    const char* value;
    double entropy;
  };
  const Case cases[] = {
      // Adjective, noun, symbol of 13, two digits.
      {"{}", {at(100, 140), at(26, 130), at(3, 13), at(4, 10), at(2, 10)}, "SilentDust$42",
       pe::adjective_noun + std::log2(13.0) + 2 * pe::one_digit},
      // Pattern draw below 2^63: noun, connector, noun; then symbol; the
      // draw below 2^63 for a year, and the year.
      {R"({"words":3,"digit_count":4})",
       {low_half, at(116, 130), at(0, 7), at(113, 130), at(3, 13), low_half, at(49, 86)},
       "QuarterOfWood$1999",
       pe::noun_connector_noun + 1.0 + std::log2(13.0) + pe::one_year},
      // Pattern draw of 2^63: adjective, adjective, noun, the fourth word; no
      // symbol; digit_count 7 draws four digits after a draw of 2^63.
      {R"({"words":4,"add_symbol":false,"digit_count":7})",
       {high_half, at(16, 140), at(60, 140), at(92, 130), at(35, 130), high_half, at(1, 10), at(2, 10), at(3, 10), at(4, 10)},
       "ColdKindSpaceFox1234",
       pe::adjective_adjective_noun + pe::one_noun + 1.0 + 4 * pe::one_digit},
      // Look-alike words joined by "-", a symbol from a one-character set
      // (log2 1 = 0), and four digits for digit_count 9 (no year here).
      {R"({"script":"cyr_look","words":3,"symbol_set":"#","digit_count":9})",
       {at(4, 137), at(73, 137), at(122, 137), at(0, 1), at(7, 10), at(7, 10), at(0, 10), at(1, 10)},
       "KOT-MOXA-TEATP#7701",
       3 * pe::one_lookalike_word + pe::one_digit + pe::one_digit + pe::one_digit + pe::one_digit},
      // One noun for words 0; no digits.
      {R"({"words":0,"add_symbol":false,"digit_count":0})", {at(101, 130)}, "Tiger", pe::one_noun},
  };
  for (const auto& c : cases) {
    ScriptedRandom rng(c.draws);
    PasswordOptions options = read_password_options(c.json);
    options.count = 1;
    const auto items = make_passwords(options, rng);
    ASSERT_EQ(items.size(), 1u) << c.json;
    EXPECT_EQ(items[0].value, c.value) << c.json;
    EXPECT_EQ(items[0].entropy, c.entropy) << c.json;
    EXPECT_EQ(rng.left(), 0u) << c.json;
  }
}

TEST(GenPasswords, RandomDrawsInTheStatedOrder) {
  // Guaranteed z (of 24 small letters) and 9 (of 8 digits); fill from the
  // pool "23456789abcdefghijkmnpqrstuvwxyz": 2 a z c; then Fisher-Yates from
  // the end with j = 0, 4, 1, 2, 0.
  {
    ScriptedRandom rng{at(23, 24), at(7, 8), at(0, 32), at(8, 32), at(31, 32), at(10, 32),
                       at(0, 6), at(4, 5), at(1, 4), at(2, 3), at(0, 2)};
    const auto items = make_passwords(
        read_password_options(R"({"mode":"random","count":1,"length":6,"upper":false,"symbols":false})"), rng);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].value, "ac29zz");
    EXPECT_EQ(items[0].entropy, 30.0);
    EXPECT_EQ(rng.left(), 0u);
  }
  // Four groups and length 4: one of each, no fill, three swaps.
  {
    ScriptedRandom rng{at(0, 24), at(0, 24), at(0, 8), at(0, 13), at(0, 4), at(1, 3), at(1, 2)};
    const auto items = make_passwords(read_password_options(R"({"mode":"random","count":1,"length":4})"), rng);
    EXPECT_EQ(items[0].value, "!2Aa");
    EXPECT_EQ(items[0].entropy, 4 * std::log2(69.0));
    EXPECT_EQ(rng.left(), 0u);
  }
}

// ---- Entropy and the answer ----

TEST(GenPasswords, WorkedEntropies) {
  EXPECT_NEAR(pe::adjective_noun + std::log2(13.0) + 2 * pe::one_digit, 24.496, 0.0005);
  EXPECT_NEAR(pe::noun_connector_noun + 1.0 + std::log2(13.0) + pe::one_year, 27.979, 0.0005);
  // Every readable default password carries the same exact sum.
  for (const auto& item : passwords("{}", 10)) EXPECT_EQ(item.entropy, pe::adjective_noun + std::log2(13.0) + 2 * pe::one_digit);
  // Random defaults: 69 characters in the pool, 16 × log2(69).
  const PasswordOptions random = read_password_options(R"({"mode":"random"})");
  EXPECT_EQ(PasswordMaker(random).pool().size(), 69u);
  for (const auto& item : passwords(R"({"mode":"random"})", 10)) {
    EXPECT_EQ(item.entropy, std::log2(69.0) * 16);
    EXPECT_NEAR(item.entropy, 97.74, 0.005);
  }
}

TEST(GenPasswords, AnswerIsCompactJsonWithShortestFloats) {
  // A one-character pool makes the answer certain: "x" five times, 0 bits.
  EXPECT_EQ(gen_passwords(R"({"mode":"random","count":2,"length":5,"lower":false,"upper":false,"digits":false,)"
                          R"("symbols":false,"extra":"x"})"),
            R"([{"value":"xxxxx","entropy":0.0},{"value":"xxxxx","entropy":0.0}])");
  // Quotation marks and reverse solidus in a value are escaped.
  EXPECT_EQ(gen_passwords(R"({"mode":"random","count":1,"length":1,"lower":false,"upper":false,"digits":false,)"
                          R"("symbols":false,"extra":"\""})"),
            R"([{"value":"\"","entropy":0.0}])");
  // Five default items, each entropy in its shortest form.
  const std::string answer = gen_passwords("{}");
  const std::string item = R"(\{"value":"[A-Za-z]+[!@#$%^&*\-_=+?]\d\d","entropy":)" +
                           std::regex_replace(format_number(pe::adjective_noun + std::log2(13.0) + 2 * pe::one_digit), std::regex(R"(\.)"), R"(\.)") +
                           R"(\})";
  EXPECT_TRUE(std::regex_match(answer, std::regex(R"(\[)" + item + "(," + item + R"(){4}\])"))) << answer;
}

// ---- Edge cases ----

TEST(GenPasswords, CountAndLengthClamps) {
  const std::tuple<const char*, std::size_t, std::size_t> cases[] = {
      {R"({"count":0})", 1, 0},
      {R"({"count":1000})", 100, 0},
      {R"({"mode":"random","length":0})", 5, 1},
      {R"({"mode":"random","length":1000})", 5, 256},
      {R"({"mode":"random","length":256,"count":100})", 100, 256},
  };
  for (const auto& [json, count, length] : cases) {
    const auto items = passwords(json);
    ASSERT_EQ(items.size(), count) << json;
    if (length == 0) continue;
    for (const auto& item : items) EXPECT_EQ(utf8::length(item.value), length) << json;
  }
}

TEST(GenPasswords, ReadableShapes) {
  const std::set<std::string_view> nouns(english_nouns.begin(), english_nouns.end());
  const std::set<std::string_view> lookalikes(lookalike_words.begin(), lookalike_words.end());

  // words 0 is one noun.
  for (const auto& item : passwords(R"({"words":0,"add_symbol":false,"digit_count":0})", 20)) {
    EXPECT_TRUE(nouns.count(item.value)) << item.value;
    EXPECT_EQ(item.entropy, pe::one_noun);
  }
  // words 9 behaves as 4: four capitalised words in either pattern.
  const std::regex four(R"(([A-Z][a-z]+){4})");
  int connector = 0;
  for (const auto& item : passwords(R"({"words":9,"add_symbol":false,"digit_count":0,"count":100})")) {
    EXPECT_TRUE(std::regex_match(item.value, four)) << item.value;
    if (item.entropy == pe::noun_connector_noun + pe::one_noun + 1.0) {
      ++connector;
    } else {
      EXPECT_EQ(item.entropy, pe::adjective_adjective_noun + pe::one_noun + 1.0) << item.value;
    }
  }
  EXPECT_GT(connector, 20);
  EXPECT_LT(connector, 80);

  // cyr_look, three words, no symbol, no digits.
  for (const auto& item : passwords(R"({"script":"cyr_look","words":3,"add_symbol":false,"digit_count":0})", 20)) {
    const auto first = item.value.find('-'), second = item.value.find('-', first + 1);
    ASSERT_NE(second, std::string::npos) << item.value;
    EXPECT_TRUE(lookalikes.count(item.value.substr(0, first))) << item.value;
    EXPECT_TRUE(lookalikes.count(item.value.substr(first + 1, second - first - 1))) << item.value;
    EXPECT_TRUE(lookalikes.count(item.value.substr(second + 1))) << item.value;
    EXPECT_EQ(item.entropy, 3 * pe::one_lookalike_word);
  }
}

TEST(GenPasswords, DigitCountOfFourOrMore) {
  // Word variant: about half end in a year from 1950 to 2035, the others in
  // four digits; the entropy tells which.
  int years = 0;
  const std::regex tail(R"([A-Za-z]+(\d{4}))");
  for (const auto& item : passwords(R"({"add_symbol":false,"digit_count":7,"count":100})", 2)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(item.value, m, tail)) << item.value;
    if (item.entropy == pe::adjective_noun + pe::one_year) {
      ++years;
      const int year = std::stoi(m[1]);
      EXPECT_TRUE(year >= 1950 && year <= 2035) << item.value;
    } else {
      EXPECT_EQ(item.entropy, pe::adjective_noun + 4 * pe::one_digit) << item.value;
    }
  }
  EXPECT_GT(years, 60);
  EXPECT_LT(years, 140);
  // Look-alike variant: always four digits.
  const double four_digits = 2 * pe::one_lookalike_word + std::log2(13.0) + pe::one_digit + pe::one_digit + pe::one_digit + pe::one_digit;
  for (const auto& item : passwords(R"({"script":"cyr_look","digit_count":7,"count":50})")) {
    EXPECT_TRUE(std::regex_match(item.value, std::regex(R"([A-Z]+-[A-Z]+[!@#$%^&*\-_=+?]\d{4})"))) << item.value;
    EXPECT_EQ(item.entropy, four_digits);
  }
}

TEST(GenPasswords, SymbolSet) {
  const std::tuple<const char*, std::u32string> cases[] = {
      {R"({"symbol_set":""})", U"!@#$%^&*-_=+?"},
      {R"({"symbol_set":"   \t"})", U"!@#$%^&*-_=+?"},
      {R"({"symbol_set":" !"})", U" !"},
      {R"({"symbol_set":"!!?"})", U"!!?"},
  };
  for (const auto& [json, symbols] : cases) EXPECT_EQ(PasswordMaker(read_password_options(json)).symbols(), symbols) << json;

  // A blank with "!" makes the blank a symbol: one bit, both drawn.
  std::set<char> seen;
  for (const auto& item : passwords(R"({"symbol_set":" !","digit_count":0,"count":100})")) {
    seen.insert(item.value.back());
    EXPECT_EQ(item.entropy, pe::adjective_noun + 1.0);
  }
  EXPECT_EQ(seen, (std::set<char>{' ', '!'}));
  // A repeated symbol is twice as likely: "!!?" gives log2(3).
  EXPECT_EQ(passwords(R"({"symbol_set":"!!?","digit_count":0,"count":1})")[0].entropy, pe::adjective_noun + std::log2(3.0));
}

TEST(GenPasswords, RandomPools) {
  const std::tuple<const char*, std::u32string> cases[] = {
      // Defaults: a–z without l o, A–Z without I O, 2–9, the 13 symbols.
      {R"({"mode":"random"})", U"!#$%&*+-23456789=?@ABCDEFGHJKLMNPQRSTUVWXYZ^_abcdefghijkmnpqrstuvwxyz"},
      // All four groups off: the small letters, filtered as usual.
      {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbols":false})", U"abcdefghijkmnpqrstuvwxyz"},
      // ä, a blank, ö: the blank is dropped; extra keeps ambiguous characters.
      {R"({"mode":"random","upper":false,"digits":false,"symbols":false,"extra":"ä ö0l"})", U"0abcdefghijklmnpqrstuvwxyzäö"},
      // Small letters under cyr_look with exclude_ambiguous: a c e i p x.
      {R"({"mode":"random","upper":false,"digits":false,"symbols":false,"script":"cyr_look"})", U"aceipx"},
      // The script filter also applies to the symbols of the symbol set, and
      // exclude_ambiguous to the symbols too.
      {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbol_set":"ab|c","script":"cyr_look"})", U"ac"},
      {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbol_set":"ab|c","exclude_ambiguous":false})", U"abc|"},
      // readable + no_cyr: the random generator without look-alike letters.
      {R"({"script":"no_cyr","upper":false,"digits":false,"symbols":false})", U"bdfghjkmnqrstuvwz"},
      // All groups off under cyr_look: the fallback group is never empty.
      {R"({"mode":"random","lower":false,"upper":false,"digits":false,"symbols":false,"script":"cyr_look"})", U"aceipx"},
      // A symbol set of look-alike letters only, all filtered away: the group
      // is empty and removed.
      {R"({"mode":"random","lower":false,"upper":false,"digits":true,"symbol_set":"lo","script":"cyr_look"})", U"23456789"},
  };
  for (const auto& [json, pool] : cases) {
    const PasswordMaker maker(read_password_options(json));
    EXPECT_EQ(maker.pool(), pool) << json;
    for (const auto& item : passwords(json)) {
      EXPECT_TRUE(only_from(item.value, pool)) << json << " " << item.value;
      EXPECT_EQ(item.entropy, std::log2(static_cast<double>(pool.size())) * 16) << json;
    }
  }
}

TEST(GenPasswords, ExtraCharactersAreGuaranteed) {
  for (const auto& item : passwords(R"({"mode":"random","length":5,"extra":"ä ö","count":100})")) {
    EXPECT_TRUE(any_of(item.value, U"äö")) << item.value;
    EXPECT_FALSE(any_of(item.value, U" ")) << item.value;
  }
}

TEST(GenPasswords, NoRepeatGivesUpAfter200MoreAttempts) {
  // One character, length 5: every value repeats; 201 values of 1 + 4 + 4
  // draws each (all zero, so none is rejected), and the last stands.
  struct Zeros final : RandomSource {
    std::uint32_t next_u32() override { return 0; }
    std::uint64_t next_u64() override { return 0; }
  } zeros;
  CountingRandom rng(zeros);
  const auto items = make_passwords(read_password_options(R"({"mode":"random","count":1,"length":5,"lower":false,)"
                                                          R"("upper":false,"digits":false,"symbols":false,"extra":"x","no_repeat":true})"),
                                    rng);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].value, "xxxxx");
  EXPECT_EQ(items[0].entropy, 0.0);
  EXPECT_EQ(rng.u32_draws(), 201u * 9u);

  // A readable value that repeats is drawn again: ColdDust (d d) then
  // SilentDust.
  ScriptedRandom scripted{at(16, 140), at(26, 130), at(100, 140), at(26, 130)};
  const auto again = make_passwords(
      read_password_options(R"({"count":1,"add_symbol":false,"digit_count":0,"no_repeat":true})"), scripted);
  EXPECT_EQ(again[0].value, "SilentDust");
  EXPECT_EQ(scripted.left(), 0u);

  // With room to choose, no answer repeats.
  for (const char* json : {R"({"no_repeat":true,"count":100})", R"({"mode":"random","no_repeat":true,"count":100})"})
    for (const auto& item : passwords(json)) EXPECT_FALSE(has_repeat(item.value)) << json << " " << item.value;
}

// ---- Distribution ----

TEST(GenPasswords, EveryPoolCharacterAppears) {
  for (const char* json : {R"({"mode":"random","count":100})", R"({"mode":"random","count":100,"extra":"äöü","script":"no_cyr"})"}) {
    const PasswordMaker maker(read_password_options(json));
    std::set<char32_t> seen;
    for (const auto& item : passwords(json, 5))
      for (char32_t c : utf8::decode(item.value)) seen.insert(c);
    EXPECT_EQ(seen, std::set<char32_t>(maker.pool().begin(), maker.pool().end())) << json;
  }
}

TEST(GenPasswords, GuaranteedGroupsArePresentWhenTheLengthAllows) {
  const std::u32string lower = U"abcdefghijkmnpqrstuvwxyz", upper = U"ABCDEFGHJKLMNPQRSTUVWXYZ", digits = U"23456789",
                       symbols = U"!@#$%^&*-_=+?";
  for (const auto& item : passwords(R"({"mode":"random","length":4,"count":100})", 5)) {
    EXPECT_TRUE(any_of(item.value, lower) && any_of(item.value, upper) && any_of(item.value, digits) && any_of(item.value, symbols))
        << item.value;
  }
  // Length 2 with four groups guarantees the first two only.
  for (const auto& item : passwords(R"({"mode":"random","length":2,"count":100})", 5))
    EXPECT_TRUE(any_of(item.value, lower) && any_of(item.value, upper)) << item.value;
  // Shuffled: the guaranteed small letter is not always first.
  std::set<std::size_t> positions;
  for (const auto& item : passwords(R"({"mode":"random","length":4,"count":100})"))
    positions.insert(std::find_if(item.value.begin(), item.value.end(), [](char c) { return c >= 'a' && c <= 'z'; }) - item.value.begin());
  EXPECT_EQ(positions.size(), 4u);
}

}  // namespace
}  // namespace qim

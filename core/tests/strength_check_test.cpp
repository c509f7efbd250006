// check_password: the report around the estimator (classes, naive estimate,
// the 100-character cut, brute-force correction, run passes, score, crack
// scenarios, found patterns, user words).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "json.h"
#include "strength/check.h"
#include "utf8.h"

namespace qim {
namespace {

constexpr std::int32_t year = 2026;
constexpr double log2_of_10 = 3.321928094887362;

StrengthReport rate(std::string_view password, std::string_view words = "[]") {
  return rate_password(password, words, year);
}

std::string tokens(const StrengthReport& r) {
  std::string all;
  for (const FoundPattern& f : r.found) all += f.token;
  return all;
}

// A fixed pseudo-random text over `pool` (a xorshift stream).
std::string random_text(std::string_view pool, std::size_t length, std::uint32_t seed) {
  std::string out;
  for (std::size_t k = 0; k < length; ++k) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    out.push_back(pool[seed % pool.size()]);
  }
  return out;
}

const std::string printable = [] {
  std::string s;
  for (char c = 0x21; c < 0x7F; ++c) s.push_back(c);
  return s;
}();

TEST(CheckPassword, EmptyPasswordGivesTheEmptyReport) {
  EXPECT_EQ(check_password("", "[]"),
            R"({"score":0,"length":0,"guesses_log10":0.0,"bits":0.0,"naive_bits":0.0,"lower":false,"upper":false,)"
            R"("digits":false,"symbols":false,"other":false,"scenarios":[)"
            R"({"key":"online_throttled","rate":0.027777777777777776,"seconds":0.0},)"
            R"({"key":"online","rate":10.0,"seconds":0.0},{"key":"offline_slow","rate":10000.0,"seconds":0.0},)"
            R"({"key":"offline_fast","rate":10000000000.0,"seconds":0.0},)"
            R"({"key":"gpu_farm","rate":1000000000000.0,"seconds":0.0}],"warning":null,"suggestions":[],"found":[]})");
}

TEST(CheckPassword, ClassesAndTheNaiveEstimate) {
  struct Row {
    std::string_view password;
    bool lower, upper, digits, symbols, other;
    double pool;
  };
  const Row rows[] = {
      {" ", false, false, false, true, false, 33},
      {"абвгде", true, false, false, false, false, 26 + 66},  // Cyrillic: its case class and the 66
      {"ЖУК", false, true, false, false, false, 26 + 66},
      {"a€", true, false, false, false, true, 26 + 66},
      {"²", false, false, false, false, true, 66},
      {"Aa1!", true, true, true, true, false, 95},
      {"~`{", false, false, false, true, false, 33},
      {"\t", false, false, false, false, false, 1},  // a control character has no pool: log2(max(0, 1))
  };
  for (const Row& r : rows) {
    const StrengthReport rep = rate(r.password);
    EXPECT_EQ(rep.lower, r.lower) << r.password;
    EXPECT_EQ(rep.upper, r.upper) << r.password;
    EXPECT_EQ(rep.digits, r.digits) << r.password;
    EXPECT_EQ(rep.symbols, r.symbols) << r.password;
    EXPECT_EQ(rep.other, r.other) << r.password;
    const auto length = static_cast<double>(utf8::length(r.password));
    EXPECT_EQ(rep.length, length) << r.password;
    EXPECT_DOUBLE_EQ(rep.naive_bits, std::log2(r.pool) * length) << r.password;
    // The naive estimate caps the answer.
    EXPECT_LE(rep.guesses_log10, rep.naive_bits / log2_of_10 + 1e-12) << r.password;
  }
  EXPECT_NEAR(rate(" ").naive_bits, 5.044, 0.001);
}

TEST(CheckPassword, RunPassesClassifyCharacters) {
  struct Row {
    char32_t c;
    int a, b;
  };
  const Row rows[] = {
      {U'a', 1, 1}, {U'Z', 1, 1}, {U'7', 1, 2}, {U'ж', 1, 1}, {U'²', 1, 0},  // numeric: alphanumeric, not a digit
      {U'٣', 1, 0},                                                          // Arabic-Indic three, likewise
      {U'€', 0, 0}, {U'!', 0, 0}, {U' ', 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(run_class_a(r.c), r.a) << static_cast<std::uint32_t>(r.c);
    EXPECT_EQ(run_class_b(r.c), r.b) << static_cast<std::uint32_t>(r.c);
  }
}

TEST(CheckPassword, EqualSymbolRunsAddOnlyLog2) {
  // Runs kiwi, !!, mango, !!: the second "!!" adds log10 2, the first 2 × log10 33.
  const StrengthReport r = rate("kiwi!!mango!!");
  const double expected = rate("kiwi").guesses_log10 + 2 * 1.5185139398778875 + rate("mango").guesses_log10 +
                          0.3010299956639812;
  EXPECT_NEAR(r.guesses_log10, expected, 1e-9);
  ASSERT_EQ(r.found.size(), 4u);
  EXPECT_EQ(r.found[1].token, "!!");
  EXPECT_EQ(r.found[1].kind, "brute");
  EXPECT_EQ(r.found[3].token, "!!");
  EXPECT_EQ(r.found[0].kind, "password");
}

TEST(CheckPassword, OnlyTheFirstHundredCharactersAreEstimated) {
  const std::string head = "correcthorsebatterystaple" + std::string("tr0ub4dor") + "sunshinedragonmonkeypassword" +
                           "lemonadeicecreamsundaeholidays" + "zzzzzzzz";
  ASSERT_EQ(head.size(), 100u);
  const std::string tail = random_text("abcdefghijklmnopqrstuvwxyz", 50, 7);
  const StrengthReport hundred = rate(head);
  const StrengthReport whole = rate(head + tail);
  EXPECT_EQ(whole.length, 150u);
  EXPECT_EQ(tokens(whole), head);
  ASSERT_LT(hundred.guesses_log10, hundred.naive_bits / log2_of_10);
  EXPECT_NEAR(whole.guesses_log10, hundred.guesses_log10 + 50 * std::log10(36.0), 1e-9);
}

TEST(CheckPassword, UserWords) {
  struct Row {
    std::string_view words;
    std::string_view password;
    bool user;
  };
  const Row rows[] = {
      {R"(["x"])", "x", false},          // one byte: dropped
      {R"(["ж"])", "ж", true},           // one character of two bytes: kept
      {R"(["  Olek \n"])", "olek", true},  // trimmed, lower-cased
      {R"([" o "])", "o", false},
      {R"(["olek"])", "OLEK", true},
  };
  // A word too long to ever match is left out; the words after it still count.
  const std::string long_words = R"([")" + std::string(600, 'a') + R"(", "olek", "aaaa"])";
  const StrengthReport after_long = rate("olek", long_words);
  EXPECT_TRUE(std::any_of(after_long.found.begin(), after_long.found.end(),
                          [](const FoundPattern& f) { return f.kind == "user"; }));
  for (const Row& r : rows) {
    const StrengthReport rep = rate(r.password, r.words);
    const bool user = std::any_of(rep.found.begin(), rep.found.end(), [](const FoundPattern& f) { return f.kind == "user"; });
    EXPECT_EQ(user, r.user) << r.words << " " << r.password;
  }
}

// The password and the words are lower-cased alike, as whole texts (full
// mappings, final sigma); the found token is the password's own text even
// where lower-casing made it longer (İ gives i and a combining dot).
TEST(CheckPassword, UserWordsMeetThePasswordWhateverItsCase) {
  struct Row {
    std::string_view words;
    std::string_view password;
    std::string_view token;  // the user-word pattern's token; empty: none
    bool reversed = false;
    bool l33t = false;
  };
  const Row rows[] = {
      {R"(["İstanbul"])", "İstanbul!1", "İstanbul"},
      {R"(["ΟΔΟΣ"])", "ΟΔΟΣ!1", "ΟΔΟΣ"},          // final sigma on both sides
      {R"(["οδος"])", "ΟΔΟΣ", "ΟΔΟΣ"},
      {R"(["ΟΔΟΣ"])", "οδοσ9", ""},               // a small sigma where a final one stands is another letter
      {R"(["олег"])", "ОЛЕГ2024", "ОЛЕГ"},
      {R"(["Olek"])", "OLEK-77", "OLEK"},
      {R"(["stanbul"])", "İstanbul", "stanbul"},  // after the longer mapping, at the password's positions
      {R"(["\u0307stanbul"])", "İstanbul", ""},  // a word may not take half of a character
      {R"(["İstanbul"])", "lubnatsİ", "lubnatsİ", true},
      {R"(["ΟΔΟΣ"])", "ΣΟΔΟ", "ΣΟΔΟ", true},      // backwards, then lower-cased: the sigma is final
      {R"(["İstanbul"])", "İst4nbul", "İst4nbul", false, true},
  };
  for (const Row& r : rows) {
    const StrengthReport rep = rate(r.password, r.words);
    const auto user = std::find_if(rep.found.begin(), rep.found.end(), [](const FoundPattern& f) { return f.kind == "user"; });
    if (user == rep.found.end()) {
      EXPECT_TRUE(r.token.empty()) << r.password << " " << r.words << ": no user word found";
      continue;
    }
    EXPECT_EQ(user->token, r.token) << r.password;
    EXPECT_EQ(user->reversed, r.reversed) << r.password;
    EXPECT_EQ(user->l33t, r.l33t) << r.password;
    EXPECT_EQ(tokens(rep), r.password);
  }
}

// Capitalisation advice for the longest word, in every script: a capital
// (a character that lower-casing changes) and no other one, or a word that
// is its own upper-casing and that lower-casing changes.
TEST(CheckPassword, CapitalisationAdviceInEveryScript) {
  constexpr std::string_view start = "CapitalizationDoesntHelpVeryMuch";
  constexpr std::string_view all = "AllUppercaseIsAlmostAsEasyToGuessAsAllLowercase";
  struct Row {
    std::string_view password;
    std::string_view words;
    std::string_view advice;  // empty: neither
  };
  const Row rows[] = {
      {"ОЛЕГ", R"(["олег"])", all},     {"Олег", R"(["олег"])", start},   {"олег", R"(["олег"])", ""},
      {"ОЛЕг", R"(["олег"])", ""},      {"ΟΔΟΣ", R"(["οδος"])", all},     {"Οδος", R"(["οδος"])", start},
      {"οδος", R"(["οδος"])", ""},      {"PASSWORD", "[]", all},          {"Password", "[]", start},
      {"password", "[]", ""},           {"PassWord", "[]", ""},           {"P@SSWORD", "[]", all},
      {"ÉCOLE", R"(["école"])", all},   {"École", R"(["école"])", start}, {"éCOLE", R"(["école"])", ""},
      {"STRAẞE", R"(["straße"])", all},
  };
  for (const Row& r : rows) {
    const StrengthReport rep = rate(r.password, r.words);
    ASSERT_FALSE(rep.suggestions.empty()) << r.password;
    const auto has = [&](std::string_view s) {
      return std::find(rep.suggestions.begin(), rep.suggestions.end(), s) != rep.suggestions.end();
    };
    EXPECT_EQ(has(start), r.advice == start) << r.password;
    EXPECT_EQ(has(all), r.advice == all) << r.password;
  }
}

TEST(CheckPassword, MalformedUserWordsCountAsNone) {
  const std::string none = write_report(rate("olek1990", "[]"));
  EXPECT_NE(write_report(rate("olek1990", R"(["olek"])")), none);
  for (const std::string_view words : {"[1]", R"(["olek", 2])", "not json", "null", R"(["olek"] x)",
                                       R"({"w":"olek"})", "", R"(["olek")", R"("olek")"}) {
    EXPECT_EQ(write_report(rate("olek1990", words)), none) << words;
  }
}

TEST(CheckPassword, HugeEstimatesWriteNullSecondsAndScoreFour) {
  const std::string password = random_text(printable, 400, 11);
  const std::string json = check_password(password, "[]");
  const StrengthReport r = rate(password);
  EXPECT_EQ(r.score, 4);
  EXPECT_GT(r.guesses_log10, 309);
  EXPECT_NE(json.find(R"("seconds":null)"), std::string::npos);
  EXPECT_EQ(json.find(R"("seconds":0)"), std::string::npos);
  std::size_t nulls = 0;
  for (std::size_t at = json.find(R"("seconds":null)"); at != std::string::npos; at = json.find(R"("seconds":null)", at + 1)) {
    ++nulls;
  }
  EXPECT_EQ(nulls, 5u);
}

TEST(CheckPassword, BruteForceOnlyPasswordsStillListTheirPatterns) {
  const StrengthReport r = rate("qjxz");
  ASSERT_EQ(r.found.size(), 1u);
  EXPECT_EQ(r.found[0].token, "qjxz");
  EXPECT_EQ(r.found[0].kind, "brute");
  EXPECT_FALSE(r.found[0].l33t);
  EXPECT_FALSE(r.found[0].reversed);
  EXPECT_TRUE(r.warning.empty());
}

TEST(CheckPassword, BruteForceIsPricedByTheTokensOwnPool) {
  // The estimator counts 10 per brute-force character: "password" (rank 2,
  // at least 50 as a part of the text) then "qjxz" costs 2! × 50 × 10^4 +
  // 10^4; the four letters are raised to 26 per character: + 4 × (log10 26 − 1).
  const StrengthReport r = rate("passwordqjxz");
  ASSERT_EQ(r.found.size(), 2u);
  EXPECT_EQ(r.found[1].kind, "brute");
  EXPECT_NEAR(r.guesses_log10, std::log10(1010000.0) + 4 * (std::log10(26.0) - 1), 1e-9);
  // Digits are priced at 10 already; here the letter and digit runs win:
  // "password" (1! × 2 + 1) and "4780" (10^4 + 1) on their own.
  const StrengthReport digits = rate("password4780");
  EXPECT_NEAR(digits.guesses_log10, std::log10(3.0) + std::log10(10001.0), 1e-9);
  // A text estimate above the naive one is capped by it.
  const StrengthReport capped = rate("qjxz");
  EXPECT_DOUBLE_EQ(capped.guesses_log10, capped.naive_bits / log2_of_10);
}

TEST(CheckPassword, ScoreBitsAndScenariosFollowTheEstimate) {
  const double rates[] = {0.027777777777777776, 10.0, 10000.0, 10000000000.0, 1000000000000.0};
  for (const std::string_view password :
       {"password", "kiwi!!mango!!", "correcthorsebatterystaple", "Tr0ub4dor&3", "qjxz", "X9#kq!2Lm@zW",
        "ab12cd34ef56gh78ij90"}) {
    const StrengthReport r = rate(password);
    const double g = r.guesses_log10;
    const int score = g < 6 ? 0 : g < 12 ? 1 : g < 16 ? 2 : g < 20 ? 3 : 4;
    EXPECT_EQ(r.score, score) << password;
    EXPECT_DOUBLE_EQ(r.bits, g * log2_of_10) << password;
    const std::string json = write_report(r);
    for (const double rate : rates) {
      EXPECT_NE(json.find(R"("seconds":)" + format_number(std::pow(10.0, g) / rate)), std::string::npos) << password;
    }
  }
}

TEST(CheckPassword, FeedbackOnlyForWeakPasswords) {
  const StrengthReport weak = rate("password");
  EXPECT_EQ(weak.warning, "ThisIsATop10Password");
  EXPECT_EQ(weak.suggestions, std::vector<std::string_view>{"AddAnotherWordOrTwo"});
  const StrengthReport strong = rate("correcthorsebatterystaple");
  EXPECT_TRUE(strong.warning.empty());
  EXPECT_TRUE(strong.suggestions.empty());
}

TEST(CheckPassword, PatternKindsAndFlags) {
  struct Row {
    std::string_view password;
    std::string_view kinds;  // space-separated, in order
  };
  const Row rows[] = {
      {"password", "password"},  {"jessica", "name"},    {"olek", "user"},     {"qwerty", "password"},
      {"zxcvfr", "keyboard"},    {"aaaaaa", "repeat"},   {"ghijklmn", "sequence"}, {"13.05.1998", "date"},
      {"1990", "year"},          {"qjxz", "brute"},      {"because", "word"},
  };
  for (const Row& r : rows) {
    const StrengthReport rep = rate(r.password, R"(["olek"])");
    std::string kinds;
    for (const FoundPattern& f : rep.found) kinds += (kinds.empty() ? "" : " ") + std::string(f.kind);
    EXPECT_EQ(kinds, r.kinds) << r.password;
  }
  const StrengthReport l33t = rate("p@ssword");
  ASSERT_EQ(l33t.found.size(), 1u);
  EXPECT_TRUE(l33t.found[0].l33t);
  EXPECT_FALSE(l33t.found[0].reversed);
  const StrengthReport back = rate("yeknom");
  ASSERT_EQ(back.found.size(), 1u);
  EXPECT_TRUE(back.found[0].reversed);
}

TEST(CheckPassword, HostileInputsAreCoveredPatternByPattern) {
  const std::vector<std::string> inputs = {
      std::string(100, '1'),
      std::string(250, 'a'),
      [] {
        std::string s;
        while (s.size() < 100) s += "4@8({[<369!1|70$5+%2";
        return s;
      }(),
      random_text(printable, 100, 3),
      random_text("0123456789", 100, 5),
      random_text("ab", 100, 9),
      "line\nbreak\r\nand\ttabs",
      "emoji 😀😀😀 mixed Кириллица and العربية",
      std::string("nul\0inside", 10),
      "\xff\xfe broken utf-8 \xc3",
  };
  for (const std::string& input : inputs) {
    const StrengthReport r = rate(input);
    const std::u32string chars = utf8::decode(input);
    EXPECT_EQ(tokens(r), utf8::encode(std::u32string_view(chars).substr(0, std::min<std::size_t>(chars.size(), 100))));
    EXPECT_GE(r.guesses_log10, 0);
    EXPECT_LE(r.score, 4);
  }
}

}  // namespace
}  // namespace qim

#include "randnick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "lib.h"
#include "tables.h"
#include "test_support.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

using testing::ScriptedRandom;
using List = std::span<const std::string_view>;

// ---- Scripted draws ----

// The 32-bit draw that a uniform draw in [0, n) turns into i.
std::uint64_t at(std::uint32_t i, std::uint32_t n) { return ((std::uint64_t{i} << 32) + n - 1) / n; }

// The draw that picks `word` from `list`.
std::uint64_t word(List list, std::string_view w) {
  const auto found = std::find(list.begin(), list.end(), w);
  EXPECT_NE(found, list.end()) << w << " is not in the list";
  return at(static_cast<std::uint32_t>(found - list.begin()), static_cast<std::uint32_t>(list.size()));
}

std::uint64_t roll(std::uint32_t p) { return at(p, 100); }
std::uint64_t digit(std::uint32_t d) { return at(d, 10); }
std::uint64_t two_digits(std::uint32_t number) { return at(number - 10, 90); }

// 64-bit draws just below and at the thresholds of the three chance draws.
constexpr std::uint64_t caret_yes = 0x1eb851eb851eb7ff, caret_no = 0x1eb851eb851eb800;         // 0.12
constexpr std::uint64_t classic_first = 0xa6666666666667ff, hacker_first = 0xa666666666666800;  // 0.65
constexpr std::uint64_t two_words = (std::uint64_t{1} << 62) - 1, one_word = std::uint64_t{1} << 62;  // 0.25

// One value of a style from exactly the given draws.
std::string nick(NickStyle style, std::initializer_list<std::uint64_t> draws) {
  ScriptedRandom rng(draws);
  std::string value = make_random_nick(style, rng);
  EXPECT_EQ(rng.left(), 0u) << "draws left over after " << value;
  return value;
}

std::string replaced(std::string_view base, std::initializer_list<std::uint64_t> draws) {
  ScriptedRandom rng(draws);
  std::string value = replace_hacker_letters(base, rng);
  EXPECT_EQ(rng.left(), 0u) << "draws left over after " << value;
  return value;
}

// Hands out the same draws over and over, counting them.
class CyclingRandom final : public RandomSource {
 public:
  CyclingRandom(std::initializer_list<std::uint64_t> cycle) : cycle_(cycle) {}
  std::uint32_t next_u32() override { return static_cast<std::uint32_t>(take()); }
  std::uint64_t next_u64() override { return take(); }
  std::size_t used() const { return used_; }

 private:
  std::uint64_t take() { return cycle_[used_++ % cycle_.size()]; }
  std::vector<std::uint64_t> cycle_;
  std::size_t used_ = 0;
};

// A byte stream (the top byte of a 32-bit linear congruential generator) read
// as little-endian draws, exactly as the page's secure source is read. The
// WebAssembly test feeds the module the same bytes and expects the same answers.
class ByteStreamRandom final : public RandomSource {
 public:
  explicit ByteStreamRandom(std::uint32_t seed) : state_(seed) {}
  std::uint32_t next_u32() override {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{byte()} << (8 * i);
    return v;
  }
  std::uint64_t next_u64() override {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{byte()} << (8 * i);
    return v;
  }

 private:
  std::uint8_t byte() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(state_ >> 24);
  }
  std::uint32_t state_;
};

RandNickOptions options(std::string style, std::uint32_t count, std::vector<std::string> exclude = {},
                        bool filter = true) {
  RandNickOptions o;
  o.style = std::move(style);
  o.count = count;
  o.filter = filter;
  o.exclude = std::move(exclude);
  return o;
}

// ---- Value shapes (for answers of the system source) ----

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool is_digit(std::string_view s) { return s.size() == 1 && all_digits(s); }
bool is_two_digits(std::string_view s) { return s.size() == 2 && all_digits(s) && s[0] != '0'; }
bool in_list(List list, std::string_view w) { return std::find(list.begin(), list.end(), w) != list.end(); }
bool second_ok(List list, std::string_view first, std::string_view w, std::size_t limit) {
  return w != first && w.size() <= limit && in_list(list, w);
}

// A classic-list word alone, with a digit, a digit and a second word, a second
// word and a digit, or a number from 10 to 99.
bool classic_shape(std::string_view value) {
  const List list = classic_list();
  for (std::string_view w : list) {
    if (!value.starts_with(w)) continue;
    const std::string_view rest = value.substr(w.size());
    if (rest.empty() || is_digit(rest) || is_two_digits(rest)) return true;
    if (!rest.empty() && is_digit(rest.substr(0, 1)) && second_ok(list, w, rest.substr(1), 8)) return true;
    if (rest.size() > 1 && is_digit(rest.substr(rest.size() - 1)) &&
        second_ok(list, w, rest.substr(0, rest.size() - 1), 7))
      return true;
  }
  return false;
}

// A meme word alone, with a digit, a number from 10 to 99, a second word, or a
// digit and a second word; then perhaps "^".
bool meme_shape(std::string_view value) {
  if (value.ends_with('^')) value.remove_suffix(1);
  const List list = meme_list();
  for (std::string_view w : list) {
    if (!value.starts_with(w)) continue;
    const std::string_view rest = value.substr(w.size());
    if (rest.empty() || is_digit(rest) || is_two_digits(rest) || second_ok(list, w, rest, 7)) return true;
    if (!rest.empty() && is_digit(rest.substr(0, 1)) && second_ok(list, w, rest.substr(1), 7)) return true;
  }
  return false;
}

// ---- Options ----

TEST(RandNickOptions, ReadsFieldsAndFallsBackToDefaultsOnAnyError) {
  const RandNickOptions full = read_rand_nick_options(R"({"style":"meme","count":7,"filter":false,"exclude":["A","b"]})");
  EXPECT_EQ(full.style, "meme");
  EXPECT_EQ(full.count, 7u);
  EXPECT_FALSE(full.filter);
  EXPECT_EQ(full.exclude, (std::vector<std::string>{"A", "b"}));

  const RandNickOptions array = read_rand_nick_options(R"(["hacker",5])");
  EXPECT_EQ(array.style, "hacker");
  EXPECT_EQ(array.count, 5u);
  EXPECT_TRUE(array.filter);

  for (std::string_view bad : {"", "null", R"({"style":null})", R"({"count":3.0})", R"({"exclude":[1]})",
                               R"({"count":3,"count":4})", R"(["meme",1,true,[],5])", R"({"style":"meme"} x)"}) {
    const RandNickOptions o = read_rand_nick_options(bad);
    EXPECT_EQ(o.style, "classic") << bad;
    EXPECT_EQ(o.count, 24u) << bad;
    EXPECT_TRUE(o.filter) << bad;
    EXPECT_TRUE(o.exclude.empty()) << bad;
  }
}

TEST(RandNickOptions, OnlyExactStyleNamesSelectMemeOrHacker) {
  EXPECT_EQ(parse_nick_style("meme"), NickStyle::meme);
  EXPECT_EQ(parse_nick_style("hacker"), NickStyle::hacker);
  for (std::string_view other : {"classic", "Meme", "HACKER", "memes", " meme", "", "hacker\n"})
    EXPECT_EQ(parse_nick_style(other), NickStyle::classic) << other;
}

TEST(RandNickOptions, StyleInOtherLetterCaseMakesClassicNicknames) {
  const auto run = [](std::string style) {
    SeededRandom rng;
    return make_random_nicks(options(std::move(style), 30), rng);
  };
  const std::vector<std::string> classic = run("classic");
  EXPECT_EQ(run("Meme"), classic);
  EXPECT_EQ(run("HACKER"), classic);
  EXPECT_EQ(run("anything"), classic);
  EXPECT_NE(run("meme"), classic);
  for (const std::string& v : classic) EXPECT_TRUE(classic_shape(v)) << v;
}

// ---- Word lists ----

TEST(RandNickLists, ClassicListIsSortedWithoutRepeatsAndHoldsTheNouns) {
  const List list = classic_list();
  ASSERT_EQ(list.size(), 304u);
  EXPECT_TRUE(std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) == list.end())
      << "not strictly ascending";
  for (std::string_view w : list) EXPECT_LE(w.size(), 9u) << w;
  for (std::string_view noun : english_nouns) EXPECT_TRUE(in_list(list, noun)) << noun;
  for (std::string_view w : {"Alpha", "Berserker", "Typhoon", "Zenith", "Bat"}) EXPECT_TRUE(in_list(list, w)) << w;
  EXPECT_EQ(list.front(), "Ace");
  EXPECT_EQ(list.back(), "Zenith");
}

TEST(RandNickLists, MemeAndHackerListsKeepTheirOrderWithoutRepeats) {
  ASSERT_EQ(meme_list().size(), 203u);
  ASSERT_EQ(hacker_list().size(), 228u);
  EXPECT_EQ(meme_list().front(), "Doge");
  EXPECT_EQ(meme_list().back(), "WallE");
  EXPECT_EQ(hacker_list().front(), "ZeroCool");
  EXPECT_EQ(hacker_list().back(), "Glitcher");
  for (List list : {meme_list(), hacker_list()}) {
    const std::set<std::string_view> distinct(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), list.size());
  }
  const std::vector<std::string_view> numbers(hacker_numbers().begin(), hacker_numbers().end());
  EXPECT_EQ(numbers, (std::vector<std::string_view>{"1337", "404", "007", "101", "777", "666", "88", "99", "2077",
                                                    "8080", "313", "0"}));
}

// ---- Styles, draw by draw ----

TEST(RandNickClassic, EachPercentageBandGivesItsShape) {
  const List c = classic_list();
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Alpha"), roll(0)}), "Alpha");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Alpha"), roll(14)}), "Alpha");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Alpha"), roll(15), digit(7)}), "Alpha7");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Alpha"), roll(44), digit(0)}), "Alpha0");
  // Digit first, then a second word of at most 8 characters other than the first.
  EXPECT_EQ(nick(NickStyle::classic,
                 {word(c, "Alpha"), roll(45), digit(3), word(c, "Alpha"), word(c, "Berserker"), word(c, "Behemoth")}),
            "Alpha3Behemoth");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Bat"), roll(84), digit(9), word(c, "Wolf")}), "Bat9Wolf");
  // Second word of at most 7 characters first, then the digit.
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Alpha"), roll(85), word(c, "Behemoth"), word(c, "Volcano"), digit(5)}),
            "AlphaVolcano5");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Wolf"), roll(94), word(c, "Wolf"), word(c, "Typhoon"), digit(1)}),
            "WolfTyphoon1");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Alpha"), roll(95), two_digits(10)}), "Alpha10");
  EXPECT_EQ(nick(NickStyle::classic, {word(c, "Zenith"), roll(99), two_digits(99)}), "Zenith99");
}

TEST(RandNickMeme, EachPercentageBandGivesItsShapeAndCaretFollowsTheChance) {
  const List m = meme_list();
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(0), caret_no}), "Doge");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(14), caret_yes}), "Doge^");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(15), digit(7), caret_yes}), "Doge7^");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(59), digit(0), caret_no}), "Doge0");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(60), two_digits(42), caret_yes}), "Doge42^");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Pepe"), roll(74), two_digits(10), caret_no}), "Pepe10");
  // A second word other than the first, of at most 7 characters.
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(75), word(m, "Doge"), word(m, "Millennial"), word(m, "Pepe"),
                                   caret_no}),
            "DogePepe");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Pepe"), roll(89), word(m, "Sus"), caret_yes}), "PepeSus^");
  // The digit is drawn before the second word.
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(90), digit(1), word(m, "Pepe"), caret_no}), "Doge1Pepe");
  EXPECT_EQ(nick(NickStyle::meme, {word(m, "Doge"), roll(99), digit(2), word(m, "Millennial"), word(m, "GG"),
                                   caret_yes}),
            "Doge2GG^");
}

TEST(RandNickHacker, FirstWordBaseAndSuffixFollowTheirDraws) {
  const List c = classic_list(), h = hacker_list();
  // Classic first word, one word, a hacker number; the only replacement falls on K.
  EXPECT_EQ(nick(NickStyle::hacker, {classic_first, word(c, "Knight"), one_word, roll(45), at(0, 12), at(0, 2), at(0, 9)}),
            "|<night1337");
  // Hacker first word, a classic second word of at most 6 characters, a digit.
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "PhantomPhreak"), two_words, word(c, "Volcano"),
                                     word(c, "Bear"), roll(70), digit(5), at(0, 4), at(0, 48)}),
            "Ph4ntomPhreakBear5");
  // Two-digit suffix at 0 and 44, a hacker number from 45 to 69, a digit up to 89, nothing from 90.
  // Lion: one replacement, i weighs 4 and o 8; the suffix is never replaced (007 stays).
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "Lion"), one_word, roll(0), two_digits(10), at(0, 1), at(0, 12)}),
            "L1on10");
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "Lion"), one_word, roll(44), two_digits(99), at(0, 1), at(4, 12)}),
            "Li0n99");
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "Lion"), one_word, roll(69), at(2, 12), at(0, 1), at(11, 12)}),
            "Li0n007");
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "Lion"), one_word, roll(89), digit(3), at(0, 1), at(3, 12)}),
            "L1on3");
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "Lion"), one_word, roll(90), at(0, 1), at(0, 12)}), "L1on");
  EXPECT_EQ(nick(NickStyle::hacker, {hacker_first, word(h, "Lion"), one_word, roll(99), at(0, 1), at(0, 12)}), "L1on");
}

TEST(RandNickHacker, ReplacementIsWeightedWithTheFirstPositionWeighingOne) {
  // Ace: three characters allow one replacement; A (first) weighs 1, e weighs 7.
  EXPECT_EQ(replaced("Ace", {at(0, 1), at(0, 8)}), "4ce");
  EXPECT_EQ(replaced("Ace", {at(0, 1), at(1, 8)}), "Ac3");
  EXPECT_EQ(replaced("Ace", {at(0, 1), at(7, 8)}), "Ac3");
  // Two characters: one replacement; k becomes two characters.
  EXPECT_EQ(replaced("Ok", {at(0, 1), at(1, 7)}), "O|<");
  // Knight: up to 2; K 1, i 4, g 1, t 3. 5 falls on g; then of K, i, t (8), 7 falls on t.
  EXPECT_EQ(replaced("Knight", {at(1, 2), at(5, 9), at(7, 8)}), "Kni9h7");
  // BufferOverflow (14 characters): up to 4; B 1, e 7, O 8, e 7, o 8, chosen without repetition.
  EXPECT_EQ(replaced("BufferOverflow", {at(3, 4), at(0, 31), at(0, 30), at(22, 23), at(14, 15)}), "8uff3rOv3rfl0w");
  // No eligible letter: the count is still drawn, nothing changes.
  EXPECT_EQ(replaced("Lynx", {at(0, 1)}), "Lynx");
  // The drawn count is cut to the eligible letters: Hex has one (e).
  EXPECT_EQ(replaced("Hex", {at(0, 1), at(0, 7)}), "H3x");
  EXPECT_EQ(replaced("Lynxlynxlynxh", {at(3, 4)}), "Lynxlynxlynxh");
}

// Matches `base`, some of its hacker letters replaced, in `value` from `from`;
// answers the end of the match (or npos) and counts the replacements in `made`.
std::size_t match_replaced(std::string_view base, std::string_view value, std::size_t from, int& made) {
  constexpr std::string_view letters = "abegikostz", texts[] = {"4", "8", "3", "9", "1", "|<", "0", "$", "7", "2"};
  std::size_t j = from;
  for (char c : base) {
    if (j < value.size() && value[j] == c) {
      ++j;
      continue;
    }
    const std::size_t at = letters.find(static_cast<char>(c | 0x20));
    if (at == std::string_view::npos || !value.substr(j).starts_with(texts[at])) return std::string_view::npos;
    j += texts[at].size();
    ++made;
  }
  return j;
}

int eligible_letters(std::string_view base) {
  return static_cast<int>(std::count_if(base.begin(), base.end(), [](char c) {
    return std::string_view("abegikostz").find(static_cast<char>(c | 0x20)) != std::string_view::npos;
  }));
}

int replacement_bound(std::string_view base) {
  return base.size() < 3 ? 1 : std::min<int>(4, static_cast<int>(base.size() / 3));
}

bool replacements_in_bounds(std::string_view base, int made) {
  const int eligible = eligible_letters(base);
  return made >= std::min(1, eligible) && made <= std::min(replacement_bound(base), eligible);
}

// A classic-list or hacker-list word, perhaps with a second classic word of at
// most 6 characters, with 1 to its bound of letters replaced; then nothing, a
// digit, a number from 10 to 99 or a hacker number.
bool hacker_shape(std::string_view value) {
  const auto suffix_ok = [&](std::size_t end) {
    const std::string_view suffix = value.substr(end);
    return suffix.empty() || is_digit(suffix) || is_two_digits(suffix) || in_list(hacker_numbers(), suffix);
  };
  for (List list : {classic_list(), hacker_list()}) {
    for (std::string_view first : list) {
      int made = 0;
      const std::size_t end = match_replaced(first, value, 0, made);
      if (end == std::string_view::npos) continue;
      if (suffix_ok(end) && replacements_in_bounds(first, made)) return true;
      for (std::string_view second : classic_list()) {
        if (second == first || second.size() > 6) continue;
        int both = made;
        const std::size_t end2 = match_replaced(second, value, end, both);
        if (end2 != std::string_view::npos && suffix_ok(end2) &&
            replacements_in_bounds(std::string(first) + std::string(second), both))
          return true;
      }
    }
  }
  return false;
}

TEST(RandNickHacker, ReplacementCountStaysWithinItsBound) {
  SeededRandom rng;
  int most_short = 0, most_long = 0;
  for (List list : {classic_list(), hacker_list()}) {
    for (std::string_view base : list) {
      for (int i = 0; i < 20; ++i) {
        const std::string value = replace_hacker_letters(base, rng);
        int made = 0;
        ASSERT_EQ(match_replaced(base, value, 0, made), value.size()) << base << " -> " << value;
        EXPECT_TRUE(replacements_in_bounds(base, made)) << base << " -> " << value << ": " << made;
        if (base.size() >= 6 && base.size() <= 8) most_short = std::max(most_short, made);
        if (base.size() >= 12) most_long = std::max(most_long, made);
      }
    }
  }
  EXPECT_EQ(most_short, 2);
  EXPECT_EQ(most_long, 4);
}

// ---- Checks over attempts ----

TEST(RandNickChecks, ReplacedKThatPassesEighteenCharactersIsDiscarded) {
  const List c = classic_list(), h = hacker_list();
  // PhantomPhreakBear has 17 characters; with its k replaced and a digit it has 19.
  ScriptedRandom rng{hacker_first, word(h, "PhantomPhreak"), two_words, word(c, "Bear"), roll(70), digit(5), at(0, 4),
                     at(28, 48),
                     hacker_first, word(h, "PhantomPhreak"), two_words, word(c, "Bear"), roll(70), digit(5), at(0, 4),
                     at(0, 48)};
  EXPECT_EQ(make_random_nicks(options("hacker", 1), rng), (std::vector<std::string>{"Ph4ntomPhreakBear5"}));
  EXPECT_EQ(rng.left(), 0u);
  EXPECT_EQ(utf8::length("Ph4ntomPhreakBear5"), 18u);
}

TEST(RandNickChecks, ValuesDifferingOnlyInLetterCaseAreRepeats) {
  const List c = classic_list(), h = hacker_list();
  // Thunderbird (hacker list) and Thunder + Bird (classic list), T replaced in both.
  ScriptedRandom rng{hacker_first,  word(h, "Thunderbird"), one_word, roll(95), at(0, 3), at(0, 14),
                     classic_first, word(c, "Thunder"), two_words, word(c, "Bird"), roll(95), at(0, 3), at(0, 14),
                     classic_first, word(c, "Knight"), one_word, roll(45), at(0, 12), at(0, 2), at(0, 9)};
  EXPECT_EQ(make_random_nicks(options("hacker", 2), rng), (std::vector<std::string>{"7hunderbird", "|<night1337"}));
  EXPECT_EQ(rng.left(), 0u);
}

TEST(RandNickChecks, ExcludeHoldsOnlyDuringTheFirstFortyAttemptsPerValue) {
  const List c = classic_list();
  {
    // Every attempt makes Alpha; excluded in any letter case for attempts 0 to 39.
    CyclingRandom rng{word(c, "Alpha"), roll(0)};
    EXPECT_EQ(make_random_nicks(options("classic", 1, {"ALPHA"}), rng), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(rng.used(), 2u * 41);
  }
  {
    // count 2: excluded up to attempt 79, accepted at 80, then repeats until 120 attempts.
    CyclingRandom rng{word(c, "Alpha"), roll(0)};
    EXPECT_EQ(make_random_nicks(options("classic", 2, {"x", "alpha"}), rng), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(rng.used(), 2u * 120);
  }
  {
    // Without exclusion the first attempt is taken and the rest are repeats.
    CyclingRandom rng{word(c, "Alpha"), roll(0)};
    EXPECT_EQ(make_random_nicks(options("classic", 2), rng), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(rng.used(), 2u * 120);
  }
  {
    // Attempts alternate between an excluded value and another one.
    CyclingRandom rng{word(c, "Alpha"), roll(0), word(c, "Wolf"), roll(0)};
    EXPECT_EQ(make_random_nicks(options("classic", 3, {"aLpHa"}), rng), (std::vector<std::string>{"Wolf", "Alpha"}));
    EXPECT_EQ(rng.used(), 2u * 180);
  }
}

TEST(RandNickChecks, FilterDrawsRejectedValuesAgain) {
  const List m = meme_list();
  ScriptedRandom filtered{word(m, "Noob"), roll(0), caret_no, word(m, "Doge"), roll(0), caret_no};
  EXPECT_EQ(make_random_nicks(options("meme", 1), filtered), (std::vector<std::string>{"Doge"}));
  EXPECT_EQ(filtered.left(), 0u);

  ScriptedRandom unfiltered{word(m, "Noob"), roll(0), caret_no};
  EXPECT_EQ(make_random_nicks(options("meme", 1, {}, false), unfiltered), (std::vector<std::string>{"Noob"}));
}

TEST(RandNickChecks, CountIsClamped) {
  const List c = classic_list();
  CyclingRandom once{word(c, "Alpha"), roll(0)};
  EXPECT_EQ(make_random_nicks(options("classic", 0), once), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(once.used(), 2u);

  for (const char* style : {"classic", "meme", "hacker"}) {
    SeededRandom rng;
    EXPECT_EQ(make_random_nicks(options(style, 500), rng).size(), 100u) << style;
  }
}

// ---- Whole answers from the system source ----

TEST(RandNickAnswers, EveryStyleKeepsItsShapeLengthFilterAndNoCaseRepeats) {
  for (const char* style : {"classic", "meme", "hacker"}) {
    for (int call = 0; call < 20; ++call) {
      const auto values = read_text_list(gen_random_nicks(std::string(R"({"count":100,"style":")") + style + "\"}"));
      ASSERT_TRUE(values.has_value());
      EXPECT_GE(values->size(), 95u) << style;
      EXPECT_LE(values->size(), 100u) << style;
      std::set<std::string> lower;
      for (const std::string& v : *values) {
        EXPECT_LE(utf8::length(v), 18u) << v;
        EXPECT_TRUE(passes_filter(v)) << v;
        EXPECT_TRUE(lower.insert(unicode::to_lower(v)).second) << "repeated: " << v;
        if (style == std::string_view("classic")) {
          EXPECT_TRUE(classic_shape(v)) << v;
        } else if (style == std::string_view("meme")) {
          EXPECT_TRUE(meme_shape(v)) << v;
        } else {
          EXPECT_TRUE(hacker_shape(v)) << v;
        }
      }
    }
  }
}

TEST(RandNickAnswers, MalformedOptionsGiveTwentyFourClassicValues) {
  for (std::string_view bad : {"", "{", R"({"style":"meme","count":-1})", "[1]"}) {
    const auto values = read_text_list(gen_random_nicks(bad));
    ASSERT_TRUE(values.has_value()) << bad;
    EXPECT_EQ(values->size(), 24u) << bad;
    for (const std::string& v : *values) EXPECT_TRUE(classic_shape(v)) << bad << ": " << v;
  }
}

// The same byte stream as core/tests/wasm/randnick.test.mjs gives the module.
TEST(RandNickAnswers, ByteStreamAnswersMatchTheWebAssemblyTable) {
  const struct {
    const char* style;
    std::uint32_t seed;
    std::vector<std::string> expected;
  } rows[] = {
      {"classic", 1, {"Puma4Wolf", "Lion5", "Quartz0", "Apple", "Ninja", "Field7Atlas", "DukeAnvil3", "Nova8Angel"}},
      {"meme", 2, {"Gandalf4", "Snorlax4Neo", "Steve", "Buzz4^", "Heisenberg3", "Sasuke6", "Itachi2", "Walter33"}},
      {"hacker", 3, {"Scou7777", "Brav438", "8it$hift3r18", "Crac|<3r8080", "CloudR0cket1", "Scr1p781", "C4liberR4ng3r6",
                     "M4gnet95"}},
  };
  for (const auto& row : rows) {
    ByteStreamRandom rng(row.seed);
    EXPECT_EQ(text_array(make_random_nicks(options(row.style, 8), rng)), text_array(row.expected)) << row.style;
  }
}

}  // namespace
}  // namespace qim

// The rude-word filter: the cases that decide a verdict, and agreement of its
// short cuts for plain ASCII texts with the full check of both variants.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lib.h"
#include "random.h"

namespace qim {
namespace {

TEST(RudeWordFilter, RootsAnywhereAndShortWordsOnlyWhole) {
  const std::pair<const char*, bool> cases[] = {
      {"AmberFalcon", true},     {"Bullshitter", false}, {"SH1T", false},       {"s.h-i t", false},
      {"sh2it", true},           {"sh@it", false},        {"ass", false},        {"an ass!", false},
      {"ass2", false},           {"BigAss", false},      {"bigass", true},      {"class", true},
      {"Bass", true},            {"a55", true},          {"b@stard", true},       {"4ss", false},
      {"ПИЗДА", false},          {"кава", true},         {"Нова кава", true},   {"Студія «Кава»", true},
      {"", true},                {"12345", true},        {"NeoFox", true},      {"Sexy", true},
      {"Sex", false},            {"sun sex", false},     {"Essex", true},       {"ESSEX", true},
      // Punctuation splits words in the text but not in its transliteration.
      {"a-ss", false},           {"s.e.x", false},       {"Big-Ass", false},    {"cla-ss", true},
  };
  for (const auto& [text, passes] : cases) EXPECT_EQ(passes_filter(text), passes) << text;
}

// A blank and a non-ASCII letter at the end change neither variant's verdict
// (é is no part of a root or a short word and transliterates to nothing), but
// they send the text down the full check of both variants.
TEST(RudeWordFilter, AsciiShortCutsAgreeWithTheFullCheck) {
  constexpr std::array<std::string_view, 16> pieces = {
      "shit", "Sh1t", "ass", "Ass", "a55", "4ss", "sex", "Big", "a", "ss", "se", "x", "pizd", "P1zd", "0", "Labs",
  };
  constexpr std::array<std::string_view, 6> separators = {"", "", " ", "-", ".", "@"};
  SeededRandom rng;
  int rejected = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::uint32_t n = uniform(rng, 1, 5);
    for (std::uint32_t k = 0; k < n; ++k) {
      if (k > 0) text += separators[uniform(rng, 0, separators.size())];
      text += pieces[uniform(rng, 0, pieces.size())];
    }
    const bool verdict = passes_filter(text);
    ASSERT_EQ(verdict, passes_filter(text + " \u00E9")) << text;
    rejected += !verdict;
  }
  EXPECT_GT(rejected, 2000);
  EXPECT_LT(rejected, 18000);
}

}  // namespace
}  // namespace qim

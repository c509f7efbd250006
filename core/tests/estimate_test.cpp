/*
 * Checks the brand-count estimator against counts rebuilt by hand. Invented names and compounds
 * are enumerated through `accept_brand` and must match exactly. Keyword names must land within a
 * tolerance. Blends are counted along with their distinct sound keys. The tests also cover the
 * Chao1 arithmetic with its cap, the `sound_key` spellings and the compact JSON that
 * `estimate_brands` writes. The reference counts use the same tables and the same acceptance test
 * as the estimator, so a change to either shows up here as a mismatch.
 */
#include "estimate.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "blend.h"
#include "brand.h"
#include "lib.h"
#include "tables.h"
#include "unicode.h"

namespace qim {
namespace {

// Parses the options first, then estimates, which is the same path estimate_brands takes before it
// writes JSON.
BrandEstimate estimate(std::string_view json) { return estimate_brand_options(read_brand_options(json)); }

// distinct is the number of different sound keys among the counted names; 0 means it was not
// counted.
void expect_estimate(const BrandEstimate& e, std::uint32_t count, std::uint32_t distinct, bool exact, bool more) {
  EXPECT_EQ(e.count, count);
  EXPECT_EQ(e.distinct, distinct);
  EXPECT_EQ(e.exact, exact);
  EXPECT_EQ(e.more, more);
}

// The accepted lower-case forms of every invented name and compound, counted
// the long way round: all start / middle / ending combinations and all
// compound shapes, each through the acceptance test.
std::uint32_t listed_count(const BrandOptions& o, bool invented, bool compounds) {
  // A set of lower-case forms makes names that differ only in letter case count once.
  std::unordered_set<std::string> forms;
  const auto offer = [&](const std::string& name) {
    if (accept_brand(name, o)) forms.insert(unicode::to_lower(name));
  };
  if (invented) {
    for (std::string_view start : syllable_starts)
      for (int m = -1; m < 16; ++m)
        for (std::string_view ending : syllable_endings) {
          // m = -1 stands for no middle syllable; 0 to 15 pick one of the first sixteen entries of
          // syllable_middles.
          const std::string base = m < 0 ? std::string(start) : join_elided(start, syllable_middles[m]);
          const std::string s = join_elided(base, ending);
          // Only joined forms of at least four bytes are offered, and each is capitalised before
          // the acceptance test.
          if (s.size() >= 4) offer(capitalise(s));
        }
  }
  if (compounds) {
    for (std::string_view n : english_nouns) {
      // The three compound shapes are prefix + noun, adjective + noun and noun + word, each
      // offered as written.
      for (std::string_view p : brand_prefixes) offer(std::string(p) + std::string(n));
      for (std::string_view a : english_adjectives) offer(std::string(a) + std::string(n));
      for (std::string_view w : brand_words) offer(std::string(n) + std::string(w));
    }
  }
  return static_cast<std::uint32_t>(forms.size());
}

TEST(EstimateBrands, EqualOptionsGiveEqualAnswers) {
  for (const char* json : {"{}", R"({"words":2})", R"({"words":3,"lang":"ru","keywords":"облако"})",
                           R"({"script":"cyr_look"})", R"({"keywords":"coffee cloud"})",
                           R"({"keywords":"coffee cloud","words":0})", R"({"style":"keyword","keywords":"sun"})"}) {
    // The estimate is deterministic, so two runs on the same JSON must give the same text.
    EXPECT_EQ(estimate_brands(json), estimate_brands(json)) << json;
  }
  // The count field plays no part.
  EXPECT_EQ(estimate_brands(R"({"words":2,"count":1})"), estimate_brands(R"({"words":2,"count":100})"));
}

TEST(EstimateBrands, ListsInventedNamesAndCompoundsExactly) {
  const BrandOptions defaults;
  const BrandEstimate all = estimate("{}");
  // The full listing is exact, counts no sound keys (distinct 0) and never reports more.
  expect_estimate(all, listed_count(defaults, true, true), 0, true, false);
  EXPECT_GT(all.count, 30000u);
  // Unreadable JSON falls back to the default options and so gives the default estimate.
  EXPECT_EQ(estimate_brands("not json"), estimate_brands("{}"));

  expect_estimate(estimate(R"({"style":"invented"})"), listed_count(defaults, true, false), 0, true, false);
  expect_estimate(estimate(R"({"style":"compound"})"), listed_count(defaults, false, true), 0, true, false);

  BrandOptions four;
  // The hand-built options must mirror the JSON so that both sides apply the same length limit.
  four.max_length = 4;
  const BrandEstimate short_names = estimate(R"({"style":"invented","max_length":4})");
  expect_estimate(short_names, listed_count(four, true, false), 0, true, false);
  EXPECT_GT(short_names.count, 100u);
  EXPECT_LT(short_names.count, 1000u);
}

TEST(EstimateBrands, KeywordsThatGiveNoLatinKeywordAreListedLikeNone) {
  EXPECT_EQ(estimate_brands(R"({"style":"keyword","keywords":","})"), estimate_brands("{}"));
  EXPECT_EQ(estimate_brands(R"({"keywords":"a ! b"})"), estimate_brands("{}"));
}

TEST(EstimateBrands, FilterMaxLengthAndNoRepeatLowerTheCount) {
  const std::uint32_t full = estimate("{}").count;
  // Turning the filter off admits names that it would otherwise refuse, so the count rises.
  EXPECT_GT(estimate(R"({"filter":false})").count, full);
  EXPECT_LT(estimate(R"({"max_length":8})").count, full);
  EXPECT_LT(estimate(R"({"no_repeat":true})").count, full);
  // No listed name survives a three-character limit, so the count drops to zero.
  EXPECT_EQ(estimate(R"({"max_length":3})").count, 0u);

  const std::uint32_t keyword = estimate(R"({"style":"keyword","keywords":"coffee"})").count;
  EXPECT_LT(estimate(R"({"style":"keyword","keywords":"coffee","max_length":9})").count, keyword);
}

TEST(EstimateBrands, OneKeywordIsEstimatedCloseToTheNumberOfKeywordNames) {
  // Every name the shapes can make around Coffee.
  const std::string k = "Coffee";
  std::unordered_set<std::string> names;
  for (std::string_view w : brand_words) names.insert(k + std::string(w));
  for (std::string_view p : brand_prefixes) names.insert(std::string(p) + k);
  // Suffix names attach to the keyword with its final vowels stripped, and line below adds the
  // same suffixes on the shortened stem "Cof".
  for (std::string_view s : brand_suffixes) names.insert(capitalise(join_elided(strip_final_vowels(k), s)));
  for (std::string_view a : english_adjectives) names.insert(std::string(a) + k);
  for (std::string_view n : english_nouns) names.insert(k + std::string(n));
  for (std::string_view s : brand_suffixes) names.insert(capitalise(join_elided("Cof", s)));
  std::unordered_set<std::string> accepted;
  for (const std::string& name : names)
    if (accept_brand(name, BrandOptions{})) accepted.insert(unicode::to_lower(name));

  const BrandEstimate e = estimate(R"({"style":"keyword","keywords":"coffee"})");
  EXPECT_FALSE(e.exact);
  EXPECT_FALSE(e.more);
  EXPECT_EQ(e.distinct, 0u);
  // The sampled count must land within 3% of the hand-counted accepted names.
  EXPECT_NEAR(static_cast<double>(e.count), static_cast<double>(accepted.size()), accepted.size() * 0.03);
}

TEST(EstimateBrands, BlendOnlyCountsTheAcceptedBlendsAndTheirSounds) {
  const BrandOptions o = read_brand_options(R"({"keywords":"coffee cloud","words":0})");
  SeededRandom rng;
  std::uint32_t accepted = 0;
  std::unordered_set<std::string> sounds;
  for (const std::string& blend : blend_list(rng, read_keywords(o).latin))
    if (accept_brand(blend, o)) ++accepted, sounds.insert(sound_key(blend));
  ASSERT_GT(accepted, 0u);

  const BrandEstimate e = estimate(R"({"keywords":"coffee cloud","words":0})");
  // The estimate must reproduce this hand count, both in names and in distinct sounds.
  expect_estimate(e, accepted, static_cast<std::uint32_t>(sounds.size()), true, false);
  EXPECT_LE(e.distinct, e.count);
  EXPECT_LT(e.distinct, e.count) << "Coffora and Koffora sound alike";

  // Every blend refused: nothing to count, still exact.
  expect_estimate(estimate(R"({"keywords":"coffee cloud","words":0,"max_length":2})"), 0, 0, true, false);
  // Words 0 without keywords falls back to the listing.
  EXPECT_EQ(estimate_brands(R"({"words":0})"), estimate_brands("{}"));
}

TEST(EstimateBrands, SampledShapesAreEstimates) {
  for (const char* json : {R"({"words":2})", R"({"words":3,"lang":"uk","keywords":"кава ключ"})",
                           R"({"script":"cyr_look"})", R"({"keywords":"coffee cloud"})"}) {
    const BrandEstimate e = estimate(json);
    EXPECT_FALSE(e.exact) << json;
    EXPECT_GT(e.count, 0u) << json;
    EXPECT_EQ(e.distinct, 0u) << json;
  }
  // Mixed with two keywords knows every invented name, compound and blend,
  // and samples keyword names on top.
  EXPECT_GT(estimate(R"({"keywords":"coffee cloud"})").count, estimate("{}").count);
  // Look-alike names are far too many to sample: above the cap.
  expect_estimate(estimate(R"({"script":"cyr_look"})"), estimate_cap, 0, false, true);
}

// The expected counts fit known + seen + f1(f1 − 1) / (2(f2 + 1)) in integer division, capped at
// estimate_cap. For example, 10 + 50 + 90 / 12 = 67; more is set only when the uncapped sum
// exceeds the cap.
TEST(Chao1Estimate, UnsignedArithmeticWithTheCap) {
  struct Case {
    std::uint32_t known, seen, f1, f2;
    std::uint32_t count;
    bool more;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, false},
      {7, 0, 0, 0, 7, false},
      {0, 1, 1, 0, 1, false},              // f1 (f1 - 1) is 0
      {10, 50, 10, 5, 10 + 50 + 7, false},  // 90 / 12 = 7
      {0, 300, 3, 100, 300, false},
      {0, 10000, 10000, 0, estimate_cap, true},  // 10,000 + 49,995,000
      {100000, 0, 0, 0, estimate_cap, false},    // exactly the cap is not more
      {99999, 1, 1, 0, estimate_cap, false},
      {100000, 1, 1, 0, estimate_cap, true},
  };
  for (const Case& c : cases) {
    const BrandEstimate e = chao1_estimate(c.known, c.seen, c.f1, c.f2);
    EXPECT_EQ(e.count, c.count) << c.known << " " << c.seen << " " << c.f1 << " " << c.f2;
    EXPECT_EQ(e.more, c.more) << c.known << " " << c.seen << " " << c.f1 << " " << c.f2;
    EXPECT_FALSE(e.exact);
    EXPECT_EQ(e.distinct, 0u);
  }
}

TEST(SoundKey, SpellingsThatSoundAlikeShareAKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"Coffora", "kofora"}, {"Koffora", "kofora"}, {"Lumex", "lumeks"}, {"Lumeks", "lumeks"},
      {"Cello", "selo"},     {"Cyra", "syra"},      {"Chora", "chora"},  {"Tacky", "taky"},
      {"Lune", "lun"},       {"Cake", "kak"},       {"Boe", "boe"},      {"Ye", "ye"},
      {"Roc", "rok"},        {"Xeno", "kseno"},     {"Eccentric", "eksentrik"}, {"Free", "fr"},
  };
  // The table shows the spelling rules by example: c reads s before e or y and k otherwise,
  // doubled letters and ck collapse, x reads ks, a final e after a consonant is dropped ("Lune",
  // "Free"), and a final e after a vowel or alone stays ("Boe", "Ye").
  for (const auto& [blend, key] : cases) EXPECT_EQ(sound_key(blend), key) << blend;
}

TEST(EstimateBrands, WritesTheAnswerAsCompactJson) {
  EXPECT_EQ(estimate_brands(R"({"keywords":"coffee cloud","words":0,"max_length":2})"),
            R"({"count":0,"distinct":0,"exact":true,"more":false})");
  // The capped estimate writes estimate_cap as 100000 with more set.
  EXPECT_EQ(estimate_brands(R"({"script":"cyr_look"})"), R"({"count":100000,"distinct":0,"exact":false,"more":true})");
}

}  // namespace
}  // namespace qim

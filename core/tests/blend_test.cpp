#include "blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace qim {
namespace {

using Words = std::vector<std::string>;

std::map<std::string, double> sorted(const std::unordered_map<std::string, double>& map) {
  return {map.begin(), map.end()};
}

// A source whose 64-bit draws come from a function of the draw's number.
class FunctionRandom final : public RandomSource {
 public:
  explicit FunctionRandom(std::function<std::uint64_t(std::size_t)> draw) : draw_(std::move(draw)) {}
  std::uint32_t next_u32() override {
    ADD_FAILURE() << "unexpected 32-bit draw";
    return 0;
  }
  std::uint64_t next_u64() override { return draw_(used_++); }

 private:
  std::function<std::uint64_t(std::size_t)> draw_;
  std::size_t used_ = 0;
};

// ---- Vowels and keywords ----

TEST(BlendVowels, YIsAVowelOnlyBetweenConsonants) {
  struct Case {
    const char* text;
    std::size_t position;
    bool vowel;
  };
  const Case cases[] = {
      {"a", 0, true},     {"lute", 1, true},  {"lute", 3, true},  {"lute", 2, false},
      {"yard", 0, false}, {"layer", 2, false}, {"lynx", 1, true}, {"sky", 2, true},
      {"ya", 0, false},   {"by", 1, true},     {"yy", 0, true},   {"ayo", 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_vowel_at(c.text, c.position), c.vowel) << c.text << " @" << c.position;
}

TEST(BlendKeywords, PlainDistinctLettersAtMostFive) {
  EXPECT_EQ(blend_keywords(Words{"Coffee", "Cloud", "Kava"}), (Words{"coffee", "cloud", "kava"}));
  // Digits dropped; one letter, digits only and repeats (in any case) ignored.
  EXPECT_EQ(blend_keywords(Words{"X1", "123", "Coffee", "COFFEE", "B2b", "Cloud"}),
            (Words{"coffee", "bb", "cloud"}));
  // A repeat does not use up one of the five places; a sixth keyword does not count.
  EXPECT_EQ(blend_keywords(Words{"Aa", "Aa", "Bb", "Cc", "Dd", "Ee", "Ff"}), (Words{"aa", "bb", "cc", "dd", "ee"}));
  EXPECT_TRUE(blend_keywords(Words{}).empty());
}

// ---- Spellings and pieces ----

TEST(BlendVariants, SoftAndHardCAndRespellingsInOrder) {
  struct Case {
    const char* keyword;
    std::vector<BlendVariant> variants;
  };
  const Case cases[] = {
      {"coffee", {{"coffee", 1.0}, {"koffee", 0.8}}},
      {"cinema", {{"cinema", 1.0}, {"sinema", 0.9}, {"kinema", 0.8}}},
      {"photo", {{"photo", 1.0}, {"foto", 0.9}}},
      // ts as c; after that change every c before a letter other than h or k is soft.
      {"tsunami", {{"tsunami", 1.0}, {"cunami", 0.8}, {"sunami", 0.9}, {"kunami", 0.8}}},
      {"matsch", {{"matsch", 1.0}, {"macch", 0.8}, {"masch", 0.9}, {"makch", 0.8}}},
      // A final c turns soft only after a ts change.
      {"kats", {{"kats", 1.0}, {"kac", 0.8}, {"kas", 0.9}, {"kak", 0.8}}},
      {"disc", {{"disc", 1.0}, {"disk", 0.8}}},
      // Respellings each apply to the keyword itself.
      {"quick", {{"quick", 1.0}, {"quik", 0.8}, {"kvick", 0.5}}},
      {"wick", {{"wick", 1.0}, {"wik", 0.8}, {"vick", 0.6}}},
      {"shchuka", {{"shchuka", 1.0}, {"shuka", 0.8}}},
      {"ksenia", {{"ksenia", 1.0}, {"xenia", 1.0}}},
      {"khan", {{"khan", 1.0}, {"han", 0.8}}},
      {"zhora", {{"zhora", 1.0}, {"jora", 0.7}}},
      // Variants of fewer than 2 letters are left out.
      {"ts", {{"ts", 1.0}}},
  };
  for (const auto& c : cases) {
    const auto got = blend_variants(c.keyword);
    ASSERT_EQ(got.size(), c.variants.size()) << c.keyword;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.variants[i].text) << c.keyword;
      EXPECT_DOUBLE_EQ(got[i].weight, c.variants[i].weight) << c.keyword << " " << got[i].text;
    }
  }
}

TEST(BlendPieces, CloudAndItsHardSpelling) {
  const std::map<std::string, double> expected = {
      {"c", 0.25},  {"cl", 0.8},    {"clo", 1.0},  {"clou", 1.0}, {"cloud", 0.6}, {"cud", 0.35},
      {"clud", 0.8}, {"oud", 0.3},  {"loud", 0.3}, {"k", 0.2},    {"kl", 0.64},   {"klo", 0.8},
      {"klou", 0.8}, {"kloud", 0.48}, {"kud", 0.28}, {"klud", 0.64},
  };
  const auto got = sorted(blend_pieces("cloud"));
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [text, weight] : expected) {
    ASSERT_TRUE(got.count(text)) << text;
    EXPECT_DOUBLE_EQ(got.at(text), weight) << text;
  }
}

TEST(BlendPieces, NoVowelGivesOnlyPrefixesAndSuffixes) {
  EXPECT_EQ(sorted(blend_pieces("brr")), (std::map<std::string, double>{{"b", 0.25}, {"br", 0.8}, {"brr", 1.0}}));
  EXPECT_EQ(sorted(blend_pieces("psst")),
            (std::map<std::string, double>{{"p", 0.25}, {"ps", 0.8}, {"pss", 1.0}, {"psst", 1.0}, {"sst", 0.3}}));
}

// ---- Scoring ----

TEST(BlendScore, FactorsAndRefusals) {
  const Words keywords = {"sun", "sunset"};
  struct Case {
    const char* text;
    double offered;
    double score;  // negative: refused
  };
  const Case cases[] = {
      {"lomi", 1.0, 0.9},         // 4 letters
      {"lomina", 1.0, 1.0},       // 5 to 7 letters
      {"lominata", 1.0, 0.8},     // 8
      {"lominatar", 1.0, 0.5},    // 9
      {"lominatara", 1.0, 0.2},   // 10 to 12
      {"lominatarame", 1.0, 0.2}, // 12
      {"lominataramen", 1.0, -1}, // 13
      {"lom", 1.0, -1},
      {"Lomi", 1.0, -1},          // only a to z
      {"lo-mi", 1.0, -1},
      {"sunset", 1.0, -1},        // a keyword itself
      {"solaris", 0.39, 0.39},
      {"solaaris", 0.3, 0.048},   // 8 letters, doubled a, two vowels in a row
      {"beauty", 1.0, -1},        // three vowels in a row
      {"abstro", 1.0, -1},        // four consonants in a row
      {"strona", 1.0, -1},        // three consonants before the first vowel
      {"ostrona", 1.0, 0.9 * 0.3},  // three consonants after a vowel
      {"lomn", 1.0, -1},          // one vowel
      {"atchal", 1.0, 0.9 * 0.9}, // tch: 0.9 at c and again at h
      {"asha", 1.0, 0.9},         // sh keeps a run of 1
      {"skola", 1.0, 0.9 * 0.3},  // two consonants first, second not r, l or h
      {"brona", 1.0, 0.9},
      {"lomant", 1.0, 0.9 * 0.5}, // ends in two consonants
      {"lomag", 1.0, 0.5},        // weak last letter
      {"lomay", 1.0, 0.5},        // y after a vowel is a weak consonant
      {"lommo", 1.0, 0.9 * 0.4},  // doubled m in a run of two
  };
  for (const auto& c : cases) {
    CandidateMap candidates;
    score_blend(candidates, keywords, c.text, c.offered);
    if (c.score < 0) {
      EXPECT_TRUE(candidates.empty()) << c.text;
    } else {
      ASSERT_EQ(candidates.size(), 1u) << c.text;
      EXPECT_NEAR(candidates.at(c.text), c.score, 1e-12) << c.text;
    }
  }
}

TEST(BlendScore, KeepsTheLargerScore) {
  CandidateMap candidates;
  score_blend(candidates, {}, "lomi", 1.0);
  score_blend(candidates, {}, "lomi", 0.5);
  EXPECT_DOUBLE_EQ(candidates.at("lomi"), 0.9);
  score_blend(candidates, {}, "lomina", 0.5);
  score_blend(candidates, {}, "lomina", 0.7);
  EXPECT_DOUBLE_EQ(candidates.at("lomina"), 0.7);
}

// ---- Candidates ----

TEST(BlendCandidates, OneKeywordTakesAPieceAndAnEnding) {
  const auto candidates = blend_candidates(Words{"Coffee"});
  ASSERT_FALSE(candidates.empty());
  const auto pieces = blend_pieces("coffee");
  const std::array<std::string_view, 12> endings = {"o",  "a",  "ex", "ix", "on", "io",
                                                     "ora", "ova", "is", "um", "ify", "ly"};
  for (const auto& [text, score] : candidates) {
    EXPECT_GE(text.size(), 4u);
    EXPECT_LE(text.size(), 12u);
    const bool made = std::any_of(endings.begin(), endings.end(), [&](std::string_view e) {
      if (!std::string_view(text).ends_with(e)) return false;
      const std::string head = text.substr(0, text.size() - e.size());
      return head.size() >= 2 && pieces.count(head) != 0;
    });
    EXPECT_TRUE(made) << text;
  }
  EXPECT_DOUBLE_EQ(candidates.at("cofex"), 1.0);
  EXPECT_DOUBLE_EQ(candidates.at("coffo"), 0.36);     // coff + o: ff doubled
  EXPECT_DOUBLE_EQ(candidates.at("koffora"), 0.288);  // koff (0.8) + ora
  EXPECT_EQ(candidates.count("coffee"), 0u);
}

TEST(BlendCandidates, TwoKeywordsWeighTheOrderOfThePair) {
  const auto candidates = blend_candidates(Words{"Coffee", "Cloud"});
  // cof (1.0) + loud (0.3), coffee first; consonant run fl and the vowels ou.
  EXPECT_DOUBLE_EQ(candidates.at("cofloud"), 0.3 * 0.9 * 0.5);
  // clo + cof only comes from the cloud-first pair, at 0.4.
  EXPECT_DOUBLE_EQ(candidates.at("clocof"), 0.4 * 0.9);
  // co (0.8) + oud (0.3) overlapping in o, the longest overlap a 2-letter piece allows.
  EXPECT_DOUBLE_EQ(candidates.at("coud"), 1.3 * 0.8 * 0.3 * 0.9 * 0.5);
  EXPECT_EQ(candidates.count("coffee"), 0u);
  EXPECT_EQ(candidates.count("cloud"), 0u);
  for (const auto& [text, score] : candidates) EXPECT_TRUE(text.size() >= 4 && text.size() <= 12) << text;
}

TEST(BlendCandidates, OverlapRanksAboveTheDoubledJoin) {
  const auto candidates = blend_candidates(Words{"Solar", "Polaris"});
  EXPECT_DOUBLE_EQ(candidates.at("solaris"), 1.3 * 0.3);  // sola + aris overlapping in a
  EXPECT_NEAR(candidates.at("solaaris"), 0.048, 1e-12);
}

TEST(BlendCandidates, AKeywordIsNeverItsOwnBlend) {
  const auto candidates = blend_candidates(Words{"Sun", "Sunset"});
  EXPECT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.count("sunset"), 0u);
  SeededRandom rng;
  const auto list = blend_list(rng, Words{"Sun", "Sunset"});
  EXPECT_EQ(std::find(list.begin(), list.end(), "Sunset"), list.end());
}

TEST(BlendCandidates, KeywordsWithoutVowelsGiveNoPairs) {
  EXPECT_TRUE(blend_candidates(Words{"Brr", "Psst"}).empty());
  // Alone, a piece of brr with an ending can still be pronounced.
  EXPECT_EQ(sorted(blend_candidates(Words{"Brr"})).count("brio"), 1u);
}

TEST(BlendCandidates, IgnoredKeywordsChangeNothing) {
  const Words five = {"Coffee", "Cloud", "Solar", "Polaris", "Lumen"};
  Words six = five;
  six.push_back("Zebra");
  EXPECT_EQ(sorted(blend_candidates(six)), sorted(blend_candidates(five)));
  EXPECT_EQ(sorted(blend_candidates(Words{"Coffee", "X", "Cloud", "2024", "COFFEE"})),
            sorted(blend_candidates(Words{"Coffee", "Cloud"})));
  // A keyword given twice is one keyword: single-keyword endings.
  EXPECT_EQ(sorted(blend_candidates(Words{"Coffee", "Coffee"})), sorted(blend_candidates(Words{"Coffee"})));
  EXPECT_TRUE(blend_candidates(Words{"X", "42", ""}).empty());
}

TEST(BlendCandidates, LongAndOddKeywordsStayWithinTheRules) {
  const Words keywords = {std::string(5000, 'a') + "tschk", "\x01" "Caf\xC3\xA9\xE2\x98\x95", std::string(300, 'z')};
  EXPECT_EQ(blend_keywords(keywords)[1], "caf");
  const auto candidates = blend_candidates(keywords);
  EXPECT_FALSE(candidates.empty());
  for (const auto& [text, score] : candidates) {
    EXPECT_TRUE(text.size() >= 4 && text.size() <= 12) << text;
    EXPECT_GT(score, 0.0) << text;
  }
}

// ---- Order ----

TEST(BlendList, OneDrawPerCandidateCapitalisedWithoutRepeats) {
  const Words keywords = {"Coffee", "Cloud"};
  const std::size_t candidates = blend_candidates(keywords).size();
  SeededRandom seeded;
  testing::CountingRandom counting(seeded);
  const auto list = blend_list(counting, keywords);
  EXPECT_EQ(list.size(), candidates);
  EXPECT_EQ(counting.u64_draws(), candidates);
  EXPECT_EQ(counting.u32_draws(), 0u);
  std::set<std::string> seen;
  for (const auto& name : list) {
    EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
    EXPECT_TRUE(std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  SeededRandom again;
  EXPECT_EQ(blend_list(again, keywords), list);
}

TEST(BlendList, EqualDrawsOrderByScoreThenText) {
  const Words keywords = {"Coffee"};
  const auto candidates = blend_candidates(keywords);
  for (std::uint64_t draw : {std::uint64_t{0}, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
    FunctionRandom rng([draw](std::size_t) { return draw; });
    const auto list = blend_list(rng, keywords);
    ASSERT_EQ(list.size(), candidates.size());
    for (std::size_t i = 1; i < list.size(); ++i) {
      const std::string a = list[i - 1], b = list[i];
      const double sa = candidates.at(std::string(1, static_cast<char>(a[0] - 'A' + 'a')) + a.substr(1));
      const double sb = candidates.at(std::string(1, static_cast<char>(b[0] - 'A' + 'a')) + b.substr(1));
      EXPECT_TRUE(sa > sb || (sa == sb && a < b)) << a << " " << sa << " before " << b << " " << sb;
    }
  }
}

TEST(BlendList, DrawsGoToTheCandidatesInTextOrder) {
  const Words keywords = {"Coffee"};
  const std::string first = sorted(blend_candidates(keywords)).begin()->first;
  // The first text alone draws 0 (the smallest key); every other draws near 1.
  FunctionRandom rng([](std::size_t n) { return n == 0 ? 0 : ~std::uint64_t{0}; });
  const auto list = blend_list(rng, keywords);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), std::string(1, static_cast<char>(first[0] - 'a' + 'A')) + first.substr(1));
}

TEST(BlendList, NoKeywordNoDraw) {
  testing::ScriptedRandom rng{};
  EXPECT_TRUE(blend_list(rng, Words{}).empty());
  EXPECT_TRUE(blend_list(rng, Words{"Brr", "Psst"}).empty());
  EXPECT_EQ(rng.used(), 0u);
}

}  // namespace
}  // namespace qim

/*
 * Tests the brand name generator, from option reading and keyword cutting through the single-name
 * makers to `make_brands` and the JSON answer of `gen_brands`. Unit tests feed the makers scripted
 * draws built with `at` and `index_of`, so each case fixes the exact order and ranges of the draws
 * a maker takes and fails if that order changes. Whole-generator tests compare lists from fresh
 * seeded sources, so two option sets that use the same draws must give equal lists. Tests that use
 * system randomness check only rates and invariants over many rounds. `invented_forms` and
 * `compound_forms` rebuild every name the table-driven makers can produce, so outputs can be
 * checked against them.
 */
#include "brand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "blend.h"
#include "lib.h"
#include "tables.h"
#include "test_support.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

using testing::ScriptedRandom;

// The 32-bit draw that a uniform draw over [0, range) turns into `index`.
std::uint64_t at(std::uint32_t index, std::uint32_t range) {
  // Ceiling of index·2^32/range: the smallest 32-bit value that maps to index when scaled by
  // range. For example, at(1, 3) = (4294967296 + 2) / 3 = 1431655766, and at(0, n) is 0 for every
  // n. Because index < range, the result always fits in 32 bits.
  return ((std::uint64_t{index} << 32) + range - 1) / range;
}
// These are the two ends of the 64-bit range, used where a maker takes a yes/no chance draw
// between its table draws.
constexpr std::uint64_t yes = 0;     // a chance draw that succeeds
constexpr std::uint64_t no = ~0ull;  // a chance draw that fails

// Hands out a list of draws given at run time.
class Replay final : public RandomSource {
 public:
  // Unlike ScriptedRandom, the draw list can be assembled at run time, which lets a shared prefix
  // be joined to per-case draws. next_u32 keeps only the low 32 bits, and values from `at` are
  // already below 2^32.
  explicit Replay(std::vector<std::uint64_t> draws) : draws_(std::move(draws)) {}
  std::uint32_t next_u32() override { return static_cast<std::uint32_t>(take()); }
  std::uint64_t next_u64() override { return take(); }
  bool used_all() const { return next_ == draws_.size(); }

 private:
  // Running out records a test failure and returns 0 instead of reading past the end, so the case
  // still finishes and reports which name it made.
  std::uint64_t take() {
    if (next_ == draws_.size()) {
      ADD_FAILURE() << "ran out of draws";
      return 0;
    }
    return draws_[next_++];
  }
  std::vector<std::uint64_t> draws_;
  std::size_t next_ = 0;
};

// Scripted draws are written by word rather than by position, so reordering a table does not break
// the tests. A missing word fails here and returns the table size, which no draw can select.
std::uint32_t index_of(std::span<const std::string_view> table, std::string_view word) {
  const auto it = std::find(table.begin(), table.end(), word);
  EXPECT_NE(it, table.end()) << word;
  return static_cast<std::uint32_t>(it - table.begin());
}

BrandOptions options(std::string_view json) { return read_brand_options(json); }

// Every invented name and every compound, in lower case.
std::unordered_set<std::string> invented_forms() {
  // This mirrors invented_name: a start alone or joined to one middle, then joined to an ending
  // with join_elided, keeping only results of 4 or more bytes. Names are lower-cased so membership
  // ignores capitalisation.
  std::unordered_set<std::string> forms;
  for (std::string_view start : syllable_starts) {
    std::vector<std::string> bases{std::string(start)};
    for (std::string_view middle : syllable_middles) bases.push_back(join_elided(start, middle));
    for (const std::string& base : bases)
      for (std::string_view ending : syllable_endings) {
        const std::string s = join_elided(base, ending);
        if (s.size() >= 4) forms.insert(unicode::to_lower(s));
      }
  }
  return forms;
}

// The three compound shapes are prefix + noun, adjective + noun and noun + brand word, joined with
// no elision.
std::unordered_set<std::string> compound_forms() {
  std::unordered_set<std::string> forms;
  for (std::string_view noun : english_nouns) {
    for (std::string_view p : brand_prefixes) forms.insert(unicode::to_lower(std::string(p) + std::string(noun)));
    for (std::string_view a : english_adjectives) forms.insert(unicode::to_lower(std::string(a) + std::string(noun)));
    for (std::string_view w : brand_words) forms.insert(unicode::to_lower(std::string(noun) + std::string(w)));
  }
  return forms;
}

// An empty name fails, and so does any character outside the listed capitals.
bool only_lookalike_capitals(std::string_view name) {
  return !name.empty() && name.find_first_not_of("ABCEHIKMOPTX") == std::string_view::npos;
}

// ---- Options and keywords ----

TEST(BrandOptions, ReadsFieldsAndFallsBackToDefaultsOnAnyError) {
  // An object that sets every field shows that each field is read under its own key.
  const BrandOptions given = options(R"({"keywords":"sun","style":"keyword","count":3,"max_length":8,)"
                                     R"("script":"cyr_look","no_repeat":true,"words":2,"lang":"uk","joined":true,"filter":false})");
  EXPECT_EQ(given.keywords, "sun");
  EXPECT_EQ(given.style, "keyword");
  EXPECT_EQ(given.count, 3u);
  EXPECT_EQ(given.max_length, 8u);
  EXPECT_EQ(given.script, "cyr_look");
  EXPECT_TRUE(given.no_repeat);
  EXPECT_EQ(given.words, 2u);
  EXPECT_EQ(given.lang, "uk");
  EXPECT_TRUE(given.joined);
  EXPECT_FALSE(given.filter);

  // An array fills fields by position: keywords, then style, then count. Fields it does not reach
  // keep their defaults, so words stays 1.
  const BrandOptions array = options(R"(["sun","invented",4])");
  EXPECT_EQ(array.keywords, "sun");
  EXPECT_EQ(array.style, "invented");
  EXPECT_EQ(array.count, 4u);
  EXPECT_EQ(array.words, 1u);

  // Each case is bad input: empty, null, a negative count, a non-integer words, a null style, a
  // duplicate key and trailing text. Each one resets every field to the default rather than
  // keeping the fields read before the error.
  for (const char* bad : {"", "null", R"({"count":-1})", R"({"words":1.0})", R"({"style":null})",
                          R"({"count":3,"count":4})", R"({"count":3}x)"}) {
    const BrandOptions o = options(bad);
    EXPECT_EQ(o.count, 10u) << bad;
    EXPECT_EQ(o.style, "mixed") << bad;
    EXPECT_EQ(o.words, 1u) << bad;
    EXPECT_TRUE(o.filter) << bad;
  }
}

TEST(ReadKeywords, CutsTransliteratesAndCapitalisesLatinKeywords) {
  struct Case {
    const char* keywords;
    std::vector<std::string> latin;
  };
  const Case cases[] = {
      {"coffee, cloud / кава", {"Coffee", "Cloud", "Kava"}},
      {"", {}},
      {",", {}},
      {"a b , c", {}},
      {"iPHONE iphone", {"Iphone", "Iphone"}},
      {"sun\u00A0moon\u3000star\tsea\nsky", {"Sun", "Moon", "Star", "Sea", "Sky"}},
      {"Ж ёж 42 x1", {"Zh", "Yozh", "42", "X1"}},
      {"caf\u00E9 !!", {"Caf"}},
  };
  for (const Case& c : cases) {
    BrandOptions o;
    o.keywords = c.keywords;
    const BrandKeywords k = read_keywords(o);
    EXPECT_EQ(k.latin, c.latin) << c.keywords;
    // With the default language, the phrase keywords are the same list as the Latin ones.
    EXPECT_EQ(k.phrase, c.latin) << c.keywords << " (English phrases take the Latin keywords)";
  }
}

TEST(ReadKeywords, SlavicPhrasesTakeThePiecesAsTyped) {
  for (const char* lang : {"uk", "ru"}) {
    BrandOptions o;
    o.keywords = "Кава, ключ я cloud ,";
    o.lang = lang;
    const BrandKeywords k = read_keywords(o);
    EXPECT_EQ(k.phrase, (std::vector<std::string>{"Кава", "ключ", "cloud"})) << lang;
    EXPECT_EQ(k.latin, (std::vector<std::string>{"Kava", "Klyuch", "Ya", "Cloud"})) << lang;
  }
  BrandOptions o;
  o.keywords = "кава";
  // "UK" is not "uk", so this falls back to the English rule and the phrase takes the
  // transliterated keyword.
  o.lang = "UK";  // compared exactly
  EXPECT_EQ(read_keywords(o).phrase, std::vector<std::string>{"Kava"});
}

// ---- Name operations ----

TEST(JoinElided, LeavesOutTheSecondVowelOrTheRepeatedLetter) {
  struct Case {
    const char* a;
    const char* b;
    const char* joined;
  };
  // Sample joins: Lu + ora drops the o where two vowels meet, Al + Lia drops the repeated l
  // regardless of case, and Neo + eo drops only one vowel. An empty side returns the other side
  // unchanged.
  const Case cases[] = {
      {"Ka", "ra", "Kara"},   {"Lu", "ora", "Lura"},  {"Zen", "na", "Zena"}, {"Sky", "ora", "Skyra"},
      {"Lu", "a", "Lu"},      {"Neo", "eo", "Neoo"},  {"Tor", "ra", "Tora"}, {"Al", "Lia", "Alia"},
      {"Coff", "ify", "Coffify"}, {"Cof", "ex", "Cofex"}, {"", "ora", "ora"}, {"Ka", "", "Ka"},
      {"", "", ""},           {"Ka", "Ya", "Kaa"}, {"1", "1a", "1a"},     {"é", "éa", "éa"},
  };
  for (const Case& c : cases) EXPECT_EQ(join_elided(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(StripFinalVowels, KeepsTheWordWhenTwoBytesOrFewerWouldRemain) {
  const std::pair<const char*, const char*> cases[] = {
      {"Coffee", "Coff"}, {"Echo", "Ech"}, {"Sky", "Sky"}, {"Aye", "Aye"},
      {"Brr", "Brr"},     {"Studio", "Stud"}, {"Kavaa", "Kav"}, {"Ab", "Ab"},
  };
  // Every trailing vowel goes at once (Kavaa to Kav), but the word is kept whole when 2 bytes or
  // fewer would remain, as with Aye and Ab.
  for (const auto& [word, stripped] : cases) EXPECT_EQ(strip_final_vowels(word), stripped) << word;
}

TEST(AcceptBrand, AppliesLengthRepeatAndFilterAsAsked) {
  BrandOptions o;
  EXPECT_TRUE(accept_brand("AnchorLabs", o));
  EXPECT_TRUE(accept_brand("Summit", o));
  o.no_repeat = true;
  EXPECT_TRUE(accept_brand("AnchorLabs", o));
  // Summit has mm and EagleHill has ll. The no-repeat check looks only at neighbouring characters,
  // since AnchorLabs has two separated a's and still passes.
  EXPECT_FALSE(accept_brand("Summit", o));
  EXPECT_FALSE(accept_brand("EagleHill", o));
  EXPECT_FALSE(accept_brand("NovaA", o)) << "letters are compared without case";
  EXPECT_FALSE(accept_brand("Fox  & Owl", o)) << "spaces count as characters";
  o.no_repeat = false;

  // The limit counts characters, so Cyrillic text with 9 letters and a space passes. A max_length
  // of 0 means no limit, as the 300-character name shows.
  o.max_length = 9;
  EXPECT_TRUE(accept_brand("Нова кава", o)) << "characters, not bytes";
  EXPECT_FALSE(accept_brand("Нова кавa!", o));
  EXPECT_TRUE(accept_brand("«Кава» x", o));
  EXPECT_FALSE(accept_brand("Студія «Кава»", o)) << "guillemets and spaces count";
  o.max_length = 0;
  EXPECT_TRUE(accept_brand(std::string(300, 'a'), o));

  // The filter is on by default and catches the rude word inside a compound. Turning it off
  // accepts both names.
  EXPECT_FALSE(accept_brand("NeoShit", o));
  EXPECT_FALSE(accept_brand("BigAss", o));
  o.filter = false;
  EXPECT_TRUE(accept_brand("NeoShit", o));
  EXPECT_TRUE(accept_brand("BigAss", o));
}

TEST(InventedName, DrawsAgainWhenTheJoinIsTooShort) {
  // Lu + a joins to Lu (two vowels meet): too short, so a whole new draw.
  ScriptedRandom rng{at(index_of(syllable_starts, "Lu"), 44), no, at(index_of(syllable_endings, "a"), 23),
                     at(index_of(syllable_starts, "Zen"), 44), yes, at(index_of(syllable_middles, "to"), 16),
                     at(index_of(syllable_endings, "ra"), 23)};
  EXPECT_EQ(invented_name(rng), "Zentora");
  EXPECT_EQ(rng.left(), 0u);

  // The first start and the first ending join straight into a 4-letter name, so three draws are
  // enough.
  ScriptedRandom kara{at(0, 44), no, at(0, 23)};
  EXPECT_EQ(invented_name(kara), "Kara");

  SeededRandom seeded;
  const auto forms = invented_forms();
  // Across 2000 seeded names, each is at least 4 bytes, already capitalised and one of the rebuilt
  // invented forms.
  for (int i = 0; i < 2000; ++i) {
    const std::string name = invented_name(seeded);
    ASSERT_GE(name.size(), 4u) << name;
    ASSERT_EQ(name, capitalise(name));
    ASSERT_TRUE(forms.count(unicode::to_lower(name))) << name;
  }
}

TEST(CompoundName, ThreeShapesOfPlainConcatenation) {
  const std::uint32_t amber = index_of(english_adjectives, "Amber"), falcon = index_of(english_nouns, "Falcon");
  const std::uint32_t anchor = index_of(english_nouns, "Anchor");
  // The first draw, over 3, picks the shape: 0 is adjective + noun, 1 is noun + brand word and 2
  // is prefix + noun. The ranges 140, 130, 30 and 12 are those table sizes.
  ScriptedRandom r0{at(0, 3), at(amber, 140), at(falcon, 130)};
  EXPECT_EQ(compound_name(r0), "AmberFalcon");
  ScriptedRandom r1{at(1, 3), at(anchor, 130), at(index_of(brand_words, "Labs"), 30)};
  EXPECT_EQ(compound_name(r1), "AnchorLabs");
  ScriptedRandom r2{at(2, 3), at(index_of(brand_prefixes, "Neo"), 12), at(anchor, 130)};
  EXPECT_EQ(compound_name(r2), "NeoAnchor");
}

TEST(KeywordName, EveryShape) {
  const std::vector<std::string> coffee{"Coffee"};
  struct Case {
    std::vector<std::uint64_t> draws;  // after the keyword draw
    const char* name;
  };
  // After the keyword draw (range 1 for one keyword), a draw over 7 picks the shape. Shapes 2, 5
  // and 6 use a shortened keyword: Coff is Coffee without its final vowels, and Cof is half of its
  // 6 letters. With a single keyword, shape 5 falls back to shape 6.
  const Case cases[] = {
      {{at(0, 7), at(index_of(brand_words, "Labs"), 30)}, "CoffeeLabs"},
      {{at(1, 7), at(index_of(brand_prefixes, "Neo"), 12)}, "NeoCoffee"},
      {{at(2, 7), at(index_of(brand_suffixes, "ify"), 16)}, "Coffify"},
      {{at(3, 7), at(index_of(english_adjectives, "Amber"), 140)}, "AmberCoffee"},
      {{at(4, 7), at(index_of(english_nouns, "Anchor"), 130)}, "CoffeeAnchor"},
      {{at(5, 7), at(index_of(brand_suffixes, "ex"), 16)}, "Cofex"},  // one keyword: as shape 6
      {{at(6, 7), at(index_of(brand_suffixes, "ex"), 16)}, "Cofex"},
      {{at(6, 7), at(index_of(brand_suffixes, "ora"), 16)}, "Cofora"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint64_t> draws{at(0, 1)};  // the keyword
    draws.insert(draws.end(), c.draws.begin(), c.draws.end());
    Replay rng(draws);
    EXPECT_EQ(keyword_name(rng, coffee), c.name);
    // used_all proves each shape takes exactly one table draw after the shape draw.
    EXPECT_TRUE(rng.used_all()) << c.name;
  }

  // Longer keywords keep half their characters; a short one keeps three.
  const std::vector<std::string> long_word{"Polaris"};
  // Polaris has 7 letters and keeps 3 (Pol), giving Polon. Ab has fewer than three letters, so it
  // is kept whole and gives Ably.
  ScriptedRandom polaris{at(0, 1), at(6, 7), at(index_of(brand_suffixes, "on"), 16)};
  EXPECT_EQ(keyword_name(polaris, long_word), "Polon");
  const std::vector<std::string> short_word{"Ab"};
  ScriptedRandom ab{at(0, 1), at(6, 7), at(index_of(brand_suffixes, "ly"), 16)};
  EXPECT_EQ(keyword_name(ab, short_word), "Ably");

  // Two keywords: two different positions, first drawn first.
  const std::vector<std::string> two{"Coffee", "Cloud"};
  // Both scripts use shape 5 with two keywords. Swapping which keyword is drawn first swaps their
  // order in the name.
  ScriptedRandom pair{at(0, 2), at(5, 7), at(0, 1), at(0, 2)};
  EXPECT_EQ(keyword_name(pair, two), "CloudCoffee");
  ScriptedRandom other{at(1, 2), at(5, 7), at(0, 1), at(1, 2)};
  EXPECT_EQ(keyword_name(other, two), "CoffeeCloud");
}

TEST(LookalikeName, OnlyCapitalsWithCyrillicTwins) {
  // The shape draw 1 over 3 joins two words from the 137-word lookalike list.
  ScriptedRandom two_words{at(1, 3), at(index_of(lookalike_words, "KOT"), 137), at(index_of(lookalike_words, "MOXA"), 137)};
  EXPECT_EQ(lookalike_name(two_words), "KOTMOXA");

  SeededRandom rng;
  // Every one of 3000 seeded names uses only capitals with Cyrillic twins and is at least 5 bytes
  // long.
  for (int i = 0; i < 3000; ++i) {
    const std::string name = lookalike_name(rng);
    ASSERT_TRUE(only_lookalike_capitals(name)) << name;
    ASSERT_GE(name.size(), 5u) << name;
  }
}

// ---- The generator ----

std::vector<std::string> seeded_brands(std::string_view json) {
  // Each call gets a fresh default-seeded source, so equal outputs mean the two option sets
  // consumed the same draws.
  SeededRandom rng;
  return make_brands(options(json), rng);
}

void expect_no_case_repeats(const std::vector<std::string>& names) {
  std::unordered_set<std::string> lower;
  // Names must be unique even when compared without case.
  for (const std::string& name : names) EXPECT_TRUE(lower.insert(unicode::to_lower(name)).second) << name;
}

TEST(MakeBrands, DefaultsGiveTenInventedNamesOrCompounds) {
  const auto invented = invented_forms(), compounds = compound_forms();
  for (int round = 0; round < 20; ++round) {
    SystemRandom rng;
    // With no keywords, the default mixed style makes only invented names and compounds, always
    // filling all ten places.
    const auto names = make_brands(BrandOptions{}, rng);
    ASSERT_EQ(names.size(), 10u);
    expect_no_case_repeats(names);
    for (const std::string& name : names) {
      const std::string lower = unicode::to_lower(name);
      EXPECT_TRUE(invented.count(lower) || compounds.count(lower)) << name;
    }
  }
}

TEST(MakeBrands, InventedWithMaxLengthFourGivesFourLetterNames) {
  const auto invented = invented_forms();
  // Invented names are at least 4 letters, so a limit of 4 leaves only 4-letter names, and 100
  // distinct ones are still found.
  const auto names = seeded_brands(R"({"style":"invented","max_length":4,"count":100})");
  EXPECT_EQ(names.size(), 100u);
  for (const std::string& name : names) {
    EXPECT_EQ(name.size(), 4u) << name;
    EXPECT_TRUE(invented.count(unicode::to_lower(name))) << name;
  }
  expect_no_case_repeats(names);
}

TEST(MakeBrands, KeywordStyleBuildsOnTheKeyword) {
  const auto names = seeded_brands(R"({"keywords":"coffee","style":"keyword","count":100})");
  // Fewer than 100 names are allowed because repeats and rejections use up attempts. Every name
  // keeps the Cof stem of the keyword.
  EXPECT_GT(names.size(), 50u);
  for (const std::string& name : names) EXPECT_NE(name.find("Cof"), std::string::npos) << name;

  // Mixed: about 6 in 10 attempts make keyword names.
  std::size_t with = 0, all = 0;
  for (int round = 0; round < 20; ++round) {
    SystemRandom rng;
    for (const std::string& name : make_brands(options(R"({"keywords":"coffee","count":50})"), rng)) {
      ++all;
      if (name.find("Cof") != std::string::npos) ++with;
    }
  }
  // Over 20 rounds of 50 names, the share of names with the stem should be near 0.6.
  EXPECT_NEAR(static_cast<double>(with) / all, 0.6, 0.08);
}

TEST(MakeBrands, WordsZeroGivesOnlyBlendsInListOrder) {
  const BrandOptions o = options(R"({"keywords":"coffee cloud","words":0,"count":100})");
  SeededRandom list_rng;
  // A separate source with the same seed rebuilds the blend list. This works only if make_brands
  // draws that list first, then keeps each blend in order that accept_brand passes, up to the
  // count.
  const std::vector<std::string> list = blend_list(list_rng, read_keywords(o).latin);
  ASSERT_GT(list.size(), 100u);
  std::vector<std::string> expected;
  for (const std::string& blend : list)
    if (expected.size() < 100 && accept_brand(blend, o)) expected.push_back(blend);
  EXPECT_EQ(seeded_brands(R"({"keywords":"coffee cloud","words":0,"count":100})"), expected);

  // A short list ends the answer early, whatever the count.
  const BrandOptions tight = options(R"({"keywords":"coffee cloud","words":0,"count":100,"max_length":4})");
  SeededRandom tight_rng;
  std::vector<std::string> accepted;
  for (const std::string& blend : blend_list(tight_rng, read_keywords(tight).latin))
    if (accept_brand(blend, tight)) accepted.push_back(blend);
  ASSERT_LT(accepted.size(), 100u);
  EXPECT_EQ(seeded_brands(R"({"keywords":"coffee cloud","words":0,"count":100,"max_length":4})"), accepted);

  // Style blend with words 1 is the same blend-only mode.
  EXPECT_EQ(seeded_brands(R"({"keywords":"coffee cloud","style":"blend","count":100})"), expected);
}

TEST(MakeBrands, MixedTakesSomeBlendsWithTwoKeywords) {
  // With two keywords, mixed style takes some blends, expected to be between 16 and 59 of the 100
  // names.
  const BrandOptions o = options(R"({"keywords":"coffee cloud","count":100})");
  SeededRandom list_rng;
  const auto list = blend_list(list_rng, read_keywords(o).latin);
  const std::unordered_set<std::string> blends(list.begin(), list.end());
  const auto names = seeded_brands(R"({"keywords":"coffee cloud","count":100})");
  const auto from_list = std::count_if(names.begin(), names.end(), [&](const std::string& n) { return blends.count(n) != 0; });
  EXPECT_GT(from_list, 15);
  EXPECT_LT(from_list, 60);
}

TEST(MakeBrands, LookalikeScriptGivesLookalikeNamesAndNoBlends) {
  // The lookalike script overrides keywords and the blend style, and it still fills all 100
  // places.
  for (const char* json : {R"({"script":"cyr_look","count":100})",
                           R"({"script":"cyr_look","keywords":"coffee cloud","count":100})",
                           R"({"script":"cyr_look","keywords":"coffee cloud","style":"blend","count":100})"}) {
    const auto names = seeded_brands(json);
    EXPECT_EQ(names.size(), 100u) << json;
    for (const std::string& name : names) EXPECT_TRUE(only_lookalike_capitals(name)) << json << ": " << name;
  }
  // Words 0 without keywords falls back to single-word names of the style.
  EXPECT_EQ(seeded_brands(R"({"script":"cyr_look","words":0,"style":"invented"})"),
            seeded_brands(R"({"style":"invented"})"));
}

TEST(MakeBrands, OptionsThatChangeNothing) {
  // The same draws give the same names.
  EXPECT_EQ(seeded_brands(R"({"script":"no_cyr","count":50})"), seeded_brands(R"({"count":50})"));
  EXPECT_EQ(seeded_brands(R"({"script":"no_cyr","keywords":"coffee cloud","count":50})"),
            seeded_brands(R"({"keywords":"coffee cloud","count":50})"));
  // Keywords that give no Latin keyword act as none.
  EXPECT_EQ(seeded_brands(R"({"keywords":",","style":"keyword","count":50})"), seeded_brands(R"({"count":50})"));
  EXPECT_EQ(seeded_brands(R"({"keywords":"a , !","count":50})"), seeded_brands(R"({"count":50})"));
  // An unknown style acts as mixed.
  EXPECT_EQ(seeded_brands(R"({"style":"Mixed","keywords":"coffee","count":50})"),
            seeded_brands(R"({"keywords":"coffee","count":50})"));
}

TEST(MakeBrands, NoRepeatRefusesDoubledLetters) {
  // The no-repeat check holds for default names, keyword names and 3-word phrases alike, each
  // still yielding over 50 names.
  for (const char* json : {R"({"no_repeat":true,"count":100})", R"({"no_repeat":true,"count":100,"keywords":"coffee"})",
                           R"({"no_repeat":true,"count":100,"words":3})"}) {
    const auto names = seeded_brands(json);
    EXPECT_GT(names.size(), 50u) << json;
    for (const std::string& name : names) EXPECT_FALSE(has_repeat(name)) << name;
  }
}

TEST(MakeBrands, CountIsClampedAndAttemptsAreBounded) {
  // A count of 0 is raised to 1 and a count of 500 is cut to 100.
  EXPECT_EQ(seeded_brands(R"({"count":0})").size(), 1u);
  EXPECT_EQ(seeded_brands(R"({"count":500})").size(), 100u);
  // No compound is 4 characters long: the 4,000 attempts run out, and the
  // answer is what was found (nothing).
  const auto names = seeded_brands(R"({"count":100,"max_length":4,"no_repeat":true,"style":"compound"})");
  EXPECT_TRUE(names.empty());
}

TEST(MakeBrands, PhrasesComeInTheLanguageAsked) {
  // Two words are separated by exactly one space, and joined removes the space. With uk and seven
  // words, the typed keyword appears within a phrase of at least three words.
  for (const std::string& name : seeded_brands(R"({"words":2,"count":30})"))
    EXPECT_EQ(std::count(name.begin(), name.end(), ' '), 1) << name;
  for (const std::string& name : seeded_brands(R"({"words":2,"joined":true,"count":30})"))
    EXPECT_EQ(name.find(' '), std::string::npos) << name;
  for (const std::string& name : seeded_brands(R"({"words":7,"lang":"uk","keywords":"кава","count":30})")) {
    EXPECT_NE(unicode::to_lower(name).find("кава"), std::string::npos) << name;
    EXPECT_GE(std::count(name.begin(), name.end(), ' '), 2) << name;
  }
  // For uk phrases, joined makes no difference to the output.
  EXPECT_EQ(seeded_brands(R"({"words":3,"lang":"uk","keywords":"кава","joined":true})"),
            seeded_brands(R"({"words":3,"lang":"uk","keywords":"кава"})"));
}

TEST(GenBrands, AnswersAJsonArrayOfNames) {
  const std::string answer = gen_brands(R"({"count":3,"style":"invented","max_length":4})");
  // Three 4-letter names take 6 characters each with their quotes, plus two commas and the
  // brackets, for 22 in all. No blend fits in 1 character, so the answer is the empty array.
  ASSERT_EQ(answer.size(), 2 + 3 * 6 + 2u) << answer;  // ["Xxxx","Xxxx","Xxxx"]
  EXPECT_EQ(answer.front(), '[');
  EXPECT_EQ(answer.back(), ']');
  EXPECT_EQ(std::count(answer.begin(), answer.end(), '"'), 6);
  EXPECT_EQ(gen_brands(R"({"keywords":"coffee cloud","words":0,"max_length":1})"), "[]");
}

}  // namespace
}  // namespace qim

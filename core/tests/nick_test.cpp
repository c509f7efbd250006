/*
 * Tests the nickname generator with GoogleTest, stage by stage: reading options, the word tables,
 * splitting text into words, cutting words into pieces, building scored candidates, the full
 * make_nicknames pass and the gen_nicknames JSON answer. Random sources that repeat fixed values
 * or follow a script (FixedRandom, ScriptedRandom, a local queue) fix every draw, so tests can
 * assert exact values, scores and draw counts. Runs on SeededRandom instead check properties
 * across many outputs. Each test builds its own random source, because draws are consumed in order
 * and a shared source would shift every later result.
 */
#include "nick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bip39_words.h"
#include "lib.h"
#include "tables.h"
#include "test_support.h"
#include "unicode.h"

namespace qim {
namespace {

using testing::ScriptedRandom;

// Hands out the same draws forever: `u32` for every 32-bit draw (0 gives no
// jitter and the lowest value of every uniform draw) and `u64` for every
// 64-bit draw (0 makes every chance succeed, all ones makes every one fail).
class FixedRandom final : public RandomSource {
 public:
  FixedRandom(std::uint32_t u32, std::uint64_t u64) : u32_(u32), u64_(u64) {}
  // The comma operator counts the draw and then returns the fixed value, so `draws` counts calls
  // of both widths; the jitter test compares it with the candidate pool size.
  std::uint32_t next_u32() override { return ++draws, u32_; }
  std::uint64_t next_u64() override { return ++draws, u64_; }
  std::size_t draws = 0;

 private:
  std::uint32_t u32_;
  std::uint64_t u64_;
};

// These two values are meant as the second constructor argument, so a test can state whether every
// optional chance (numbers, leet) is taken or refused.
constexpr std::uint64_t never = ~std::uint64_t{0};
constexpr std::uint64_t always = 0;

// The whole text goes in as one part, so splitting it is left to the generator. The default count
// of 24 matches the default that the options test expects.
NickOptions words(std::string text, std::uint32_t count = 24) {
  NickOptions o;
  o.parts = {std::move(text)};
  o.count = count;
  return o;
}

// Alex and Nova give three pieces, so vocabulary words would be mixed in:
// without them the pool is exactly what the two words make.
NickOptions alex_nova(std::uint32_t count) {
  NickOptions o = words("Alex Nova", count);
  o.mix_words = false;
  return o;
}

// Keeps the generator's order, so later checks with `back()` and `count` refer to the order in
// which values were returned.
std::vector<std::string> values(const std::vector<NickItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(item.value);
  return out;
}

// Compares exactly, case included, so "Novalex" and "novalex" are different values here.
bool has_value(const std::vector<NickItem>& items, std::string_view value) {
  return std::any_of(items.begin(), items.end(), [&](const NickItem& i) { return i.value == value; });
}

// The first candidate of the pool with this group, these parts and (when
// given) these sources.
const Candidate* find(const std::vector<Candidate>& pool, NickGroup group, std::vector<std::string> parts,
                      std::vector<std::string> sources = {}) {
  // `parts` must match in order. An empty `sources` matches any sources. The returned pointer
  // points into `pool` and is only valid while that vector is unchanged.
  for (const auto& c : pool)
    if (c.group == group && c.parts == parts && (sources.empty() || c.sources == sources)) return &c;
  return nullptr;
}

NickPieces pieces_of(std::string text, bool mix_words = true) {
  // An empty script: callers pass texts that give enough pieces of their own. The
  // vocabulary-mixing tests script their draws themselves.
  ScriptedRandom rng{};
  const std::vector<std::string> parts{std::move(text)};
  return cut_pieces(parts, mix_words, rng);
}

// ---- Options ----

TEST(NickOptions, ReadsEveryFieldAndFallsBackToDefaults) {
  // Every field is set to a value other than its default, so each expectation below shows that the
  // field was actually read.
  const NickOptions o = read_nick_options(
      R"({"mode":"words","parts":["Alex nova"],"count":7,"digits":true,"leet":true,"email":true,)"
      R"("mix_words":false,"filter":false,"exclude":["AlexNova"],"words":"Alex nova"})");
  EXPECT_EQ(o.parts, std::vector<std::string>{"Alex nova"});
  EXPECT_EQ(o.count, 7u);
  EXPECT_TRUE(o.digits && o.leet && o.email);
  EXPECT_FALSE(o.mix_words || o.filter);
  EXPECT_EQ(o.exclude, std::vector<std::string>{"AlexNova"});

  // The array form is positional: parts, count, digits. Fields it does not reach keep their
  // defaults, which is why leet stays false.
  const NickOptions array_form = read_nick_options(R"([["jo"],3,true])");
  EXPECT_EQ(array_form.parts, std::vector<std::string>{"jo"});
  EXPECT_EQ(array_form.count, 3u);
  EXPECT_TRUE(array_form.digits);
  EXPECT_FALSE(array_form.leet);

  // Each bad input (empty, null, negative or fractional count, parts as a string or holding a
  // number, a repeated key, trailing text) is expected to give the full set of defaults, not a
  // partly read record.
  for (const char* bad : {"", "null", R"({"count":-1})", R"({"count":2.0})", R"({"parts":"alex"})",
                          R"({"parts":[1]})", R"({"count":3,"count":4})", R"({"count":3}x)"}) {
    const NickOptions d = read_nick_options(bad);
    EXPECT_TRUE(d.parts.empty()) << bad;
    EXPECT_EQ(d.count, 24u) << bad;
    EXPECT_TRUE(d.filter && d.mix_words) << bad;
    EXPECT_FALSE(d.digits || d.leet || d.email) << bad;
  }
}

// ---- Tables ----

TEST(NickTables, VocabularyIsTheSortedUnionOfAdjectivesNounsAndExtraWords) {
  const auto vocabulary = nickname_vocabulary();
  // The later Floyd-sample tests name indices 318 to 322, which rely on exactly 323 entries.
  EXPECT_EQ(vocabulary.size(), 323u);
  EXPECT_TRUE(std::is_sorted(vocabulary.begin(), vocabulary.end()));
  // Being sorted with no equal neighbours means every word appears once.
  EXPECT_EQ(std::adjacent_find(vocabulary.begin(), vocabulary.end()), vocabulary.end());
  std::set<std::string> expected(nickname_extra_words.begin(), nickname_extra_words.end());
  // Adjectives and nouns are lower-cased before the comparison; the extra words are inserted as
  // they stand.
  for (std::string_view w : english_adjectives) expected.insert(unicode::to_lower(w));
  for (std::string_view w : english_nouns) expected.insert(unicode::to_lower(w));
  EXPECT_EQ(std::set<std::string>(vocabulary.begin(), vocabulary.end()), expected);
  for (std::string_view w : vocabulary) {
    EXPECT_GE(w.size(), 3u);
    EXPECT_LE(w.size(), 8u);
  }
}

TEST(NickTables, KnownWordsAreTheVocabularyAndShortListWords) {
  std::set<std::string_view> known;
  for (std::string_view w : nickname_vocabulary()) known.insert(w);
  // Only list words of three to seven letters count here; the vocabulary adds its own words of up
  // to eight.
  for (std::string_view w : bip39_english)
    if (w.size() >= 3 && w.size() <= 7) known.insert(w);
  // The union has 2122 words, and each of them must be accepted by is_known_word.
  EXPECT_EQ(known.size(), 2122u);
  for (std::string_view w : known) EXPECT_TRUE(is_known_word(w)) << w;
  // Eight-letter list words are known only through the vocabulary.
  EXPECT_FALSE(is_known_word("abstract"));
  EXPECT_TRUE(is_known_word("electric"));
  EXPECT_TRUE(is_known_word("abandon"));
  EXPECT_FALSE(is_known_word("alex"));
  EXPECT_FALSE(is_known_word(""));
  // Vocabulary membership is narrower than being known: "abandon" is known through the list but is
  // not a vocabulary word.
  EXPECT_TRUE(is_vocabulary_word("nyx"));
  EXPECT_FALSE(is_vocabulary_word("abandon"));
}

// ---- Words ----

TEST(SplitWords, SplitsTransliteratesLowerCasesAndDeduplicates) {
  const std::string twenty = "abcdefghijklmnopqrst";
  // Each row pairs input parts with the expected words. For example, "Jean-Luc O'Neil, Ann_Marie"
  // splits at the hyphen, comma, blank and underscore but joins across the apostrophe. One-letter
  // words such as "x" and "b" are dropped. Duplicates are removed across parts as well, so "NOVA"
  // in the third part disappears. The twenty-letter word is cut to its first sixteen letters.
  const struct {
    std::vector<std::string> parts;
    std::vector<std::string> words;
  } rows[] = {
      {{"Jean-Luc O'Neil, Ann_Marie"}, {"jean", "luc", "oneil", "ann", "marie"}},
      {{"Анна"}, {"anna"}},
      {{"Щука"}, {"shchuka"}},
      {{"r2d2"}, {"r2d2"}},
      {{"Alex alex ALEX"}, {"alex"}},
      {{twenty}, {"abcdefghijklmnop"}},
      {{"john.smith"}, {"johnsmith"}},
      {{"john/smith"}, {"johnsmith"}},
      {{"x y"}, {}},
      {{""}, {}},
      {{}, {}},
      {{"!!! ?? ..."}, {}},
      // Each piece picks its own reading: і makes Гід Ukrainian, Год stays Russian.
      {{"Гід Год"}, {"hid", "god"}},
      {{"alex\tnova\nsky\u00a0sun;moon"}, {"alex", "nova", "sky", "sun", "moon"}},
      {{"a1 b", "Alex;nova", "NOVA"}, {"a1", "alex", "nova"}},
      {{"ab,,,--cd__;;ef"}, {"ab", "cd", "ef"}},
  };
  for (const auto& row : rows) {
    // The empty-parts row has no first element to print, hence the "(none)" label.
    EXPECT_EQ(split_words(row.parts), row.words) << (row.parts.empty() ? "(none)" : row.parts[0]);
  }
}

TEST(SplitWords, TakesTheFirstThirtyTwoWordsOfALongText) {
  std::string text;
  // Each word w0 to w999 has at least two characters, so every one survives filtering; only the
  // count limit can explain a list of 32.
  for (int i = 0; i < 1000; ++i) text += "w" + std::to_string(i) + " ";
  const auto list = split_words(std::vector<std::string>{text});
  ASSERT_EQ(list.size(), 32u);
  EXPECT_EQ(list.front(), "w0");
  EXPECT_EQ(list.back(), "w31");
}

// ---- Pieces ----

TEST(SyllablePrefixes, CutsAfterVowelsAndBeforeThem) {
  // Words of two letters, words of only vowels, the empty word and words with digits all give no
  // prefixes.
  const struct {
    const char* word;
    std::vector<std::string> prefixes;
  } rows[] = {
      {"alexander", {"alex", "alexan", "alexand"}},
      {"shadow", {"shad", "shadow"}},
      {"christopher", {"chr", "chris", "christ"}},
      {"jack", {"jack"}},  // ck is one unit: no "jac"
      {"sasha", {"sash"}},
      {"ab", {}},
      {"aaaa", {}},
      {"", {}},
      {"r2d2", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(syllable_prefixes(row.word), row.prefixes) << row.word;
}

TEST(KnownSubstrings, FindsKnownWordsInsideButNotTheWordItself) {
  // "maria" gives "aria", but "nova" gives nothing, because a word never counts as a substring of
  // itself. Add an s and "nova" is found.
  EXPECT_EQ(known_substrings("maria"), std::vector<std::string>{"aria"});
  EXPECT_EQ(known_substrings("nova"), std::vector<std::string>{});
  EXPECT_EQ(known_substrings("novas"), std::vector<std::string>{"nova"});
  EXPECT_EQ(known_substrings("ab"), std::vector<std::string>{});
  // Repeated occurrences are found once; longer words are found beside shorter ones.
  EXPECT_EQ(known_substrings("skysky"), std::vector<std::string>{"sky"});
  // Overlapping finds are all reported: "under" lies inside "thunder" and both are expected.
  const auto found = known_substrings("thunderstorm");
  for (const char* w : {"thunder", "under", "storm"})
    EXPECT_NE(std::find(found.begin(), found.end(), w), found.end()) << w;
}

TEST(AnagramFits, NoLetterMoreOftenThanInThePool) {
  // The pool holds a, l, e, x, n, o, v, a, so "a" is available twice and "l" once. That is why
  // "lava" fits while "llama" does not, and the digit in "nova7" has no letter to take from.
  const LetterPool pool = letter_pool(std::vector<std::string>{"alex", "nova"});
  EXPECT_TRUE(anagram_fits("oval", pool));
  EXPECT_TRUE(anagram_fits("lava", pool));  // two a's in the pool
  EXPECT_TRUE(anagram_fits("", pool));
  EXPECT_FALSE(anagram_fits("llama", pool));
  EXPECT_FALSE(anagram_fits("nova7", pool));
}

TEST(CutPieces, FirstWordsGiveSyllablePrefixesOtherWordsStayWhole) {
  const NickPieces p = pieces_of("alexander nova alexander2 maria thunderstorm");
  EXPECT_EQ(p.words, (std::vector<std::string>{"alexander", "nova", "alexander2", "maria", "thunderstorm"}));
  // With first_words 2, only "alexander" and "nova" feed the first-piece set; the other three
  // words feed `other`.
  EXPECT_EQ(p.first_words, 2u);
  for (const char* piece : {"alex", "alexan", "alexand", "nova", "nov"}) EXPECT_TRUE(p.first.contains(piece)) << piece;
  EXPECT_FALSE(p.first.contains("alexander"));  // nine letters
  // Other words: up to nine letters whole, ten or more by their prefixes;
  // known substrings of four letters or more, or of three that are vocabulary words.
  for (const char* piece : {"maria", "aria", "thunder", "storm", "under", "alexan"}) EXPECT_TRUE(p.other.contains(piece)) << piece;
  EXPECT_FALSE(p.other.contains("thunderstorm"));
  EXPECT_FALSE(p.other.contains("alexander2"));
  // "ria" is a three-letter substring of "maria", and the test expects it to be left out under the
  // three-letter vocabulary rule.
  EXPECT_FALSE(p.other.contains("ria"));
}

TEST(CutPieces, AFirstPieceEndingInDoubleYLosesOneY) {
  const NickPieces p = pieces_of("lilyy nova");
  EXPECT_TRUE(p.first.contains("lily"));
  EXPECT_FALSE(p.first.contains("lilyy"));
  // As a third word, "lilyy" lands in `other`, where the double-y trim is not expected.
  const NickPieces other = pieces_of("alex nova lilyy");
  EXPECT_TRUE(other.other.contains("lilyy"));
}

TEST(CutPieces, NoWordsGiveFourVocabularyWords) {
  // Floyd's sample of 4 out of 323 with every draw 0: 320, 321, 322, 0.
  const auto vocabulary = nickname_vocabulary();
  // All three texts give no words. `rng.left()` of zero shows that exactly four draws were made,
  // one per sampled word, and p.words keeps the order of the sample rather than sorted order.
  for (const char* parts : {"", "x y", "!!"}) {
    ScriptedRandom rng{0, 0, 0, 0};
    const std::vector<std::string> list{parts};
    const NickPieces p = cut_pieces(list, true, rng);
    EXPECT_EQ(p.words, (std::vector<std::string>{std::string(vocabulary[320]), std::string(vocabulary[321]),
                                                 std::string(vocabulary[322]), std::string(vocabulary[0])}));
    // The first two sampled vocabulary words take the place of first words.
    EXPECT_EQ(p.first_words, 2u);
    EXPECT_EQ(rng.left(), 0u);
  }
}

TEST(CutPieces, FewPiecesMixInSixVocabularyWords) {
  const auto vocabulary = nickname_vocabulary();
  // "jo" alone gives too few pieces, so six draws sample six vocabulary words. With zero draws
  // this is the four-word pattern widened to indices 318 to 322 and 0.
  ScriptedRandom rng{0, 0, 0, 0, 0, 0};
  const std::vector<std::string> jo{"jo"};
  const NickPieces p = cut_pieces(jo, true, rng);
  EXPECT_EQ(p.first, std::set<std::string>{"jo"});
  std::set<std::string> mixed;
  for (std::size_t i : {318, 319, 320, 321, 322, 0}) mixed.emplace(vocabulary[i]);
  EXPECT_EQ(p.other, mixed);
  EXPECT_EQ(rng.left(), 0u);

  ScriptedRandom none{};
  // With mixing off, nothing is sampled; an empty script is enough.
  const NickPieces unmixed = cut_pieces(jo, false, none);
  EXPECT_TRUE(unmixed.other.empty());
}

// ---- Candidates ----

TEST(AddCandidate, AcceptsOnlyPronounceableTextsOfFourToFourteenLetters) {
  const struct {
    std::vector<std::string_view> parts;
    bool accepted;
  } rows[] = {
      {{"abc"}, false},                         // too short
      {{"ab", "cd"}, true},                     // three non-vowels in a row are fine
      {{"abcdf"}, false},                       // a fourth is not
      {{"r2d2x"}, false},                       // digits are not vowels
      {{"beauty"}, false},                      // a third vowel in a row
      {{"kaiyk"}, true},                        // ... unless it is y
      {{"kaiyo"}, false},                       // y still counts in the run
      {{"alll"}, false},                        // a tripled letter
      {{"zzaa"}, true},
      {{"alexandernova", "s"}, true},           // 14
      {{"alexandernova", "ss"}, false},         // 15
      {{"the", "alex", "nova"}, true},
  };
  for (const auto& row : rows) {
    std::vector<Candidate> pool;
    bool added = false;
    // add_candidate takes the parts as a braced list, so each size is spelled out. One part uses
    // the name group, two or three use combo.
    switch (row.parts.size()) {
      case 1: added = add_candidate(pool, NickGroup::name, {row.parts[0]}, {"s"}, 1.0f); break;
      case 2: added = add_candidate(pool, NickGroup::combo, {row.parts[0], row.parts[1]}, {"s"}, 1.0f); break;
      default:
        added = add_candidate(pool, NickGroup::combo, {row.parts[0], row.parts[1], row.parts[2]}, {"s"}, 1.0f);
    }
    EXPECT_EQ(added, row.accepted) << row.parts[0];
    // A rejected text must leave the pool untouched, not add a placeholder.
    EXPECT_EQ(pool.size(), row.accepted ? 1u : 0u);
  }

  std::vector<Candidate> pool;
  // The fields are stored as given: sources keep their order and case ("The"), and plain() joins
  // the parts without a separator.
  ASSERT_TRUE(add_candidate(pool, NickGroup::styled, {"the", "alex"}, {"alex", "The"}, 7.5f));
  EXPECT_EQ(pool[0].parts, (std::vector<std::string>{"the", "alex"}));
  EXPECT_EQ(pool[0].sources, (std::vector<std::string>{"alex", "The"}));
  EXPECT_EQ(pool[0].group, NickGroup::styled);
  EXPECT_EQ(pool[0].score, 7.5f);
  EXPECT_EQ(pool[0].plain(), "thealex");
}

TEST(Candidate, IdentityIsTheGroupAndTheSourcesInAnyOrder) {
  // The aggregate order is parts, group, sources, score.
  const Candidate ab{{"alex", "nova"}, NickGroup::combo, {"alex", "nova"}, 1};
  const Candidate ba{{"nova", "alex"}, NickGroup::combo, {"nova", "alex"}, 1};
  const Candidate blend{{"novalex"}, NickGroup::blend, {"nova", "alex"}, 1};
  const Candidate three{{"jo", "sky", "sun"}, NickGroup::combo, {"jo", "sky", "sun"}, 1};
  const Candidate three_swapped{{"sky", "jo", "sun"}, NickGroup::combo, {"jo", "sky", "sun"}, 1};
  EXPECT_EQ(ab.identity(), ba.identity());
  EXPECT_NE(ab.identity(), blend.identity());
  EXPECT_EQ(three.identity(), three_swapped.identity());
  // Sources are whole texts: joining them must not make two identities equal.
  const Candidate split1{{"abcd"}, NickGroup::combo, {"ab", "cd"}, 1};
  const Candidate split2{{"abcd"}, NickGroup::combo, {"a", "bcd"}, 1};
  EXPECT_NE(split1.identity(), split2.identity());
}

TEST(MakeCandidates, KindsAndScoresOfTwoWords) {
  const NickPieces p = pieces_of("alex nova", false);
  // "nov" is a syllable prefix of "nova", which is why the alex+nov combo below exists.
  EXPECT_EQ(p.first, (std::set<std::string>{"alex", "nov", "nova"}));
  const auto pool = make_candidates(p);
  const struct {
    NickGroup group;
    std::vector<std::string> parts;
    std::vector<std::string> sources;
    float score;
  } rows[] = {
      {NickGroup::name, {"alex"}, {"alex"}, 8.0f},          // a word of the user's: 10 - 0.5 * 4
      {NickGroup::name, {"nova"}, {"nova"}, 8.0f},          // a known word
      {NickGroup::styled, {"alexix"}, {"alex", "ix"}, 8.0f},
      {NickGroup::styled, {"novix"}, {"nova", "ix"}, 7.5f},  // vowel meets vowel: the a goes
      {NickGroup::styled, {"novax"}, {"nova", "x"}, 7.5f},
      {NickGroup::styled, {"novazz"}, {"nova", "zz"}, 8.0f},
      {NickGroup::styled, {"the", "alex"}, {"alex", "The"}, 7.5f},
      {NickGroup::styled, {"big", "nova"}, {"nova", "Big"}, 7.5f},
      {NickGroup::styled, {"xela"}, {"alex", "rev"}, 8.0f},
      {NickGroup::styled, {"avon"}, {"nova", "rev"}, 8.0f},
      {NickGroup::combo, {"alex", "nova"}, {"alex", "nova"}, 16.0f},
      {NickGroup::combo, {"nova", "alex"}, {"nova", "alex"}, 16.0f},
      {NickGroup::combo, {"alex", "nov"}, {"alex", "nov"}, 13.0f},
      {NickGroup::blend, {"novalex"}, {"nova", "alex"}, 19.0f},
  };
  for (const auto& row : rows) {
    // Looking up by sources too makes each row check what a candidate was built from, not just its
    // text.
    const Candidate* c = find(pool, row.group, row.parts, row.sources);
    ASSERT_NE(c, nullptr) << row.parts[0];
    EXPECT_EQ(c->score, row.score) << row.parts[0];
  }
  // Not made: x and zz after a consonant, nov with nova (one contains the
  // other), a reversed text that is a piece, initials from two words.
  EXPECT_EQ(find(pool, NickGroup::styled, {"alexx"}), nullptr);
  EXPECT_EQ(find(pool, NickGroup::styled, {"alexzz"}), nullptr);
  EXPECT_EQ(find(pool, NickGroup::combo, {"nov", "nova"}), nullptr);
  EXPECT_TRUE(std::none_of(pool.begin(), pool.end(), [](const Candidate& c) { return c.group == NickGroup::initials; }));
  // Every plain text must lie inside the same 4 to 14 window that add_candidate enforces.
  for (const auto& c : pool) {
    const std::string plain = c.plain();
    EXPECT_GE(plain.size(), 4u);
    EXPECT_LE(plain.size(), 14u);
  }
}

TEST(MakeCandidates, ThreePartCombosSoundRewritesAndInitials) {
  const NickPieces p = pieces_of("jo al kate sky lucky");
  // Only the first two words supply first pieces, and both are two letters long, so "al" and "jo"
  // are kept whole.
  EXPECT_EQ(p.first, (std::set<std::string>{"al", "jo"}));
  const auto pool = make_candidates(p);
  // Three parts from a short first piece and two short other pieces, both orders.
  const Candidate* xyz = find(pool, NickGroup::combo, {"jo", "kate", "sky"});
  const Candidate* yxz = find(pool, NickGroup::combo, {"kate", "jo", "sky"});
  ASSERT_NE(xyz, nullptr);
  ASSERT_NE(yxz, nullptr);
  EXPECT_EQ(xyz->sources, (std::vector<std::string>{"jo", "kate", "sky"}));
  EXPECT_EQ(yxz->sources, xyz->sources);
  // Worked: 10 - 0.7 × 1 = 9.3. The reversed order scores 0.5 less, 8.8, yet shares the same
  // sources in the same order.
  EXPECT_FLOAT_EQ(xyz->score, 10.0f - 0.7f * 1.0f);
  EXPECT_FLOAT_EQ(yxz->score, xyz->score - 0.5f);
  // lucky sounds as lukai, alone and after each first piece.
  const Candidate* lukai = find(pool, NickGroup::styled, {"lukai"}, {"lucky", "style"});
  ASSERT_NE(lukai, nullptr);
  EXPECT_EQ(lukai->score, 7.0f);
  const Candidate* jo_lukai = find(pool, NickGroup::styled, {"jo", "lukai"}, {"jo", "lukai"});
  ASSERT_NE(jo_lukai, nullptr);
  // The rewritten sound also combines with a first piece; here its source is "lukai" rather than
  // "lucky", and it scores 9.
  EXPECT_EQ(jo_lukai->score, 10.0f - 1.0f);
  // Initials of the first two words with each other word.
  const Candidate* ja = find(pool, NickGroup::initials, {"ja", "lucky"}, {"ja", "lucky"});
  ASSERT_NE(ja, nullptr);
  EXPECT_EQ(ja->score, 7.0f);
  EXPECT_NE(find(pool, NickGroup::initials, {"ja", "kate"}), nullptr);
}

TEST(MakeCandidates, AnagramWordsFitTheLettersOfTheFirstWords) {
  const NickPieces p = pieces_of("alex nova storm");
  const LetterPool letters = letter_pool(std::vector<std::string>{"alex", "nova"});
  const auto pool = make_candidates(p);
  std::vector<std::string> anagrams;
  for (const auto& c : pool) {
    if (c.group == NickGroup::anagram) {
      anagrams.push_back(c.parts[0]);
      EXPECT_EQ(c.score, 9.0f);
    }
  }
  std::vector<std::string> expected;
  // The expected list follows vocabulary order: words of four letters or more that are not already
  // first pieces and fit the letters of alex and nova. Comparing whole vectors therefore checks
  // the order too.
  for (std::string_view w : nickname_vocabulary())
    if (w.size() >= 4 && !p.first.contains(std::string(w)) && anagram_fits(w, letters)) expected.emplace_back(w);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(anagrams, expected);
  // Each anagram word with each other word of up to nine letters.
  const Candidate* combo = find(pool, NickGroup::anagram_combo, {expected[0], "storm"});
  ASSERT_NE(combo, nullptr);
  // Worked: the 5 is the length of "storm". A four-letter anagram gives 10 - |4 + 5 - 8| = 9; a
  // five-letter one gives 8.
  EXPECT_EQ(combo->score, 10.0f - std::abs(static_cast<float>(expected[0].size()) + 5.0f - 8.0f));
}

TEST(MakeCandidates, SoundRewrites) {
  const struct {
    const char* word;
    const char* sound;
  } rows[] = {{"lucky", "lukai"}, {"quick", "kwik"}, {"hunter", "huntr"}, {"chris", "khriz"}, {"phone", "fone"}};
  for (const auto& row : rows) {
    // Each word follows "alex nova", so it is an other word, and its sound form is expected as a
    // single-part styled candidate.
    const auto pool = make_candidates(pieces_of(std::string("alex nova ") + row.word));
    EXPECT_NE(find(pool, NickGroup::styled, {row.sound}), nullptr) << row.word;
  }
}

// ---- The whole generator ----

TEST(MakeNicknames, PicksTheBestScoresFirst) {
  // No jitter: the blend (19) comes first, then the first combo (16); its
  // other order shares its identity and is never returned.
  FixedRandom rng(0, never);
  const auto items = make_nicknames(alex_nova(2), rng);
  EXPECT_EQ(items, (std::vector<NickItem>{{"Novalex", NickGroup::blend}, {"AlexNova", NickGroup::combo}}));

  FixedRandom again(0, never);
  // Count 100 exceeds the pool, so every value the generator can give is returned, and "NovaAlex"
  // must still be absent.
  const auto all = values(make_nicknames(alex_nova(100), again));
  EXPECT_EQ(std::count(all.begin(), all.end(), "NovaAlex"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "AlexNova"), 1);
}

TEST(MakeNicknames, JitterIsOneDrawPerCandidateAndReordersEqualScores) {
  const NickPieces p = pieces_of("alex nova", false);
  const std::size_t pool_size = make_candidates(p).size();
  // `draws` counts both widths. Equality with the pool size means no chance or other draw happens
  // in this configuration beyond the jitter.
  FixedRandom rng(0, never);
  (void)make_nicknames(alex_nova(1), rng);
  EXPECT_EQ(rng.draws, pool_size);

  // The largest jitter is just under 8: it cannot lift a 16 over a 19 plus nothing.
  FixedRandom high(0xFFFFFFFF, never);
  EXPECT_EQ(make_nicknames(alex_nova(1), high)[0].value, "Novalex");
}

TEST(MakeNicknames, CountIsClamped) {
  // One source serves all three calls; the clamped sizes do not depend on the draws.
  SeededRandom rng;
  // A count of 0 is raised to 1, and 1000 is lowered to 100.
  EXPECT_EQ(make_nicknames(words("alexander shadow hunter", 0), rng).size(), 1u);
  EXPECT_EQ(make_nicknames(words("alexander shadow hunter crystal marina thunder", 1000), rng).size(), 100u);
  EXPECT_EQ(make_nicknames(words("alexander shadow hunter", 5), rng).size(), 5u);
}

TEST(MakeNicknames, ExcludeIsHonouredUntilTheLastPass) {
  NickOptions o = alex_nova(5);
  o.exclude = {"NOVALEX"};  // case does not matter
  FixedRandom rng(0, never);
  const auto items = make_nicknames(o, rng);
  EXPECT_EQ(items.front().value, "AlexNova");
  EXPECT_FALSE(has_value(items, "Novalex"));

  // An excluded value with a number does not exclude its plain text.
  o.exclude = {"Novalex77"};
  FixedRandom rng2(0, never);
  EXPECT_EQ(make_nicknames(o, rng2).front().value, "Novalex");

  // Exclusion is by plain text: NovaAlex stands in for the excluded AlexNova
  // (and takes its identity). When the other candidates run out, the last
  // pass returns the excluded blend after all.
  o.count = 100;
  o.exclude = {"novalex", "alexnova"};
  FixedRandom rng3(0, never);
  const auto all = values(make_nicknames(o, rng3));
  // Fewer than 100 values show that the generator ran out rather than reaching the count.
  ASSERT_LT(all.size(), 100u);
  EXPECT_EQ(all.back(), "Novalex");
  EXPECT_EQ(std::count(all.begin(), all.end(), "Novalex"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "NovaAlex"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "AlexNova"), 0);
}

TEST(MakeNicknames, NoValueTwiceWhateverItsCaseNumberOrLeet) {
  // The words hold no digits, so undoing leet digits or cutting a trailing
  // number gives back the plain text.
  SeededRandom rng;
  for (bool leet : {false, true}) {
    // Each word appears twice in different case, to tempt duplicates. Leet and digits are switched
    // on one at a time, so each base can be undone without ambiguity.
    NickOptions o = words("Alex alex Nova nova Sky sky", 100);
    o.leet = leet;
    o.digits = !leet;
    for (int round = 0; round < 20; ++round) {
      std::set<std::string> bases;
      for (const auto& item : make_nicknames(o, rng)) {
        std::string base;
        for (char c : item.value) {
          // This maps 4, 3, 1 and 0 back to a, e, i and o. Without leet, the base ends at the
          // first digit.
          if (leet) c = c == '4' ? 'a' : c == '3' ? 'e' : c == '1' ? 'i' : c == '0' ? 'o' : c;
          else if (std::isdigit(static_cast<unsigned char>(c))) break;
          base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The set is fresh each round, so uniqueness is checked within a single call, not across
        // calls.
        EXPECT_TRUE(bases.insert(base).second) << item.value;
      }
    }
  }
}

TEST(MakeNicknames, EveryPlainTextHasTheNicknameShape) {
  SeededRandom rng;
  // The inputs are empty text, Cyrillic, digits only, all vowels, one very long word, control
  // bytes, emoji, mixed scripts, soft and hard signs, runs of y, and single letters.
  const std::string hostile[] = {
      "", "alexander shadow", "Щука Анна", "r2d2 c3po bb8", "jo", "eee ooo aaa", "1234 5678 90",
      std::string(100000, 'k') + " " + std::string(5000, 'a'), "\x01\x02\x7f \x1f", "😀😀 🙂", "Straße Κώστας 山田 ўђ",
      "ъь ЪЬ", "yyyyy yyy", "a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q-r-s-t-u-v-w-x-y-z",
  };
  for (const std::string& text : hostile) {
    for (const auto& item : make_nicknames(words(text, 100), rng)) {
      const std::string lower = unicode::to_lower(item.value);
      std::vector<Candidate> check;
      // Lower-cased and fed back as one part of the same group, each value must pass the same
      // length and pronounceability test. The score of 0 plays no part in that check.
      EXPECT_TRUE(add_candidate(check, item.group, {lower}, {"x"}, 0)) << text.substr(0, 40) << ": " << item.value;
    }
  }
}

TEST(MakeNicknames, EmailFormIsLowerCaseDottedWithoutLeet) {
  // Every chance succeeds: no leet draw in e-mail form, a number 1 from the first kind.
  NickOptions o = alex_nova(3);
  o.email = true;
  o.leet = true;
  o.digits = true;
  FixedRandom rng(0, always);
  const auto items = make_nicknames(o, rng);
  ASSERT_EQ(items.size(), 3u);
  // Parts are joined by a dot in e-mail form ("alex.nova1"), while the blend has no part boundary
  // to mark.
  EXPECT_EQ(items[0].value, "novalex1");
  EXPECT_EQ(items[1].value, "alex.nova1");

  SeededRandom seeded;
  o.count = 100;
  for (const auto& item : make_nicknames(o, seeded)) {
    const std::string& v = item.value;
    const std::size_t letters_end = v.find_first_of("0123456789");
    EXPECT_EQ(v, unicode::to_lower(v));
    // Searching for a non-digit from the first digit onward must find nothing, so digits appear
    // only as a trailing run.
    EXPECT_EQ(v.find_first_not_of("0123456789", letters_end == std::string::npos ? v.size() : letters_end),
              std::string::npos)
        << v;  // digits only at the end
    EXPECT_NE(v.front(), '.');
    EXPECT_NE(v.back(), '.');
  }
}

TEST(MakeNicknames, LeetReplacesVowelsExceptTheFirstCharacter) {
  // "Anna" holds capital and small a's; with every chance taken, "Ann4" shows the final a replaced
  // and the first letter kept.
  NickOptions o = words("Anna", 100);
  o.leet = true;
  FixedRandom rng(0, always);
  const auto items = make_nicknames(o, rng);
  EXPECT_TRUE(has_value(items, "Ann4"));
  for (const auto& item : items) {
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(item.value.front()))) << item.value;
    // Past the first character, no a, e, i or o of either case may remain; u is not among the
    // checked letters.
    EXPECT_EQ(item.value.substr(1).find_first_of("aeioAEIO"), std::string::npos) << item.value;
  }
}

TEST(MakeNicknames, NumbersFollowTheirThreeKinds) {
  NickOptions o = alex_nova(1);
  o.digits = true;
  const struct {
    std::vector<std::uint64_t> kind_draws;  // after the chance draw
    const char* value;
  } rows[] = {
      {{0x00000000, 0x00000000}, "Novalex1"},     // kind 0: [1, 99]
      {{0x00000000, 0xFF5FFFFF}, "Novalex99"},
      {{0x60000000, 0x00000000}, "Novalex7"},     // kind 1: the number suffixes
      {{0x60000000, 0xF54FFFFF}, "Novalex777"},
      {{0xB0000000, 0x00000000}, "Novalex1980"},  // kind 2: a year
      {{0xB0000000, 0xFE5FFFFF}, "Novalex2025"},
  };
  // The jitter takes one draw per candidate, so the script starts with that many zeros.
  const std::size_t jitter = make_candidates(pieces_of("alex nova", false)).size();
  for (const auto& row : rows) {
    // The scripted source answers the jitter with zeros, then the chance and the number.
    std::deque<std::uint64_t> draws(jitter, 0);
    draws.push_back(always);
    draws.insert(draws.end(), row.kind_draws.begin(), row.kind_draws.end());
    // A local queue source is used because this test needs specific 64-bit values in a set order.
    // next_u32 truncates a 64-bit entry, so both widths consume the same queue.
    struct Queue final : RandomSource {
      std::deque<std::uint64_t> d;
      std::uint32_t next_u32() override { return static_cast<std::uint32_t>(next_u64()); }
      std::uint64_t next_u64() override {
        // An empty queue reports the failure and returns 0, so the run ends instead of reading
        // past the script.
        if (d.empty()) {
          ADD_FAILURE() << "ran dry";
          return 0;
        }
        const auto v = d.front();
        d.pop_front();
        return v;
      }
    } rng;
    rng.d = draws;
    EXPECT_EQ(make_nicknames(o, rng), (std::vector<NickItem>{{row.value, NickGroup::blend}}));
    // An empty queue afterwards means the generator used exactly the jitter, the chance and the
    // scripted number draws.
    EXPECT_TRUE(rng.d.empty());
  }

  // About half of the values end in a number; every year lies in 1980–2025.
  SeededRandom seeded;
  std::size_t total = 0, numbered = 0;
  // Ten rounds of up to 100 values give enough samples for the 40 to 60 percent band below.
  for (int round = 0; round < 10; ++round) {
    NickOptions d = words("alexander shadow hunter crystal", 100);
    d.digits = true;
    for (const auto& item : make_nicknames(d, seeded)) {
      ++total;
      const std::size_t at = item.value.find_first_of("0123456789");
      if (at == std::string::npos) continue;
      ++numbered;
      // The number read starts at the first digit, which the earlier tests show comes only at the
      // end of a value.
      const int n = std::stoi(item.value.substr(at));
      EXPECT_TRUE((n >= 1 && n <= 99) || n == 777 || (n >= 1980 && n <= 2025)) << item.value;
    }
  }
  EXPECT_GT(numbered, total * 4 / 10);
  EXPECT_LT(numbered, total * 6 / 10);
}

TEST(MakeNicknames, InitialsOnlyWithThreeWords) {
  SeededRandom rng;
  // The groups are collected over five rounds, so a group missing from one random draw still has
  // several chances to appear.
  auto groups = [&](const char* text) {
    std::set<NickGroup> out;
    for (int round = 0; round < 5; ++round)
      for (const auto& item : make_nicknames(words(text, 100), rng)) out.insert(item.group);
    return out;
  };
  EXPECT_FALSE(groups("alex kate").contains(NickGroup::initials));
  EXPECT_TRUE(groups("alex kate nova").contains(NickGroup::initials));

  // Initials in capitals, then the word capitalised.
  FixedRandom fixed(0, never);
  bool found = false;
  for (const auto& item : make_nicknames(words("alex kate nova", 100), fixed))
    if (item.group == NickGroup::initials) found |= item.value == "AKNova";
  EXPECT_TRUE(found);
}

TEST(MakeNicknames, FilterDropsRudeValues) {
  NickOptions o = words("porn star", 100);
  SeededRandom rng;
  // With filtering on, every value must pass. Turned off, the same words must give at least one
  // value that fails, which shows the filter has something to remove.
  for (const auto& item : make_nicknames(o, rng)) EXPECT_TRUE(passes_filter(item.value)) << item.value;
  o.filter = false;
  const auto unfiltered = make_nicknames(o, rng);
  EXPECT_TRUE(std::any_of(unfiltered.begin(), unfiltered.end(), [](const NickItem& i) { return !passes_filter(i.value); }));
}

TEST(MakeNicknames, MixingFillsInForAShortWord) {
  SeededRandom rng;
  // "jo" alone gives enough pieces only once vocabulary words are mixed in; without mixing the
  // result is empty.
  EXPECT_FALSE(make_nicknames(words("jo"), rng).empty());
  NickOptions o = words("jo");
  o.mix_words = false;
  EXPECT_TRUE(make_nicknames(o, rng).empty());
}

TEST(GenNicknames, AnswersAnArrayOfValueAndGroup) {
  // No values give the bare empty array.
  EXPECT_EQ(gen_nicknames(R"({"parts":["jo"],"mix_words":false})"), "[]");
  const std::string answer = gen_nicknames(R"({"parts":["Alex Nova"],"count":3})");
  EXPECT_EQ(answer.rfind(R"([{"value":")", 0), 0u) << answer;
  EXPECT_NE(answer.find(R"(","group":")"), std::string::npos);
  // Counting opening braces counts the items returned.
  EXPECT_EQ(std::count(answer.begin(), answer.end(), '{'), 3);
  // Defaults: four random words, 24 values.
  for (const char* defaults : {"{}", "", "not json", R"({"count":-1})"}) {
    const std::string d = gen_nicknames(defaults);
    EXPECT_EQ(std::count(d.begin(), d.end(), '{'), 24) << defaults;
  }
}

}  // namespace
}  // namespace qim

/*
 * Tests the phrase generator for English, Ukrainian and Russian by scripting every random draw
 * with ScriptedRandom. Each case then fixes both the output text and exactly how many draws that
 * phrase shape consumes. SeededRandom loops check properties that must hold over many outputs.
 * Separate tests cover the helpers the generators rely on: join_camel, phrase_language,
 * noun_class, agree_uk and agree_ru, the sizes and agreement of the word tables, and
 * capitalise_phrase.
 */
#include "phrase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

using testing::ScriptedRandom;
using Words = std::vector<std::string>;

// The 32-bit draw that a uniform draw below n turns into i.
constexpr std::uint64_t at(std::uint64_t i, std::uint64_t n) { return ((i << 32) + n - 1) / n; }

// Coin draws: heads takes a quality adjective, tails a colour and place adjective.
constexpr std::uint64_t heads = 0;
// Only the top bit is set, so tails sits at the far end of the 64-bit range while heads is zero.
constexpr std::uint64_t tails = std::uint64_t{1} << 63;

// Indices into the noun tables.
constexpr std::uint64_t uk_nouns = 99, ru_nouns = 102;
// These index the Ukrainian noun table, whose size of 99 is asserted in PhraseTables, so a
// reordered table shows up as a wrong word in the SlavicPhrase cases.
constexpr std::uint64_t uk_zirka = 43, uk_more = 70, uk_tekhnolohii = 84;
// Index into the Russian table of 102 nouns; "сети" is plural, which drives the plural adjectives
// in its case.
constexpr std::uint64_t ru_seti = 90;

// ---- English ----

TEST(EnglishPhrase, ShapesWithoutKeywords) {
  // The first draw picks the shape, out of 3 for size 2 and 5 otherwise. The rest pick words from
  // tables whose sizes appear as the second argument of at.
  struct Case {
    std::uint32_t size;
    std::initializer_list<std::uint64_t> draws;
    const char* spaced;
    const char* joined;
  };
  const Case cases[] = {
      {2, {at(0, 3), heads, at(0, 34), at(0, 78)}, "New Square", "NewSquare"},
      {2, {at(1, 3), tails, at(4, 30), at(3, 78)}, "White Lighthouse", "WhiteLighthouse"},
      {2, {at(2, 3), tails, at(1, 30), at(3, 24)}, "Blue Labs", "BlueLabs"},
      {3, {at(0, 5), at(17, 34), at(4, 30), at(3, 78)}, "Quiet White Lighthouse", "QuietWhiteLighthouse"},
      {3, {at(1, 5), at(4, 34), at(2, 30), at(6, 78)}, "Bright Green Fox", "BrightGreenFox"},
      {3, {at(2, 5), heads, at(4, 34), at(7, 78), at(0, 24)}, "Bright Owl Technologies", "BrightOwlTechnologies"},
      {3, {at(3, 5), at(0, 15), at(0, 20)}, "House of Ideas", "HouseOfIdeas"},
      // Two different nouns in the order drawn: 6, then 7.
      {3, {at(4, 5), at(6, 77), at(7, 78)}, "Fox & Owl", "FoxAndOwl"},
      // The second draw hits the first: 77 goes in front of it.
      {3, {at(4, 5), at(6, 77), at(6, 78)}, "Sail & Fox", "SailAndFox"},
      // Any size but 2 makes three words.
      {7, {at(3, 5), at(14, 15), at(19, 20)}, "Academy of Bread", "AcademyOfBread"},
  };
  // Each case runs twice from a fresh script, spaced and joined, so both forms must consume the
  // same draws.
  for (const auto& c : cases) {
    for (bool joined : {false, true}) {
      ScriptedRandom rng(c.draws);
      EXPECT_EQ(english_phrase(rng, {}, c.size, joined), joined ? c.joined : c.spaced);
      // A leftover draw means the shape consumed fewer draws than scripted; the spaced text labels
      // the failure.
      EXPECT_EQ(rng.left(), 0u) << c.spaced;
    }
  }
}

TEST(EnglishPhrase, ShapesWithAKeyword) {
  // With two keywords the first draw, at(k, 2), picks which one. "iPhone" comes out as "Iphone"
  // because words are recapitalised.
  const Words keywords = {"coffee", "iPhone"};
  struct Case {
    std::uint32_t size;
    std::initializer_list<std::uint64_t> draws;
    const char* spaced;
    const char* joined;
  };
  // With a keyword, size 2 chooses among 3 shapes and size 3 among 4, and the keyword takes the
  // place of one table word.
  const Case cases[] = {
      {2, {at(0, 2), at(0, 3), tails, at(5, 30)}, "Golden Coffee", "GoldenCoffee"},
      {2, {at(1, 2), at(1, 3), at(3, 24)}, "Iphone Labs", "IphoneLabs"},
      {2, {at(0, 2), at(2, 3), at(25, 78)}, "Coffee Sun", "CoffeeSun"},
      {3, {at(0, 2), at(0, 4), heads, at(2, 34), at(1, 24)}, "Prime Coffee Solutions", "PrimeCoffeeSolutions"},
      {3, {at(0, 2), at(1, 4), at(0, 15)}, "House of Coffee", "HouseOfCoffee"},
      {3, {at(0, 2), at(2, 4), at(6, 78)}, "Coffee & Fox", "CoffeeAndFox"},
      {3, {at(1, 2), at(3, 4), at(0, 34), at(0, 30)}, "New Red Iphone", "NewRedIphone"},
  };
  for (const auto& c : cases) {
    for (bool joined : {false, true}) {
      ScriptedRandom rng(c.draws);
      EXPECT_EQ(english_phrase(rng, keywords, c.size, joined), joined ? c.joined : c.spaced);
      EXPECT_EQ(rng.left(), 0u) << c.spaced;
    }
  }
}

TEST(EnglishPhrase, AndPairsAlwaysHoldTwoDifferentNouns) {
  SeededRandom rng;
  int pairs = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string phrase = english_phrase(rng, {}, 3, false);
    const auto amp = phrase.find(" & ");
    if (amp == std::string::npos) continue;
    ++pairs;
    // Both sides are compared as whole strings, so a phrase like "Fox & Fox" fails here.
    EXPECT_NE(phrase.substr(0, amp), phrase.substr(amp + 3)) << phrase;
  }
  // One pattern in five.
  EXPECT_GT(pairs, 300);
  // At one in five the expected count is 400, with a standard deviation near 18 over 2000 phrases,
  // so the window sits more than five deviations from the mean on each side.
  EXPECT_LT(pairs, 500);
}

// Each word gets its first letter upper-cased with full case mapping and the rest lowered, so "ßa"
// grows to "SSa" and "кАВА" becomes "Кава"; a lone "&" is spelt "And" and an empty list gives an
// empty string.
TEST(JoinCamel, CapitalisesEachWordAndSpellsAnd) {
  EXPECT_EQ(join_camel(Words{"Fox", "&", "Owl"}), "FoxAndOwl");
  EXPECT_EQ(join_camel(Words{"House", "of", "Ideas"}), "HouseOfIdeas");
  EXPECT_EQ(join_camel(Words{"iPhone", "LABS"}), "IphoneLabs");
  EXPECT_EQ(join_camel(Words{"éCLAIR", "&", "ßa", "кАВА"}), "ÉclairAndSSaКава");
  EXPECT_EQ(join_camel(Words{}), "");
}

// ---- Ukrainian and Russian ----

TEST(PhraseLanguage, OnlyUkAndRuExactly) {
  // The lookup returns the address of the shared table. Only the exact lowercase codes match; case
  // variants, empty text and a trailing space all give nullptr.
  EXPECT_EQ(phrase_language("uk"), &ukrainian_phrases);
  EXPECT_EQ(phrase_language("ru"), &russian_phrases);
  for (const char* lang : {"en", "de", "", "UK", "Ru", "uk "}) EXPECT_EQ(phrase_language(lang), nullptr) << lang;
}

TEST(SlavicPhrase, UkrainianWithKeywordKava) {
  // With one keyword, at(0, 1) = 0 is its pick; it stays in the script because the generator still
  // draws for it.
  const Words kava = {"кава"};
  struct Case {
    std::uint32_t size;
    std::initializer_list<std::uint64_t> draws;
    const char* phrase;
  };
  // "кава" is feminine, class 1, so every adjective here is agreed: "Нова", "Синя", "Світла".
  const Case cases[] = {
      {2, {at(0, 1), at(0, 3), heads, at(0, 32)}, "Нова кава"},
      {2, {at(0, 1), at(0, 3), tails, at(1, 30)}, "Синя кава"},
      {2, {at(0, 1), at(1, 3), at(0, 11)}, "Кава Плюс"},
      {2, {at(0, 1), at(2, 3), at(0, 14)}, "Студія «Кава»"},
      {3, {at(0, 1), at(0, 3), at(0, 32), at(1, 30)}, "Нова синя кава"},
      {3, {at(0, 1), at(1, 3), at(0, 14), heads, at(3, 32)}, "Студія «Світла кава»"},
      {3, {at(0, 1), at(2, 3), at(uk_more, uk_nouns)}, "Кава і море"},
  };
  for (const auto& c : cases) {
    ScriptedRandom rng(c.draws);
    EXPECT_EQ(slavic_phrase(rng, ukrainian_phrases, c.size, kava), c.phrase);
    EXPECT_EQ(rng.left(), 0u) << c.phrase;
  }
}

TEST(SlavicPhrase, RussianKeywordsTakeTheirClassFromTheLastLetter) {
  struct Case {
    const char* keyword;
    std::initializer_list<std::uint64_t> draws;
    const char* phrase;
  };
  // The keyword's last letter sets the class: ч gives masculine, о neuter and и plural. A
  // capitalised "Кава" still counts as feminine and keeps its capital.
  const Case cases[] = {
      {"ключ", {at(0, 1), at(0, 3), heads, at(0, 33)}, "Новый ключ"},
      {"облако", {at(0, 1), at(0, 3), heads, at(0, 33)}, "Новое облако"},
      {"сети", {at(0, 1), at(0, 3), tails, at(1, 30)}, "Синие сети"},
      {"Кава", {at(0, 1), at(0, 3), heads, at(0, 33)}, "Новая Кава"},
  };
  for (const auto& c : cases) {
    ScriptedRandom rng(c.draws);
    EXPECT_EQ(slavic_phrase(rng, russian_phrases, 2, Words{c.keyword}), c.phrase);
    EXPECT_EQ(rng.left(), 0u) << c.phrase;
  }
}

// A Latin keyword gets class 0, so the masculine "Новий" stays. In first position it is
// capitalised to "Cloud". Inside guillemets only its first letter changes, giving "IPhone", unlike
// the English "Iphone".
TEST(SlavicPhrase, LatinKeywordIsUsedAsTypedWithClassZero) {
  const Words cloud = {"cloud"};
  ScriptedRandom masculine{at(0, 1), at(0, 3), heads, at(0, 32)};
  EXPECT_EQ(slavic_phrase(masculine, ukrainian_phrases, 2, cloud), "Новий cloud");
  ScriptedRandom first{at(0, 1), at(1, 3), at(3, 11)};
  EXPECT_EQ(slavic_phrase(first, ukrainian_phrases, 2, cloud), "Cloud Про");
  ScriptedRandom quoted{at(0, 1), at(2, 3), at(10, 14)};
  EXPECT_EQ(slavic_phrase(quoted, ukrainian_phrases, 2, Words{"iPhone"}), "Клуб «IPhone»");
}

TEST(SlavicPhrase, WithoutKeywordsTheTableClassDecides) {
  struct Case {
    const PhraseLanguage* language;
    std::uint32_t size;
    std::initializer_list<std::uint64_t> draws;
    const char* phrase;
  };
  // Without keywords the first draw picks among 6 shapes for size 2 and 5 for size 3. The noun's
  // own class drives agreement: "технології" is plural, so it gets "Нові сині".
  const Case cases[] = {
      {&ukrainian_phrases, 2, {at(3, 6), at(uk_zirka, uk_nouns), tails, at(1, 30)}, "Синя зірка"},
      {&ukrainian_phrases, 2, {at(4, 6), at(0, 14), at(uk_more, uk_nouns)}, "Студія «Море»"},
      {&ukrainian_phrases, 2, {at(5, 6), at(uk_tekhnolohii, uk_nouns), at(0, 11)}, "Технології Плюс"},
      {&ukrainian_phrases, 3, {at(1, 5), at(uk_tekhnolohii, uk_nouns), at(0, 32), at(1, 30)}, "Нові сині технології"},
      {&ukrainian_phrases, 3, {at(3, 5), at(uk_zirka, uk_nouns), at(0, 14), heads, at(9, 32)}, "Студія «Тиха зірка»"},
      // Two singular nouns (84 in Ukrainian, 87 in Russian) in the order drawn.
      {&ukrainian_phrases, 3, {at(4, 5), at(1, 83), at(70, 84)}, "Маяк і море"},
      {&russian_phrases, 3, {at(4, 5), at(3, 86), at(1, 87)}, "Ключ и маяк"},
      {&russian_phrases, 3, {at(0, 5), at(ru_seti, ru_nouns), at(12, 33), at(18, 30)}, "Большие морские сети"},
      {&russian_phrases, 2, {at(0, 6), at(73, ru_nouns), tails, at(29, 30)}, "Вечернее море"},
  };
  for (const auto& c : cases) {
    ScriptedRandom rng(c.draws);
    EXPECT_EQ(slavic_phrase(rng, *c.language, c.size, {}), c.phrase);
    EXPECT_EQ(rng.left(), 0u) << c.phrase;
  }
}

// Over many draws: a capital first, a capital after each «, and (with a
// feminine keyword) never a masculine adjective.
TEST(SlavicPhrase, AlwaysCapitalisedAndAgreeing) {
  SeededRandom rng;
  // Both languages, with and without the feminine keyword, at sizes 2 and 3, make 2,400 phrases.
  for (const PhraseLanguage* language : {&ukrainian_phrases, &russian_phrases}) {
    for (const Words& keywords : {Words{}, Words{"кава"}}) {
      for (std::uint32_t size : {2u, 3u}) {
        for (int i = 0; i < 300; ++i) {
          const std::string phrase = slavic_phrase(rng, *language, size, keywords);
          // Decoding to code points lets the checks see the first letter and the one after each «
          // as whole characters rather than UTF-8 bytes.
          const std::u32string chars = utf8::decode(phrase);
          ASSERT_FALSE(chars.empty());
          EXPECT_TRUE(unicode::is_uppercase(chars[0])) << phrase;
          for (std::size_t j = 0; j + 1 < chars.size(); ++j) {
            if (chars[j] == U'«') {
              EXPECT_TRUE(unicode::is_uppercase(chars[j + 1])) << phrase;
            }
          }
          if (!keywords.empty()) {
            // These endings followed by a space are masculine adjective forms; with "кава" every
            // adjective must have been agreed away from them.
            for (const char* masculine : {"ий ", "ій ", "ый ", "ой "})
              EXPECT_EQ(phrase.find(masculine), std::string::npos) << phrase;
          }
        }
      }
    }
  }
}

// ---- Classes and agreement ----

TEST(NounClass, FromTheLastLetter) {
  struct Case {
    const char* word;
    NounClass expected;
  };
  // The class comes from the last letter, case-insensitively for Cyrillic: а and я give 1; о, е
  // and є give 2; и, ы and і give 3. Anything else gives 0, including ь, ї, Latin letters and the
  // empty word.
  const Case cases[] = {
      {"", 0},      {"ключ", 0},   {"сіль", 0},  {"cloud", 0},  {"KAVA", 0},  {"мої", 0},
      {"кава", 1},  {"КАВА", 1},   {"земля", 1}, {"облако", 2}, {"поле", 2},  {"ПОЛЕ", 2},
      {"щастє", 2}, {"сети", 3},   {"окны", 3},  {"мережі", 3}, {"МЕРЕЖІ", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(noun_class(c.word), c.expected) << c.word;
}

struct Agreement {
  const char* adjective;
  const char* feminine;
  const char* neuter;
  const char* plural;
};

// Class 0 must return the masculine form untouched, and classes 1 to 3 must give the feminine,
// neuter and plural forms of the row.
void expect_agreement(std::string (*agree)(std::string_view, NounClass), const Agreement& row) {
  EXPECT_EQ(agree(row.adjective, 0), row.adjective);
  EXPECT_EQ(agree(row.adjective, 1), row.feminine) << row.adjective;
  EXPECT_EQ(agree(row.adjective, 2), row.neuter) << row.adjective;
  EXPECT_EQ(agree(row.adjective, 3), row.plural) << row.adjective;
}

TEST(AgreeUk, EveryEnding) {
  // In Ukrainian ий becomes а, е, і, and ій becomes я, є, і.
  const Agreement rows[] = {
      {"новий", "нова", "нове", "нові"},
      {"тихий", "тиха", "тихе", "тихі"},
      {"свіжий", "свіжа", "свіже", "свіжі"},
      {"синій", "синя", "синє", "сині"},
      {"вечірній", "вечірня", "вечірнє", "вечірні"},
      // Other endings and texts too short to have a stem stay as they are.
      {"мамин", "мамин", "мамин", "мамин"},
      {"ий", "ий", "ий", "ий"},
      {"", "", "", ""},
  };
  for (const auto& row : rows) expect_agreement(agree_uk, row);
}

TEST(AgreeRu, EveryEndingWithVelarAndHushingStems) {
  const Agreement rows[] = {
      {"новый", "новая", "новое", "новые"},
      {"умный", "умная", "умное", "умные"},
      // ой: plural ие after a velar or hushing stem.
      {"золотой", "золотая", "золотое", "золотые"},
      {"морской", "морская", "морское", "морские"},
      {"дорогой", "дорогая", "дорогое", "дорогие"},
      {"большой", "большая", "большое", "большие"},
      // ий: velar stems take ая and ое, hushing stems ая and ее, others яя and ее.
      {"тихий", "тихая", "тихое", "тихие"},
      {"яркий", "яркая", "яркое", "яркие"},
      {"строгий", "строгая", "строгое", "строгие"},
      {"свежий", "свежая", "свежее", "свежие"},
      {"хороший", "хорошая", "хорошее", "хорошие"},
      {"горячий", "горячая", "горячее", "горячие"},
      {"тощий", "тощая", "тощее", "тощие"},
      {"синий", "синяя", "синее", "синие"},
      {"утренний", "утренняя", "утреннее", "утренние"},
      {"мамин", "мамин", "мамин", "мамин"},
      {"ый", "ый", "ый", "ый"},
  };
  for (const auto& row : rows) expect_agreement(agree_ru, row);
}

// Every adjective of the tables is masculine, so it changes for a feminine noun.
TEST(PhraseTables, EveryAdjectiveAgrees) {
  // Class 1 is fed because every table entry is masculine. An unchanged result marks an adjective
  // whose ending the agreement function leaves as is, like "мамин" above.
  for (const PhraseLanguage* language : {&ukrainian_phrases, &russian_phrases}) {
    for (auto table : {language->adjectives, language->colours})
      for (std::string_view a : table) EXPECT_NE(language->agree(a, 1), a) << a;
  }
  // These sizes are the n in the at(i, 32), at(i, 33), uk_nouns and ru_nouns draws above, so a
  // table change fails here as well as in the scripted phrases.
  EXPECT_EQ(ukrainian_phrases.adjectives.size(), 32u);
  EXPECT_EQ(russian_phrases.adjectives.size(), 33u);
  EXPECT_EQ(ukrainian_phrases.nouns.size(), 99u);
  EXPECT_EQ(russian_phrases.nouns.size(), 102u);
}

TEST(CapitalisePhrase, FirstLetterAndAfterEachGuillemet) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The first letter of the text and of each «-quoted part is capitalised, skipping leading
  // digits, so "7up" becomes "7Up". The rest of each word is left as is ("ПЛЮС" stays), and an
  // empty quote stays empty.
  const Case cases[] = {
      {"нова зірка", "Нова зірка"},
      {"студія «тихий маяк»", "Студія «Тихий маяк»"},
      {"«кава» і «море»", "«Кава» і «Море»"},
      {"7up «42 ideas»", "7Up «42 Ideas»"},
      {"cloud ПЛЮС", "Cloud ПЛЮС"},
      {"ßa", "SSa"},
      {"", ""},
      {"«»", "«»"},
  };
  for (const auto& c : cases) EXPECT_EQ(capitalise_phrase(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace qim

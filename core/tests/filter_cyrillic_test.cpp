// The rude-word filter checks a Cyrillic text through the core's own
// transliteration: the transliteration of every Cyrillic root and short word
// that the lists hold in Latin letters must itself be caught.

#include <gtest/gtest.h>

#include <string>

#include "lib.h"

namespace qim {
namespace {

// The Cyrillic source of every listed root that comes from Russian or
// Ukrainian (roots match anywhere inside a text).
constexpr const char* cyrillic_roots[] = {
    "хуй",  "хуи",   "пизд",  "писда", "ебаный", "ёбаный", "єбат",  "ебуч",
    "заеб", "ебаш",  "бля",   "мудак", "мудил", "залуп", "гандон", "гондон", "пидор", "пидар", "підор",
    "шлюх", "ублюд", "дерьмо", "говно", "гавно", "жопа",  "трахат", "дроч",  "курва", "шалав", "кацап",
    "жид",  "хохол",
};

// The Cyrillic source of every listed short word that comes from Russian or
// Ukrainian (short words match only as whole words), and of the three roots
// whose Russian spelling is listed as a short word.
constexpr const char* cyrillic_words[] = {
    "сука", "лох",   "чмо",  "козел", "дурак", "дура", "урод", "тупой", "пидр",
    "мразь", "тварь", "соси", "хрен",  "зад",   "ебат", "ебал", "ебан",
};

// The Ukrainian reading of a text without Ukrainian-only letters: a leading ї
// chooses it and gives "yi", which is cut off again. (и reads y, г reads h.)
std::string ukrainian_reading(const std::string& text) { return transliterate("ї" + text).substr(2); }

TEST(RudeWordFilter, TheCoresTransliterationOfEveryCyrillicRootIsCaughtAnywhere) {
  for (const std::string root : cyrillic_roots) {
    for (const std::string& latin : {transliterate(root), ukrainian_reading(root)}) {
      EXPECT_FALSE(passes_filter(latin)) << root << " as " << latin;
      EXPECT_FALSE(passes_filter("Mega" + latin + "Star")) << root << " as " << latin;
    }
    EXPECT_FALSE(passes_filter(root)) << root;
    EXPECT_FALSE(passes_filter("за" + root + "ка")) << root;
    EXPECT_FALSE(passes_filter("ї" + root)) << root;  // the Ukrainian reading
  }
}

// In a text of several words the transliteration runs them together, so only
// the word on its own reaches the word check; a lone word has no Ukrainian
// letter, so its reading is the Russian one (unless it has a Ukrainian letter).
TEST(RudeWordFilter, TheCoresTransliterationOfEveryCyrillicShortWordIsCaughtAsAWord) {
  for (const std::string word : cyrillic_words) {
    const std::string latin = transliterate(word);
    EXPECT_FALSE(passes_filter(latin)) << word << " as " << latin;
    EXPECT_FALSE(passes_filter("Big " + latin + "!")) << word << " as " << latin;
    EXPECT_FALSE(passes_filter(word)) << word;
    EXPECT_FALSE(passes_filter(capitalise(word))) << word;
  }
}

// The Russian spellings of three roots go to the short list: as roots they
// would refuse ordinary words.
TEST(RudeWordFilter, ShortSpellingsOfRootsLeaveOrdinaryWordsAlone) {
  const std::pair<const char*, bool> cases[] = {
      {"Debate", true},  {"Rebate", true}, {"Rebalance", true}, {"Lebanon", true}, {"Celebrate", true},
      {"ебать", false},  {"ебал", false},  {"ебан", false},     {"ebat", false},   {"Eban", false},
      {"Хрен", false},   {"khren", false}, {"Khrenov", true},   {"Хренов", true},
  };
  for (const auto& [text, passes] : cases) EXPECT_EQ(passes_filter(text), passes) << text;
}

}  // namespace
}  // namespace qim

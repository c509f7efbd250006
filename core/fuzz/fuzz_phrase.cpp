// libFuzzer target: two- and three-word phrases of the brand engine, over the
// seeded generator. The input is a seed, a small option record and the
// keywords. Checked: the same phrase from the same seed; as many words as
// asked; English words capitalised (besides "of" and "&"), the joined form
// the same words run together, and "x & y" of two different nouns;
// Ukrainian and Russian phrases beginning, and going on after each «, with a
// capital, adjectives agreeing with their noun (its class from the table, or
// from a keyword's last letter), "x і y" of two different singular nouns,
// and `joined` without effect; `make_brands` keeps its promises.

#include <string>
#include <string_view>
#include <vector>

#include "brand_checks.h"
#include "phrase.h"

namespace {

using qim::fuzz::expect;

std::vector<std::string> words_of(std::string_view phrase) {
  std::vector<std::string> words;
  for (std::size_t start = 0;;) {
    const std::size_t end = phrase.find(' ', start);
    words.emplace_back(phrase.substr(start, end - start));
    if (end == std::string_view::npos) return words;
    start = end + 1;
  }
}

std::string lower_first(std::string_view word) {
  if (word.empty()) return {};
  std::size_t pos = 0;
  const char32_t c = qim::utf8::next(word, pos);
  std::string out;
  qim::utf8::append(out, qim::unicode::lower_first(c));
  return out.append(word.substr(pos));
}

std::string without_guillemets(std::string_view word) {
  std::string out(word);
  for (std::string_view mark : {"«", "»"})
    for (std::size_t at; (at = out.find(mark)) != std::string::npos;) out.erase(at, mark.size());
  return out;
}

// ---- English ----

void check_english(std::uint64_t seed, const std::vector<std::string>& keywords, std::uint32_t size) {
  qim::SeededRandom rng(seed), again(seed), joined_rng(seed);
  const std::string phrase = qim::english_phrase(rng, keywords, size, false);
  expect(qim::english_phrase(again, keywords, size, false) == phrase, "the same seed gives the same phrase", phrase);
  const std::vector<std::string> words = words_of(phrase);
  expect(words.size() == (size == 2 ? 2u : 3u), "a phrase has the words asked for", phrase);

  std::string camel;
  for (const std::string& w : words) {
    expect(!w.empty(), "words are joined by single spaces", phrase);
    if (w == "of" || w == "&") {
      camel += w == "&" ? "And" : "Of";
      continue;
    }
    expect(qim::capitalise(w) == w, "English words are capitalised", phrase);
    camel += w;
  }
  expect(qim::english_phrase(joined_rng, keywords, size, true) == camel,
         "a joined phrase is the same words run together", phrase);
  if (keywords.empty() && words.size() == 3 && words[1] == "&")
    expect(words[0] != words[2], "x & y joins two different nouns", phrase);
}

// ---- Ukrainian and Russian ----

struct Endings {
  std::string_view of_class[4][3];  // endings an adjective may have for classes 0 to 3
};
constexpr Endings uk_endings = {{{"ий", "ій"}, {"а", "я"}, {"е", "є"}, {"і"}}};
constexpr Endings ru_endings = {{{"ый", "ий", "ой"}, {"ая", "яя"}, {"ое", "ее"}, {"ые", "ие"}}};

// The class of a keyword, read from its last letter.
qim::NounClass class_of_keyword(std::string_view word) {
  std::size_t pos = word.size();
  do --pos;
  while (pos > 0 && (static_cast<unsigned char>(word[pos]) & 0xC0) == 0x80);
  const std::u32string_view a = U"ая", n = U"оеє", p = U"иыі";
  const char32_t last = qim::unicode::lower_first(qim::utf8::next(word, pos));
  return a.find(last) != a.npos ? 1 : n.find(last) != n.npos ? 2 : p.find(last) != p.npos ? 3 : 0;
}

// The classes whose endings a word shows when it is one of the language's
// adjectives in some form (a bit for each class), or 0 when it is none.
unsigned adjective_classes(const qim::PhraseLanguage& l, const Endings& e, std::string_view word) {
  unsigned classes = 0;
  for (const auto& table : {l.adjectives, l.colours}) {
    for (std::string_view a : table) {
      const std::string_view stem = a.substr(0, a.size() - 4);  // two Cyrillic letters of two bytes
      if (!word.starts_with(stem)) continue;
      for (unsigned g = 0; g < 4; ++g)
        for (std::string_view ending : e.of_class[g])
          if (!ending.empty() && word.substr(stem.size()) == ending) classes |= 1u << g;
    }
  }
  return classes;
}

const qim::PhraseNoun* table_noun(const qim::PhraseLanguage& l, std::string_view word) {
  for (const auto& n : l.nouns)
    if (n.word == word) return &n;
  return nullptr;
}

// The first alphabetic character at or after `from` is not lower case
// (capitalised, or without a capital).
void check_capital(std::string_view phrase, std::size_t from) {
  for (std::size_t pos = from; pos < phrase.size();) {
    const char32_t c = qim::utf8::next(phrase, pos);
    if (!qim::unicode::is_alphabetic(c)) continue;
    const qim::unicode::Mapping upper = qim::unicode::to_upper(c);
    expect(upper.size == 1 && upper.chars[0] == c, "a phrase begins with a capital, and so does a name in «»", phrase);
    return;
  }
}

void check_slavic(std::uint64_t seed, const qim::PhraseLanguage& l, const Endings& e,
                  const std::vector<std::string>& keywords, std::uint32_t size) {
  qim::SeededRandom rng(seed), again(seed);
  const std::string phrase = qim::slavic_phrase(rng, l, size, keywords);
  expect(qim::slavic_phrase(again, l, size, keywords) == phrase, "the same seed gives the same phrase", phrase);
  const std::vector<std::string> words = words_of(phrase);
  expect(words.size() == (size == 2 ? 2u : 3u), "a phrase has the words asked for", phrase);

  check_capital(phrase, 0);
  for (std::size_t at = phrase.find("«"); at != std::string::npos; at = phrase.find("«", at + 1))
    check_capital(phrase, at);

  // Adjectives agree with the noun, the last word (told apart from the
  // pattern's guillemets only when no keyword holds one).
  bool marks = false;
  for (const std::string& k : keywords) marks |= without_guillemets(k) != k;
  const std::string noun = without_guillemets(words.back());
  if (marks || noun.empty()) return;
  qim::NounClass g = 0;
  if (!keywords.empty()) {
    g = class_of_keyword(noun);
  } else if (const qim::PhraseNoun* n = table_noun(l, noun)) {
    g = n->noun_class;
  }
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string word = lower_first(without_guillemets(words[i]));
    bool keyword = false;
    for (const std::string& k : keywords) keyword |= lower_first(k) == word;
    const unsigned classes = adjective_classes(l, e, word);
    if (!keyword && classes != 0) expect((classes >> g) & 1, "an adjective agrees with its noun", phrase);
  }

  if (keywords.empty() && words.size() == 3 && words[1] == l.and_word) {
    const qim::PhraseNoun* x = table_noun(l, lower_first(words[0]));
    const qim::PhraseNoun* y = table_noun(l, words[2]);
    expect(x && y && x != y && x->noun_class != 3 && y->noun_class != 3,
           "x і y joins two different singular nouns", phrase);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qim::fuzz::Input in(data, size);
  const std::uint64_t seed = in.seed();
  qim::BrandOptions options = qim::fuzz::small_options(in, 4);
  // The whole generator runs on one input in four: up to 40 attempts per
  // name, each through the filter, cost more than the rest together.
  const bool whole = in.byte() % 4 == 0;
  options.keywords = in.text(32);
  options.words = 2 + options.words % 3;  // 2, 3 or 4
  const std::uint32_t phrase_size = options.words == 2 ? 2 : 3;
  const qim::BrandKeywords keywords = qim::read_keywords(options);

  if (options.lang == "uk") {
    check_slavic(seed, qim::ukrainian_phrases, uk_endings, keywords.phrase, phrase_size);
  } else if (options.lang == "ru") {
    check_slavic(seed, qim::russian_phrases, ru_endings, keywords.phrase, phrase_size);
  } else {
    check_english(seed, keywords.phrase, phrase_size);
  }

  // `joined` changes only English phrases.
  qim::BrandOptions flipped = options;
  flipped.joined = !options.joined;
  qim::SeededRandom rng(seed), flipped_rng(seed);
  const std::string phrase = qim::brand_phrase(options, keywords, rng);
  if (qim::phrase_language(options.lang) != nullptr)
    expect(qim::brand_phrase(flipped, keywords, flipped_rng) == phrase, "joined leaves Slavic phrases alone", phrase);

  if (whole) (void)qim::fuzz::check_generator(options, seed);
  return 0;
}

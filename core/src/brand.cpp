/*
 * Builds brand names from a JSON option record. The keywords are cut into pieces, then
 * transliterated into a Latin list and kept raw or copied into a phrase list. decide_blends then
 * settles whether a weighted blend list is used, and make_brands loops, taking names either from
 * that list or from the name makers picked by style, words and script. Each candidate must pass
 * accept_brand and must not have been seen before. Every random draw goes through the passed
 * source, so a seeded source reproduces the same names. Look-alike names come from four word
 * makers built once and shared by all calls.
 */
#include "brand.h"

#include "blend.h"
#include "json.h"
#include "lib.h"
#include "phrase.h"
#include "tables.h"
#include "unicode.h"
#include "utf8.h"
#include "word.h"

namespace qim {
namespace {

// Vowels of brand names: a e i o u y in either case, ASCII only.
bool is_brand_vowel(char32_t c) {
  // OR-ing with 0x20 maps A to Z onto a to z, so one set of cases covers both letter cases.
  switch (c | 0x20) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y': return c < 0x80;
    default: return false;
  }
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Equal characters, ASCII letters compared without case.
bool same_character(char32_t x, char32_t y) {
  if (is_ascii_letter(x) && is_ascii_letter(y)) return (x | 0x20) == (y | 0x20);
  return x == y;
}

char32_t last_character(std::string_view text) {
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last character.
  // The text must not be empty; join_elided checks this before calling.
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return utf8::next(text, start);
}

// The pieces of `keywords`: cut at every white-space character and comma.
std::vector<std::string> keyword_pieces(std::string_view keywords) {
  // Runs of separators produce no empty pieces. For example, "coffee, tea" gives "coffee" and
  // "tea".
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t pos = 0; pos < keywords.size();) {
    const std::size_t start = pos;
    const char32_t c = utf8::next(keywords, pos);
    if (c == ',' || unicode::is_white_space(c)) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      // Copies the original bytes of each character, so non-ASCII text passes through unchanged.
      piece.append(keywords.substr(start, pos - start));
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// The first `n` bytes of an ASCII text, or all of it when shorter.
std::string head(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

std::string concat(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}

// ---- Look-alike names ----

// The word maker's options for the made part of a look-alike name.
WordOptions lookalike_word_options(std::uint32_t length) {
  WordOptions o;
  o.length = length;
  o.count = 1;
  o.charset = "letters";
  o.custom = "";
  o.pronounceable = true;
  o.letter_case = "upper";
  o.digit_tail = -1;
  o.script = "cyr_look";
  o.no_repeat = false;
  o.filter = true;
  return o;
}

// Made once: a word maker works out its letter sets when it is built.
const WordOptions lookalike_options_3 = lookalike_word_options(3);
const WordOptions lookalike_options_5 = lookalike_word_options(5);
const WordOptions lookalike_options_6 = lookalike_word_options(6);
const WordOptions lookalike_options_7 = lookalike_word_options(7);
const WordMaker lookalike_maker_3(lookalike_options_3);
const WordMaker lookalike_maker_5(lookalike_options_5);
const WordMaker lookalike_maker_6(lookalike_options_6);
const WordMaker lookalike_maker_7(lookalike_options_7);

const WordMaker& lookalike_maker(std::uint32_t length) {
  switch (length) {
    case 3: return lookalike_maker_3;
    case 5: return lookalike_maker_5;
    case 6: return lookalike_maker_6;
    default: return lookalike_maker_7;
  }
}

// Invented name or compound, half and half.
std::string plain_name(RandomSource& rng) {
  return uniform(rng, 0, 2) == 0 ? invented_name(rng) : compound_name(rng);
}

}  // namespace

// ---- Options and keywords ----

BrandOptions read_brand_options(std::string_view json) {
  return read_record<BrandOptions>(json, [](BrandOptions& o) {
    return std::array{
        Field("keywords", &o.keywords), Field("style", &o.style),   Field("count", &o.count),
        Field("max_length", &o.max_length), Field("script", &o.script), Field("no_repeat", &o.no_repeat),
        Field("words", &o.words),       Field("lang", &o.lang),     Field("joined", &o.joined),
        Field("filter", &o.filter),
    };
  });
}

BrandKeywords read_keywords(const BrandOptions& options) {
  BrandKeywords keywords;
  const std::vector<std::string> pieces = keyword_pieces(options.keywords);
  for (const std::string& piece : pieces) {
    const std::string latin = transliterate(piece);
    // The 2-character minimum is checked on the transliterated bytes, not on the raw piece.
    if (latin.size() >= 2) keywords.latin.push_back(capitalise(latin));
  }
  // Only for uk and ru does the phrase list keep the raw pieces, measured in characters. Any other
  // language reuses the Latin list.
  if (options.lang == "uk" || options.lang == "ru") {
    for (const std::string& piece : pieces)
      if (utf8::length(piece) >= 2) keywords.phrase.push_back(piece);
  } else {
    keywords.phrase = keywords.latin;
  }
  return keywords;
}

// ---- Name operations ----

std::string join_elided(std::string_view a, std::string_view b) {
  if (b.empty()) return std::string(a);
  if (a.empty()) return std::string(b);
  const char32_t x = last_character(a);
  std::size_t after_first = 0;
  const char32_t y = utf8::next(b, after_first);
  // For example, "Lu" + "ora" elides "o" to give "Lura", and "Nex" + "xan" gives "Nexan". "Ka" +
  // "ra" joins unchanged to "Kara".
  const bool elide = (is_brand_vowel(x) && is_brand_vowel(y)) || same_character(x, y);
  return concat(a, elide ? b.substr(after_first) : b);
}

std::string strip_final_vowels(std::string_view keyword) {
  std::size_t end = keyword.size();
  while (end > 0 && is_brand_vowel(static_cast<unsigned char>(keyword[end - 1]))) --end;
  return std::string(end <= 2 ? keyword : keyword.substr(0, end));
}

bool accept_brand(std::string_view name, const BrandOptions& options) {
  // Length is counted in characters, not bytes. A max_length of 0 means no limit.
  if (options.max_length != 0 && utf8::length(name) > options.max_length) return false;
  if (options.no_repeat && has_repeat(name)) return false;
  if (options.filter && !passes_filter(name)) return false;
  return true;
}

std::string invented_name(RandomSource& rng) {
  for (;;) {
    // For example, "Ka" + "a" elides to "Ka", which has only 2 bytes, so the loop draws again.
    std::string s(pick(syllable_starts, rng));
    if (chance(rng, 0.5)) s = join_elided(s, pick(syllable_middles, rng));
    s = join_elided(s, pick(syllable_endings, rng));
    if (s.size() > 3) return capitalise(s);
  }
}

std::string compound_name(RandomSource& rng) {
  switch (uniform(rng, 0, 3)) {
    case 0: {
      const std::string_view adjective = pick(english_adjectives, rng);
      return concat(adjective, pick(english_nouns, rng));
    }
    case 1: {
      const std::string_view noun = pick(english_nouns, rng);
      return concat(noun, pick(brand_words, rng));
    }
    default: {
      const std::string_view prefix = pick(brand_prefixes, rng);
      return concat(prefix, pick(english_nouns, rng));
    }
  }
}

std::string keyword_name(RandomSource& rng, std::span<const std::string> latin) {
  const std::string& k = *random_element(rng, latin);
  std::uint32_t shape = uniform(rng, 0, 7);
  // The two-keyword shape needs at least two Latin keywords. With only one, it falls back to the
  // shortened-keyword shape.
  if (shape == 5 && latin.size() < 2) shape = 6;
  switch (shape) {
    case 0: return concat(k, pick(brand_words, rng));
    case 1: return concat(pick(brand_prefixes, rng), k);
    case 2: return capitalise(join_elided(strip_final_vowels(k), pick(brand_suffixes, rng)));
    case 3: return concat(pick(english_adjectives, rng), k);
    case 4: return concat(k, pick(english_nouns, rng));
    case 5: {
      const std::vector<std::uint32_t> two = index_sample(rng, static_cast<std::uint32_t>(latin.size()), 2);
      return concat(latin[two[0]], latin[two[1]]);
    }
    default: {
      // Latin keywords are ASCII, so characters are bytes.
      const std::size_t keep = std::max<std::size_t>(3, k.size() / 2);
      return capitalise(join_elided(head(k, keep), pick(brand_suffixes, rng)));
    }
  }
}

std::string lookalike_name(RandomSource& rng) {
  switch (uniform(rng, 0, 3)) {
    case 0: return lookalike_maker(uniform_inclusive(rng, 5u, 7u)).make(rng);
    case 1: {
      const std::string_view first = pick(lookalike_words, rng);
      return concat(first, pick(lookalike_words, rng));
    }
    default: {
      const std::string_view word = pick(lookalike_words, rng);
      return concat(word, lookalike_maker(3).make(rng));
    }
  }
}

std::string brand_phrase(const BrandOptions& options, const BrandKeywords& keywords, RandomSource& rng) {
  // Called only when words ≥ 2, so any value other than 2 gives three words.
  const std::uint32_t size = options.words == 2 ? 2 : 3;
  // A language record means a Slavic phrase. Without one, the phrase is English, and joined
  // applies only there.
  if (const PhraseLanguage* language = phrase_language(options.lang))
    return slavic_phrase(rng, *language, size, keywords.phrase);
  return english_phrase(rng, keywords.phrase, size, options.joined);
}

// ---- The generator ----

BrandBlends decide_blends(const BrandOptions& options, const BrandKeywords& keywords, RandomSource& rng) {
  // cyr_look takes single words out of blend handling entirely; make_brand_name sends them to
  // lookalike_name.
  const bool single_words = options.words == 1 && options.script != "cyr_look";
  BrandBlends blends;
  // words 0 means blend-only whatever the style. An empty list leaves mode none, so plain names
  // are made instead.
  if (options.words == 0 || (single_words && options.style == "blend")) {
    blends.list = blend_list(rng, keywords.latin);
    blends.mode = blends.list.empty() ? BlendMode::none : BlendMode::only;
  } else if (single_words && options.style == "mixed" && keywords.latin.size() >= 2) {
    blends.list = blend_list(rng, keywords.latin);
    blends.mode = BlendMode::mixed;
  }
  return blends;
}

std::string make_brand_name(const BrandOptions& options, const BrandKeywords& keywords, RandomSource& rng) {
  if (options.words >= 2) return brand_phrase(options, keywords, rng);
  if (options.words == 1 && options.script == "cyr_look") return lookalike_name(rng);
  const bool has_keywords = !keywords.latin.empty();
  if (options.style == "keyword") return has_keywords ? keyword_name(rng, keywords.latin) : plain_name(rng);
  if (options.style == "invented") return invented_name(rng);
  if (options.style == "compound") return compound_name(rng);
  // For mixed or any unknown style, a keyword name is made 60% of the time when keywords exist.
  if (has_keywords && chance(rng, 0.6)) return keyword_name(rng, keywords.latin);
  return plain_name(rng);
}

std::vector<std::string> make_brands(const BrandOptions& options, RandomSource& rng) {
  const std::uint32_t n = clamp_count(options.count);
  const BrandKeywords keywords = read_keywords(options);
  const BrandBlends blends = decide_blends(options, keywords, rng);

  std::vector<std::string> out;
  SeenSet seen;
  std::size_t next_blend = 0;
  std::uint32_t attempts = 0;
  const auto offer = [&](std::string candidate) {
    if (accept_brand(candidate, options) && seen.insert(candidate)) out.push_back(std::move(candidate));
  };
  while (out.size() < n) {
    if (blends.mode == BlendMode::only) {
      // In blend-only mode each blend is offered exactly once, so the loop ends when the list runs
      // out, even with fewer than n names.
      if (next_blend == blends.list.size()) break;
      offer(blends.list[next_blend++]);
      continue;
    }
    // Otherwise the loop stops after 40 × n attempts. For example, n = 10 allows 400 tries,
    // however many candidates are refused.
    if (attempts == 40 * n) break;
    ++attempts;
    // The 35% chance is drawn only while blends remain. This changes the draw sequence, and a
    // seeded estimate must follow it exactly.
    if (next_blend < blends.list.size() && chance(rng, 0.35)) {
      offer(blends.list[next_blend++]);
    } else {
      offer(make_brand_name(options, keywords, rng));
    }
  }
  return out;
}

std::string gen_brands(std::string_view options_json) {
  const BrandOptions options = read_brand_options(options_json);
  // Each call draws from the system source, so the names differ from call to call.
  SystemRandom rng;
  return text_array(make_brands(options, rng));
}

}  // namespace qim

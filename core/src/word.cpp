/*
 * Generates random words from WordOptions. The WordMaker constructor works out every character set
 * once: a list of lookalike words for "cyr_words", or else a pool of characters split into vowels,
 * consonants, closing consonants and non-letter tail characters. make draws one word by one of
 * three paths, lookalike, pronounceable or uniform over the pool, then applies the letter case.
 * make_words redraws for the repeat and filter checks, and gen_words returns the list as a JSON
 * array.
 */
#include "word.h"

#include <algorithm>
#include <array>

#include "json.h"
#include "tables.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

constexpr std::u32string_view plain_vowels = U"aeiou";
constexpr std::u32string_view wide_vowels = U"aeiouy";
constexpr std::u32string_view plain_consonants = U"bdfghklmnprstvz";
constexpr std::u32string_view closing_consonants = U"nrlstdk";
constexpr std::u32string_view lookalike_smalls = U"aceiopx";

bool contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }
// ASCII letters are tested by folding to small with | 0x20; any other character uses the
// Alphabetic property.
bool is_letter(char32_t c) { return (c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) || unicode::is_alphabetic(c); }

// Step 1: the small letters a–z that the script mode leaves, by letter case.
std::u32string script_letters(ScriptMode mode, std::string_view letter_case) {
  // With any script mode other than any, "upper" tests the capital, "lower" the small letter, and
  // every other case value needs both.
  std::u32string letters;
  for (char32_t c = 'a'; c <= 'z'; ++c) {
    const char32_t capital = c - 32;
    bool keep = true;
    if (mode != ScriptMode::any) {
      if (letter_case == "upper") keep = script_allows(capital, mode);
      else if (letter_case == "lower") keep = script_allows(c, mode);
      else keep = script_allows(capital, mode) && script_allows(c, mode);
    }
    if (keep) letters.push_back(c);
  }
  return letters;
}

}  // namespace

WordOptions read_word_options(std::string_view json) {
  return read_record<WordOptions>(json, [](WordOptions& o) {
    return std::array{
        Field("length", &o.length),       Field("count", &o.count),          Field("charset", &o.charset),
        Field("custom", &o.custom),       Field("pronounceable", &o.pronounceable),
        Field("case", &o.letter_case),    Field("digit_tail", &o.digit_tail), Field("script", &o.script),
        Field("no_repeat", &o.no_repeat), Field("filter", &o.filter),
    };
  });
}

WordMaker::WordMaker(const WordOptions& options)
    : options_(options), length_(std::clamp<std::uint32_t>(options.length, 1, 128)) {
  if (options.charset == "cyr_words") {
    // Words are compared by byte size against max(length, 2). If none qualify, the whole list is
    // used, so lookalikes_ is never empty in this mode, and make relies on that to pick the
    // lookalike path.
    const std::size_t longest = std::max<std::uint32_t>(options.length, 2);
    for (std::string_view w : lookalike_words)
      if (w.size() <= longest && !(options.no_repeat && has_repeat(w))) lookalikes_.push_back(w);
    if (lookalikes_.empty()) lookalikes_.assign(lookalike_words.begin(), lookalike_words.end());
    return;
  }

  const ScriptMode mode = parse_script_mode(options.script);
  const bool exactly_any = options.script == "any";
  const std::u32string letters = script_letters(mode, options.letter_case);

  if (options.charset == "letters_digits") {
    pool_ = letters + U"0123456789";
  } else if (options.charset == "digits") {
    pool_ = U"0123456789";
  } else if (options.charset == "custom") {
    // Custom characters are decoded from UTF-8 and white space is skipped. Unless script is
    // exactly "any", an ASCII letter whose small form the script drops is left out; non-ASCII
    // characters always pass.
    for (std::size_t pos = 0; pos < options.custom.size();) {
      const char32_t c = utf8::next(options.custom, pos);
      if (unicode::is_white_space(c)) continue;
      const bool ascii_letter = c < 0x80 && is_letter(c);
      if (!exactly_any && ascii_letter && !contains(letters, c | 0x20)) continue;
      pool_.push_back(c);
    }
  } else {
    pool_ = letters;
  }
  // Removing duplicates keeps every distinct character equally likely. An empty pool falls back to
  // the script letters.
  std::sort(pool_.begin(), pool_.end());
  pool_.erase(std::unique(pool_.begin(), pool_.end()), pool_.end());
  if (pool_.empty()) pool_ = letters;

  // In plain mode the fixed sets apply, so c, j, q, w, x and y are neither vowel nor consonant. In
  // other modes y is a vowel and any other letter is a consonant, judged by its first lowercase
  // character.
  const bool plain = options.charset != "custom" && exactly_any;
  for (char32_t c : pool_) {
    const char32_t lower = unicode::lower_first(c);
    if (plain ? contains(plain_vowels, c) : contains(wide_vowels, lower)) {
      vowels_.push_back(c);
    } else if (plain ? contains(plain_consonants, c) : is_letter(c)) {
      consonants_.push_back(c);
      if (contains(closing_consonants, plain ? c : lower)) closing_.push_back(c);
    }
    if (!is_letter(c)) tail_.push_back(c);
  }
}

// Pronounceable words need at least one vowel and one consonant. Otherwise each of length_
// characters is drawn uniformly from the pool.
std::string WordMaker::make(RandomSource& rng) const {
  if (!lookalikes_.empty()) return make_lookalike(rng);
  std::u32string chars;
  if (options_.pronounceable && !vowels_.empty() && !consonants_.empty()) {
    chars = make_pronounceable(rng);
  } else {
    chars.reserve(length_);
    for (std::uint32_t i = 0; i < length_; ++i)
      chars.push_back(pool_[uniform(rng, 0, static_cast<std::uint32_t>(pool_.size()))]);
  }
  return apply_case(std::move(chars), rng);
}

std::string WordMaker::make_lookalike(RandomSource& rng) const {
  std::string word(lookalikes_[uniform(rng, 0, static_cast<std::uint32_t>(lookalikes_.size()))]);
  // The lowercase form is used only when every byte of it is in lookalike_smalls; otherwise the
  // word keeps its listed case. A negative digit_tail appends no digits.
  if (options_.letter_case == "lower") {
    const std::string lower = unicode::to_lower(word);
    if (std::all_of(lower.begin(), lower.end(), [](char c) { return contains(lookalike_smalls, c); })) word = lower;
  }
  for (std::int32_t i = 0; i < options_.digit_tail; ++i) word.push_back(static_cast<char>('0' + uniform_small(rng, 0, 10)));
  return word;
}

std::u32string WordMaker::make_pronounceable(RandomSource& rng) const {
  const auto draw = [&rng](const std::u32string& set) { return set[uniform(rng, 0, static_cast<std::uint32_t>(set.size()))]; };

  // A negative digit_tail picks a random tail of 0 to min(length / 3, 2) characters (length 8
  // gives 0 to 2). Otherwise the tail is capped so that at least two letters remain. Words shorter
  // than 3 get no tail.
  std::uint32_t tail_size = 0;
  if (!tail_.empty() && length_ >= 3) {
    if (options_.digit_tail < 0) {
      tail_size = uniform_inclusive(rng, 0u, std::min<std::uint32_t>(length_ / 3, 2));
    } else {
      tail_size = std::min<std::uint32_t>(static_cast<std::uint32_t>(options_.digit_tail), length_ - 2);
    }
  }
  const std::uint32_t letters = length_ - tail_size;

  std::u32string word;
  word.reserve(length_);
  // The word starts with a vowel 30% of the time. After the first letter, after two consonants in
  // a row and within the last two letters, a vowel always follows; elsewhere a second consonant
  // comes 12% of the time, drawn from closing_ when that set is not empty.
  bool vowel_turn = chance(rng, 0.3);
  std::uint32_t run = 0;
  for (std::uint32_t i = 0; i < letters; ++i) {
    if (vowel_turn) {
      word.push_back(draw(vowels_));
      run = 0;
      vowel_turn = false;
      continue;
    }
    word.push_back(run == 1 && !closing_.empty() ? draw(closing_) : draw(consonants_));
    ++run;
    if (i == 0 || i + 2 >= letters || run == 2) {
      vowel_turn = true;
    } else {
      vowel_turn = !chance(rng, 0.12);
    }
  }
  for (std::uint32_t i = 0; i < tail_size; ++i) word.push_back(draw(tail_));
  return word;
}

// Mixed case flips only ASCII letters, using the top bit of one 64-bit draw per character. The
// default case capitalises: the first character is upper-cased and the rest lower-cased, with an
// ASCII shortcut.
std::string WordMaker::apply_case(std::u32string chars, RandomSource& rng) const {
  const std::string& letter_case = options_.letter_case;
  if (letter_case == "upper") return unicode::to_upper(utf8::encode(chars));
  if (letter_case == "lower") return unicode::to_lower(utf8::encode(chars));
  if (letter_case == "mixed") {
    for (char32_t& c : chars) {
      const bool high = rng.next_u64() >> 63;
      if (high && c >= 'A' && c <= 'Z') c += 32;
      else if (!high && c >= 'a' && c <= 'z') c -= 32;
    }
    return utf8::encode(chars);
  }
  if (std::all_of(chars.begin(), chars.end(), [](char32_t c) { return c < 0x80; })) {
    // Plain ASCII, by far the usual word: the same result without the
    // general mappings.
    std::string word(chars.begin(), chars.end());
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      if (i == 0 && c >= 'a' && c <= 'z') word[i] = static_cast<char>(c - 32);
      else if (i > 0 && c >= 'A' && c <= 'Z') word[i] = static_cast<char>(c + 32);
    }
    return word;
  }
  return capitalise(utf8::encode(chars));
}

// Each draw is redone up to 200 times while it repeats. A word that fails the filter is redrawn up
// to 50 times, each draw with its own repeat retries. When the limits run out, the last word is
// kept anyway.
std::vector<std::string> make_words(const WordOptions& options, RandomSource& rng) {
  const WordMaker maker(options);
  const auto make_checked = [&] {
    std::string word = maker.make(rng);
    for (int i = 0; options.no_repeat && i < 200 && has_repeat(word); ++i) word = maker.make(rng);
    return word;
  };
  const std::uint32_t count = clamp_count(options.count);
  std::vector<std::string> words;
  words.reserve(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    std::string word = make_checked();
    for (int i = 0; options.filter && i < 50 && !passes_filter(word); ++i) word = make_checked();
    words.push_back(std::move(word));
  }
  return words;
}

// Reads the options, draws from the system random source and returns the words as JSON array text.
std::string gen_words(std::string_view options_json) {
  const WordOptions options = read_word_options(options_json);
  SystemRandom rng;
  return text_array(make_words(options, rng));
}

}  // namespace qim

/*
 * Makes passwords in one of three modes fixed when PasswordMaker is built: random characters from
 * class groups, hyphen-joined lookalike words, or run-together English words. The constructor
 * clamps the word count and length and decodes the symbol set. In random mode it also builds the
 * class groups and a pool that holds each of their characters once. `make` sends each call to one
 * maker, which returns the value with an entropy estimate in bits. `make_passwords` calls it
 * `count` times, and `gen_passwords` wraps that between JSON reading and writing.
 */
#include "password.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "json.h"
#include "tables.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

constexpr std::u32string_view small_letters = U"abcdefghijklmnopqrstuvwxyz";
constexpr std::u32string_view capital_letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u32string_view decimal_digits = U"0123456789";

// Half of the 64-bit range, so `next_u64() < half_of_u64` is a coin flip with even odds.
constexpr std::uint64_t half_of_u64 = std::uint64_t{1} << 63;

bool is_ambiguous(char32_t c) { return ambiguous_characters.find(c) != std::u32string_view::npos; }

// The symbol set as a list with repeats: the user's text when it holds any
// character that is not white space, otherwise the default symbols.
std::u32string symbol_list(std::string_view symbol_set) {
  std::u32string chars = utf8::decode(symbol_set);
  // An empty text also counts as all white space, so an empty symbol set gives the default
  // symbols.
  if (std::all_of(chars.begin(), chars.end(), [](char32_t c) { return unicode::is_white_space(c); }))
    return std::u32string(default_symbols);
  return chars;
}

// One of the four class groups, with the ambiguous-character rule and the
// script test applied character by character.
std::u32string class_group(std::u32string_view source, bool exclude_ambiguous, ScriptMode mode) {
  std::u32string group;
  for (char32_t c : source) {
    if (exclude_ambiguous && is_ambiguous(c)) continue;
    if (!script_allows(c, mode)) continue;
    group.push_back(c);
  }
  return group;
}

char32_t draw_from(const std::u32string& list, RandomSource& rng) {
  // The list must not be empty; the index is drawn from 0 up to, but not including, its size.
  return list[uniform(rng, 0, static_cast<std::uint32_t>(list.size()))];
}

void append_digit(std::string& value, RandomSource& rng) {
  // The draw gives 0 to 9, which is added to '0' to make one ASCII digit.
  value.push_back(static_cast<char>('0' + uniform_small(rng, 0, 10)));
}

}  // namespace

PasswordOptions read_password_options(std::string_view json) {
  return read_record<PasswordOptions>(json, [](PasswordOptions& o) {
    return std::array{
        Field("mode", &o.mode),
        Field("count", &o.count),
        Field("length", &o.length),
        Field("lower", &o.lower),
        Field("upper", &o.upper),
        Field("digits", &o.digits),
        Field("symbols", &o.symbols),
        Field("symbol_set", &o.symbol_set),
        Field("extra", &o.extra),
        Field("exclude_ambiguous", &o.exclude_ambiguous),
        Field("words", &o.words),
        Field("add_symbol", &o.add_symbol),
        Field("digit_count", &o.digit_count),
        Field("script", &o.script),
        Field("no_repeat", &o.no_repeat),
    };
  });
}

PasswordMaker::PasswordMaker(const PasswordOptions& options)
    : options_(options),
      random_(options.mode == "random" || options.script == "no_cyr"),
      lookalike_(options.script == "cyr_look"),
      words_(std::clamp<std::uint32_t>(options.words, 1, 4)),
      length_(std::clamp<std::uint32_t>(options.length, 1, 256)),
      symbols_(symbol_list(options.symbol_set)) {
  // The groups and the pool are used only by `make_random`, so the other modes skip building them.
  if (!random_) return;

  // Step 1: the groups in order; step 2: empty ones removed, small letters
  // when none is left.
  const ScriptMode mode = parse_script_mode(options.script);
  const bool ambiguous = options.exclude_ambiguous;
  if (options.lower) groups_.push_back(class_group(small_letters, ambiguous, mode));
  if (options.upper) groups_.push_back(class_group(capital_letters, ambiguous, mode));
  if (options.digits) groups_.push_back(class_group(decimal_digits, ambiguous, mode));
  if (options.symbols) groups_.push_back(class_group(symbols_, ambiguous, mode));
  // Extra characters skip the ambiguous-character rule and the script test; only white space is
  // removed, and repeats stay in the group.
  if (!options.extra.empty()) {
    std::u32string extra;
    for (char32_t c : utf8::decode(options.extra))
      if (!unicode::is_white_space(c)) extra.push_back(c);
    groups_.push_back(std::move(extra));
  }
  std::erase_if(groups_, [](const std::u32string& g) { return g.empty(); });
  if (groups_.empty()) groups_.push_back(class_group(small_letters, ambiguous, mode));

  // Step 3: the pool, each character once, in code-point order.
  for (const auto& g : groups_) pool_ += g;
  std::sort(pool_.begin(), pool_.end());
  // Sorting and removing repeats keeps a character that appears in several groups from being drawn
  // more often from the pool.
  pool_.erase(std::unique(pool_.begin(), pool_.end()), pool_.end());
}

PasswordItem PasswordMaker::make(RandomSource& rng) const {
  if (random_) return make_random(rng);
  if (lookalike_) return make_lookalike(rng);
  return make_words(rng);
}

double PasswordMaker::append_symbol(std::string& value, RandomSource& rng) const {
  utf8::append(value, draw_from(symbols_, rng));
  // The bits count repeated symbols as separate entries; for example, 32 entries give 5 bits.
  return std::log2(static_cast<double>(symbols_.size()));
}

PasswordItem PasswordMaker::make_lookalike(RandomSource& rng) const {
  PasswordItem item;
  for (std::uint32_t i = 0; i < words_; ++i) {
    if (i > 0) item.value += '-';
    item.value += pick(lookalike_words, rng);
  }
  item.entropy = words_ * password_entropy::one_lookalike_word;
  if (options_.add_symbol) item.entropy = item.entropy + append_symbol(item.value, rng);
  // Lookalike values get at most 4 digits, whatever digit_count asks for.
  const std::uint32_t digits = std::min<std::uint32_t>(options_.digit_count, 4);
  for (std::uint32_t i = 0; i < digits; ++i) {
    append_digit(item.value, rng);
    item.entropy = item.entropy + password_entropy::one_digit;
  }
  return item;
}

PasswordItem PasswordMaker::make_words(RandomSource& rng) const {
  PasswordItem item;
  double e = 0.0;
  if (words_ == 1) {
    item.value = pick(english_nouns, rng);
    e = password_entropy::one_noun;
  } else if (words_ == 2) {
    item.value = pick(english_adjectives, rng);
    item.value += pick(english_nouns, rng);
    e = password_entropy::adjective_noun;
  } else {
    // The coin chooses between two three-word patterns, and the extra 1.0 below adds one bit for
    // that choice.
    if (rng.next_u64() < half_of_u64) {
      item.value = pick(english_nouns, rng);
      item.value += pick(connector_words, rng);
      item.value += pick(english_nouns, rng);
      e = password_entropy::noun_connector_noun;
    } else {
      item.value = pick(english_adjectives, rng);
      item.value += pick(english_adjectives, rng);
      item.value += pick(english_nouns, rng);
      e = password_entropy::adjective_adjective_noun;
    }
    // A fourth word is always a noun, placed after either pattern.
    if (words_ == 4) {
      item.value += pick(english_nouns, rng);
      e = e + password_entropy::one_noun;
    }
    e = e + 1.0;
  }
  if (options_.add_symbol) e = e + append_symbol(item.value, rng);

  double t = 0.0;
  const std::uint32_t digits = options_.digit_count;
  // From 1 to 3, digit_count gives that many digits. At 4 or more, a second coin chooses a year
  // from 1950 to 2035 or four digits.
  if (digits >= 1 && digits <= 3) {
    for (std::uint32_t i = 0; i < digits; ++i) append_digit(item.value, rng);
    t = digits * password_entropy::one_digit;
  } else if (digits >= 4) {
    if (rng.next_u64() < half_of_u64) {
      item.value += std::to_string(uniform_inclusive(rng, 1950u, 2035u));
      t = password_entropy::one_year;
    } else {
      for (int i = 0; i < 4; ++i) append_digit(item.value, rng);
      t = 4 * password_entropy::one_digit;
    }
  }
  item.entropy = e + t;
  return item;
}

PasswordItem PasswordMaker::make_random(RandomSource& rng) const {
  std::u32string chars;
  chars.reserve(length_);
  // Step 5: one character of each group while the length allows; step 6: the
  // rest from the pool.
  const std::size_t guaranteed = std::min<std::size_t>(groups_.size(), length_);
  for (std::size_t g = 0; g < guaranteed; ++g) chars.push_back(draw_from(groups_[g], rng));
  while (chars.size() < length_) chars.push_back(draw_from(pool_, rng));
  // Step 7: Fisher-Yates from the end.
  for (std::uint32_t i = length_ - 1; i >= 1; --i) {
    const std::uint32_t j = uniform(rng, 0, i + 1);
    std::swap(chars[i], chars[j]);
  }
  // The entropy is log2 of the pool size times the length; for example, a pool of 62 and length 16
  // give about 95.3 bits.
  return {utf8::encode(chars), std::log2(static_cast<double>(pool_.size())) * length_};
}

std::vector<PasswordItem> make_passwords(const PasswordOptions& options, RandomSource& rng) {
  const PasswordMaker maker(options);
  const std::uint32_t count = clamp_count(options.count);
  std::vector<PasswordItem> items;
  items.reserve(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    PasswordItem item = maker.make(rng);
    // There are at most 200 redraws, and the last draw is kept even if it still has a repeat.
    for (int i = 0; options.no_repeat && i < 200 && has_repeat(item.value); ++i) item = maker.make(rng);
    items.push_back(std::move(item));
  }
  return items;
}

std::string password_items_json(const std::vector<PasswordItem>& items) {
  JsonWriter out;
  out.begin_array();
  for (const auto& item : items) out.begin_object().key("value").text(item.value).key("entropy").number(item.entropy).end_object();
  out.end_array();
  return out.take();
}

std::string gen_passwords(std::string_view options_json) {
  const PasswordOptions options = read_password_options(options_json);
  // This entry point draws from the system random source, while `make_passwords` accepts any
  // RandomSource.
  SystemRandom rng;
  return password_items_json(make_passwords(options, rng));
}

}  // namespace qim

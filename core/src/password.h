#pragma once
// Passwords: `gen_passwords` with its two generators. The readable one joins
// capitalised English words (or, under `cyr_look`, Latin-capital words that
// read as Cyrillic) with an optional symbol and trailing digits or a year; the
// random one draws characters from the character groups switched on, one of
// each group guaranteed as far as the length allows. Every password carries
// the entropy, in bits, of the choices that made it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "random.h"

namespace qim {

// ---- Options ----

// The option record of `gen_passwords`, fields in declared order.
struct PasswordOptions {
  std::string mode = "readable";  // exactly "random" selects the random generator
  std::uint32_t count = 5;        // passwords, after the count clamp
  std::uint32_t length = 16;      // random: characters; 0 counts as 1, above 256 as 256
  bool lower = true;              // random: the small letters a–z
  bool upper = true;              // random: the capitals A–Z
  bool digits = true;             // random: the digits 0–9
  bool symbols = true;            // random: the symbol set
  std::string symbol_set;         // both: symbols; blank or empty gives the default symbols
  std::string extra;              // random: further characters, a group of their own
  bool exclude_ambiguous = true;  // random: drop I l 1 O 0 o | ` ' " from the four class groups
  std::uint32_t words = 2;        // readable: words; 0 counts as 1, above 4 as 4
  bool add_symbol = true;         // readable: one symbol after the words
  std::uint32_t digit_count = 2;  // readable: trailing digits; 4 or more is a year or four digits
  std::string script = "any";     // exactly "no_cyr" forces random; "cyr_look" picks look-alike words
  bool no_repeat = false;         // regenerate (at most 200 times more) while the repeat test finds one
};

[[nodiscard]] PasswordOptions read_password_options(std::string_view json);

// One password and the entropy of its choices, in bits.
struct PasswordItem {
  std::string value;
  double entropy = 0.0;
};

// ---- Tables ----

// The connector words of the noun-connector-noun pattern, in draw order.
inline constexpr std::array<std::string_view, 7> connector_words = {"Of", "And", "In", "On", "From", "With", "To"};

// The symbols used when `symbol_set` holds nothing but white space.
inline constexpr std::u32string_view default_symbols = U"!@#$%^&*-_=+?";

// Characters easily mistaken for one another.
inline constexpr std::u32string_view ambiguous_characters = U"Il1O0o|`'\"";

// log2 of the number of equally likely choices, used exactly as written.
namespace password_entropy {
inline constexpr double one_noun = 7.022367813028454;
inline constexpr double adjective_noun = 14.151650829973422;
inline constexpr double adjective_adjective_noun = 21.280933846918387;
inline constexpr double noun_connector_noun = 16.852090548114514;
inline constexpr double one_lookalike_word = 7.098032082960526;
inline constexpr double one_digit = 3.321928094887362;
inline constexpr double one_year = 6.426264754702098;
}  // namespace password_entropy

// ---- Making passwords ----

// Makes passwords under fixed options. The symbol list, the character groups
// and the pool are worked out once; every `make` then draws from the given
// source in a fixed order.
class PasswordMaker {
 public:
  explicit PasswordMaker(const PasswordOptions& options);

  // One password from the chosen generator, without the repeat test.
  [[nodiscard]] PasswordItem make(RandomSource& rng) const;

  // Which generator `make` uses: the random one for mode "random" or script
  // "no_cyr".
  [[nodiscard]] bool random_generator() const { return random_; }
  // The random generator's groups (empty ones removed) and its pool, sorted
  // by code point without repeats.
  [[nodiscard]] const std::vector<std::u32string>& groups() const { return groups_; }
  [[nodiscard]] const std::u32string& pool() const { return pool_; }
  // The symbols of both generators, as a list with repeats.
  [[nodiscard]] const std::u32string& symbols() const { return symbols_; }

 private:
  PasswordItem make_lookalike(RandomSource& rng) const;
  PasswordItem make_words(RandomSource& rng) const;
  PasswordItem make_random(RandomSource& rng) const;
  double append_symbol(std::string& value, RandomSource& rng) const;

  const PasswordOptions& options_;
  bool random_ = false;
  bool lookalike_ = false;
  std::uint32_t words_ = 2;
  std::uint32_t length_ = 16;
  std::u32string symbols_;
  std::vector<std::u32string> groups_;
  std::u32string pool_;
};

// `count` passwords (clamped), each regenerated while `no_repeat` finds a
// repeat, at most 200 times more; the last value stands either way.
[[nodiscard]] std::vector<PasswordItem> make_passwords(const PasswordOptions& options, RandomSource& rng);

// The answer: [{"value":…,"entropy":…},…].
[[nodiscard]] std::string password_items_json(const std::vector<PasswordItem>& items);

// Exported: PasswordOptions as JSON in, a JSON array of PasswordItem out.
// Never an error: a malformed record gives the defaults.
std::string gen_passwords(std::string_view options_json);

}  // namespace qim

#pragma once
// Random words: `gen_words` and the word maker that the brand generator and
// its seeded estimate share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "random.h"

namespace qim {

// The option record of `gen_words`, fields in declared order.
struct WordOptions {
  std::uint32_t length = 6;        // characters per word; 0 counts as 1, above 128 as 128
  std::uint32_t count = 5;         // words, after the count clamp
  std::string charset = "letters"; // letters, letters_digits, digits, custom, cyr_words
  std::string custom;              // the user's own characters, for `custom`
  bool pronounceable = true;       // consonants and vowels alternating
  std::string letter_case = "capital";  // field `case`: capital, lower, upper, mixed
  std::int32_t digit_tail = -1;    // non-letters at the end (negative: automatic)
  std::string script = "any";      // any, no_cyr, cyr_look
  bool no_repeat = false;          // no two equal neighbouring characters
  bool filter = true;              // rude-word filter
};

[[nodiscard]] WordOptions read_word_options(std::string_view json);

// Makes single words under fixed options. The character sets are worked out
// once; every `make` then draws from the given source in a fixed order.
class WordMaker {
 public:
  explicit WordMaker(const WordOptions& options);
  [[nodiscard]] std::string make(RandomSource& rng) const;

 private:
  std::string make_lookalike(RandomSource& rng) const;
  std::u32string make_pronounceable(RandomSource& rng) const;
  std::string apply_case(std::u32string chars, RandomSource& rng) const;

  const WordOptions& options_;
  std::uint32_t length_;
  std::u32string pool_, vowels_, consonants_, closing_, tail_;
  std::vector<std::string_view> lookalikes_;
};

// `count` words (clamped) with the no_repeat and filter retries.
[[nodiscard]] std::vector<std::string> make_words(const WordOptions& options, RandomSource& rng);

// Exported: WordOptions as JSON in, a JSON array of texts out.
std::string gen_words(std::string_view options_json);

}  // namespace qim

#pragma once
// Random nicknames: `gen_random_nicks` in three styles (classic, meme,
// hacker), independent of any input words. Each attempt draws a word from the
// style's list, lets a percentage roll add a digit, a number or a second word,
// and keeps the value when it passes the length, repeat, exclusion and
// rude-word checks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"

namespace qim {

// ---- Options ----

// The option record of `gen_random_nicks`, fields in declared order.
struct RandNickOptions {
  std::string style = "classic";     // exactly "meme" or "hacker"; any other text is classic
  std::uint32_t count = 24;          // values wanted, after the count clamp
  bool filter = true;                // values the rude-word filter rejects are drawn again
  std::vector<std::string> exclude;  // values not to return (any letter case), during the first 40 × count attempts
};

[[nodiscard]] RandNickOptions read_rand_nick_options(std::string_view json);

enum class NickStyle { classic, meme, hacker };

// `meme` and `hacker` exactly; any other text (other letter case included) is classic.
[[nodiscard]] NickStyle parse_nick_style(std::string_view text);

// ---- Word lists ----

// The classic words together with the English nouns, sorted by bytes without
// repeats (304 words, none longer than 9 characters).
[[nodiscard]] std::span<const std::string_view> classic_list();
// Internet culture and fictional characters (203), in their fixed order.
[[nodiscard]] std::span<const std::string_view> meme_list();
// Hacker culture words (228), in their fixed order.
[[nodiscard]] std::span<const std::string_view> hacker_list();
// The numbers a hacker value may end with (12), in their fixed order.
[[nodiscard]] std::span<const std::string_view> hacker_numbers();

// ---- Making values ----

// One unchecked value of the style, with the style's draws in their fixed
// order.
[[nodiscard]] std::string make_random_nick(NickStyle style, RandomSource& rng);

// The hacker letter replacement on a base (ASCII): 1 to min(4, n / 3)
// replacements (1 below 3 characters, never more than the eligible letters),
// positions chosen by weight without repetition, the first position weighing
// 1. a b e g i o s t z (either case) become 4 8 3 9 1 0 $ 7 2, and k becomes
// the two characters "|<".
[[nodiscard]] std::string replace_hacker_letters(std::string_view base, RandomSource& rng);

// Up to `count` values (clamped): at most 60 × count attempts; a value is
// dropped when it is longer than 18 characters, repeats an accepted value in
// any letter case, is excluded (only during the first 40 × count attempts), or
// fails the rude-word filter while `filter` is on. The answer may be shorter.
[[nodiscard]] std::vector<std::string> make_random_nicks(const RandNickOptions& options, RandomSource& rng);

// Exported: RandNickOptions as JSON in, a JSON array of texts out. Never an error.
std::string gen_random_nicks(std::string_view options_json);

}  // namespace qim

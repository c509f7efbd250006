#pragma once
// Brand and company names: `gen_brands` and the operations it shares with the
// seeded variant estimate (estimate.h). Every operation that draws takes its
// random source as a parameter: `gen_brands` passes the system source, the
// estimate a fresh seeded one, and both make the same draws in the same order.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "random.h"

namespace qim {

// ---- Options and keywords ----

// The option record of `gen_brands` and `estimate_brands`, fields in declared
// order. `style`, `script` and `lang` are compared exactly.
struct BrandOptions {
  std::string keywords;          // the user's words, cut at white space and commas
  std::string style = "mixed";   // mixed, invented, compound, keyword, blend; anything else acts as mixed
  std::uint32_t count = 10;      // names wanted, after the count clamp
  std::uint32_t max_length = 0;  // longest name in characters; 0 = any
  std::string script = "any";    // only cyr_look has an effect, and only with words 1
  bool no_repeat = false;        // refuse names with two equal neighbouring characters
  std::uint32_t words = 1;       // 0 blends, 1 single words, 2 two-word, 3+ three-word phrases
  std::string lang = "en";       // phrase language: uk, ru, anything else English
  bool joined = false;           // English phrases written as one word
  bool filter = true;            // rude-word filter
};

// Any error in the JSON gives the defaults.
[[nodiscard]] BrandOptions read_brand_options(std::string_view json);

// The two keyword lists of one call. `latin`: each piece of `keywords`
// transliterated, at least 2 characters, capitalised (input order and
// repeats kept; always ASCII). `phrase`: for `lang` uk or ru the raw pieces
// of at least 2 characters, otherwise a copy of `latin`.
struct BrandKeywords {
  std::vector<std::string> latin;
  std::vector<std::string> phrase;
};

[[nodiscard]] BrandKeywords read_keywords(const BrandOptions& options);

// ---- Tables, in the order names are drawn from ----

// Words that follow a noun or keyword (CoffeeLabs).
inline constexpr std::array<std::string_view, 30> brand_words = {
    "Labs", "Works", "Forge", "Hub",   "Soft", "Tech",  "Systems", "Studio", "Cloud",  "Logic",
    "Point", "Wave", "Stack", "Craft", "Ware", "Flow",  "Mind",    "Sense",  "Base",   "Line",
    "Nest", "Spark", "Shift", "Bridge", "Grid", "Path", "Core",    "Gate",   "Loop",   "Pilot",
};

// Words that lead a noun or keyword (NeoCoffee).
inline constexpr std::array<std::string_view, 12> brand_prefixes = {
    "Neo", "Omni", "Hyper", "Meta", "Nova", "Ultra", "Smart", "Open", "True", "Next", "Pro", "Bright",
};

// Endings joined to a shortened keyword (Coffify).
inline constexpr std::array<std::string_view, 16> brand_suffixes = {
    "ify", "ly", "io", "ex", "ora", "ova", "ix", "on", "able", "era", "ia", "ium", "us", "eo", "a", "o",
};

// First syllables of invented names.
inline constexpr std::array<std::string_view, 44> syllable_starts = {
    "Ka",  "Zen", "Lu",  "Mi",   "No",  "Ra",  "Vo",  "Ta",  "Lo",  "Ve",  "Sol", "Nex", "Tri", "Al",  "Ex",
    "Or",  "Neo", "Zo",  "Ri",   "Ar",  "El",  "Bri", "Cor", "Dra", "Fla", "Gro", "Hel", "Jo",  "Kel", "Mar",
    "Nor", "Pra", "Quin", "Sky", "Tor", "Ul",  "Ver", "Wil", "Xan", "Yo",  "Zy",  "Ven", "Lum", "Ori",
};

// Optional middle syllables of invented names.
inline constexpr std::array<std::string_view, 16> syllable_middles = {
    "ta", "ra", "lo", "ni", "va", "do", "ri", "me", "sa", "ko", "li", "ne", "vi", "to", "ma", "na",
};

// Last syllables of invented names.
inline constexpr std::array<std::string_view, 23> syllable_endings = {
    "ra", "ro", "na", "nix", "tex", "lia", "via", "ion", "ex", "ix", "on", "is",
    "um", "ar", "en", "o",   "a",   "fy",  "ly",  "io",  "ora", "ova", "eo",
};

// ---- Name operations ----

// Joins a and b, leaving out b's first character when it and a's last are
// both vowels (a e i o u y, either case) or are the same character (ASCII
// letters compared without case): Ka + ra = Kara, Lu + ora = Lura.
[[nodiscard]] std::string join_elided(std::string_view a, std::string_view b);

// The keyword without its final vowels, or the whole keyword when 2 bytes
// or fewer would remain: Coffee → Coff, Echo → Ech, Sky → Sky.
[[nodiscard]] std::string strip_final_vowels(std::string_view keyword);

// Length limit (characters), no_repeat and the rude-word filter, as the
// options ask. Serves blends, single-word names and phrases alike.
[[nodiscard]] bool accept_brand(std::string_view name, const BrandOptions& options);

// Start, optional middle and ending, joined by join_elided and capitalised;
// drawn again while 3 bytes or fewer (Zentora).
[[nodiscard]] std::string invented_name(RandomSource& rng);

// Adjective + noun, noun + brand word, or prefix + noun (AmberFalcon).
[[nodiscard]] std::string compound_name(RandomSource& rng);

// A name made around one of the Latin keywords (CoffeeLabs, Coffify, Cofex).
// Precondition: `latin` is not empty.
[[nodiscard]] std::string keyword_name(RandomSource& rng, std::span<const std::string> latin);

// A name of capital letters that all have Cyrillic twins: a word of the word
// maker, two look-alike words, or a look-alike word and a short made word.
[[nodiscard]] std::string lookalike_name(RandomSource& rng);

// A phrase of 2 words (`words` 2) or 3 (`words` 3 or more) in `lang` from the
// phrase keywords; `joined` applies to English only.
[[nodiscard]] std::string brand_phrase(const BrandOptions& options, const BrandKeywords& keywords,
                                       RandomSource& rng);

// ---- The generator ----

// How a call uses the blend list.
enum class BlendMode {
  none,   // no blend list (or an empty one outside blend-only mode)
  only,   // names are the blends, in list order
  mixed,  // a blend in place of a made name by chance
};

struct BrandBlends {
  BlendMode mode = BlendMode::none;
  std::vector<std::string> list;  // capitalised, in the weighted random order
};

// The blend decision; makes the blend list (drawing its keys) when one is
// used at all.
[[nodiscard]] BrandBlends decide_blends(const BrandOptions& options, const BrandKeywords& keywords,
                                        RandomSource& rng);

// One name that does not come from the blend list: a phrase, a look-alike
// name, or a single-word name by `style`.
[[nodiscard]] std::string make_brand_name(const BrandOptions& options, const BrandKeywords& keywords,
                                          RandomSource& rng);

// The whole generator over a given source: at most `count` (clamped) names in
// the order accepted, no two equal when case is ignored.
[[nodiscard]] std::vector<std::string> make_brands(const BrandOptions& options, RandomSource& rng);

// Exported: BrandOptions as JSON in, a JSON array of names out.
std::string gen_brands(std::string_view options_json);

}  // namespace qim

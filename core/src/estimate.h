#pragma once
// How many different names `gen_brands` can give with a set of options:
// counted exactly where the names can be listed (invented names, compounds,
// blends), estimated from a seeded sample where they cannot (keyword names,
// phrases, look-alike names).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "brand.h"

namespace qim {

// The answer of `estimate_brands`, fields in written order.
struct BrandEstimate {
  std::uint32_t count = 0;     // different names, at most estimate_cap
  std::uint32_t distinct = 0;  // blends that sound different (blend-only mode), else 0
  bool exact = false;          // counted rather than estimated
  bool more = false;           // the count before the cap was above estimate_cap
};

inline constexpr std::uint32_t estimate_cap = 100'000;

// Draws of the sample when names cannot be listed.
inline constexpr std::uint32_t estimate_draws = 10'000;

// How a blend sounds: lower case, x as ks, ck as k, c as s before e i y and
// as k elsewhere (kept before h), runs of a letter once, and a final e after
// a consonant dropped. Coffora and Koffora, Lumex and Lumeks sound alike.
[[nodiscard]] std::string sound_key(std::string_view blend);

// Bias-corrected Chao1 over unsigned 32-bit integers: `known` names counted
// exactly, plus the `seen` different sampled names, plus
// floor(f1 (f1 - 1) / (2 (f2 + 1))) for the names sampled once (f1) and
// twice (f2). Capped at estimate_cap with `more` set above it.
[[nodiscard]] BrandEstimate chao1_estimate(std::uint32_t known, std::uint32_t seen, std::uint32_t f1,
                                           std::uint32_t f2);

// What the estimate samples where the names cannot be listed.
enum class BrandSample { none, phrases, lookalikes, keyword_names };

// Draws `draws` candidates of `kind` (a phrase by `options`, a look-alike
// name, or a keyword name; keyword names need a Latin keyword) and counts
// the accepted ones by lower-case form, leaving out the `known` forms; the
// answer is the Chao1 estimate over |known| and those counts.
[[nodiscard]] BrandEstimate sample_estimate(BrandSample kind, const BrandOptions& options,
                                            const BrandKeywords& keywords,
                                            const std::unordered_set<std::string>& known, RandomSource& rng,
                                            std::uint32_t draws = estimate_draws);

// The answer in blend-only mode: the accepted blends counted, with how many
// different sounds they make.
[[nodiscard]] BrandEstimate blend_only_estimate(std::span<const std::string> kept);

// The estimate for read options, drawing only from a fresh seeded generator,
// so equal options always give equal answers.
[[nodiscard]] BrandEstimate estimate_brand_options(const BrandOptions& options);

// Exported: BrandOptions as JSON in, the BrandEstimate as compact JSON out.
std::string estimate_brands(std::string_view options_json);

}  // namespace qim

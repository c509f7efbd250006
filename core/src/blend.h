#pragma once
// The blend engine: short invented words made of a piece of one keyword
// followed by a piece of another (overlapping where the letters allow), or of
// a piece of a single keyword followed by a name ending. The brand generator
// and its estimate take the blends in a weighted random order.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "random.h"

namespace qim {

// ---- Records ----

// A spelling of one keyword with its weight.
struct BlendVariant {
  std::string text;
  double weight;
};

// Piece text to weight; each text keeps the largest weight offered.
using PieceMap = std::unordered_map<std::string, double>;

// Candidate text to score; each text keeps the largest score offered.
using CandidateMap = std::unordered_map<std::string, double>;

// ---- Steps ----

// The Latin keywords made plain: ASCII-lower-cased, everything but a to z
// removed; kept when at least 2 letters long and not yet listed; at most 5,
// in input order.
[[nodiscard]] std::vector<std::string> blend_keywords(std::span<const std::string> latin_keywords);

// Whether the letter at `position` of a lower-case ASCII text is a vowel:
// a e i o u always; y when neither neighbour is one of a e i o u.
// Precondition: position < text.size().
[[nodiscard]] bool is_vowel_at(std::string_view text, std::size_t position);

// The spellings of one blend keyword, in order: itself, ts as c, the soft and
// hard c, then each respelling rule on the keyword itself. Each has at least
// 2 letters and differs from those before it.
[[nodiscard]] std::vector<BlendVariant> blend_variants(std::string_view keyword);

// The weighted pieces of one blend keyword over all its spellings: prefixes,
// head-and-tail pieces and suffixes.
[[nodiscard]] PieceMap blend_pieces(std::string_view keyword);

// Scores `text` offered with `score` and keeps it in `candidates` unless it is
// refused (one of the blend keywords, fewer than 4 or more than 12 letters,
// anything but a to z, or hard to pronounce). Keeps the larger score.
void score_blend(CandidateMap& candidates, std::span<const std::string> keywords, std::string_view text,
                 double score);

// Every scored blend of the Latin keywords (none without a usable keyword).
[[nodiscard]] CandidateMap blend_candidates(std::span<const std::string> latin_keywords);

// The blends of the Latin keywords, capitalised, in a weighted random order:
// one 64-bit draw per candidate, in ascending byte order of the texts.
// Higher scores tend to come first. Empty when there is no blend.
[[nodiscard]] std::vector<std::string> blend_list(RandomSource& rng, std::span<const std::string> latin_keywords);

}  // namespace qim

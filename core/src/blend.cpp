// The blend engine: keywords, their spellings and weighted pieces, the
// candidate blends with their scores, and the weighted random order.

#include "blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>


namespace qim {

namespace {

// ---- Tables ----

// Respelling rules, applied one at a time to the keyword itself: from, to, weight.
struct Respelling {
  std::string_view from;
  std::string_view to;
  double weight;
};

// Each rule is applied to the original keyword, never to the output of another rule, and its
// weight becomes the weight of the new spelling. For example, "ph" in "phone" gives the spelling
// "fone" with weight 0.9.
constexpr std::array<Respelling, 8> respellings = {{
    {"ks", "x", 1.0},
    {"ph", "f", 0.9},
    {"ck", "k", 0.8},
    {"kh", "h", 0.8},
    {"zh", "j", 0.7},
    {"shch", "sh", 0.8},
    {"qu", "kv", 0.5},
    {"w", "v", 0.6},
}};

// Weight of a prefix by its length (index 0 unused).
constexpr std::array<double, 7> prefix_weights = {0.0, 0.25, 0.8, 1.0, 1.0, 0.6, 0.3};

// Name endings for a single keyword.
constexpr std::array<std::string_view, 12> blend_endings = {
    "o", "a", "ex", "ix", "on", "io", "ora", "ova", "is", "um", "ify", "ly",
};

constexpr std::size_t max_keywords = 5;
// score_blend refuses any text shorter than shortest_blend or longer than longest_blend, so every
// candidate has 4 to 12 letters.
constexpr std::size_t shortest_blend = 4;
constexpr std::size_t longest_blend = 12;

// An h after one of these does not lengthen a consonant run.
constexpr std::string_view digraph_heads = "sczptk";
// Second letters that may follow a first consonant.
constexpr std::string_view soft_seconds = "rlh";
// Letters that end a name weakly.
constexpr std::string_view weak_finals = "vjwqchyg";

bool is_plain_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Replaces matches from left to right without overlap, because the search resumes just past each
// match. For example, "tsets" with "ts" → "c" gives "cec". Every call here passes a non-empty
// `from`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
    out.append(text.substr(pos, at - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

// Drops texts under 2 letters. A duplicate text keeps the weight it was first added with, not the
// larger one, so the order of the add_variant calls in blend_variants matters.
void add_variant(std::vector<BlendVariant>& variants, std::string text, double weight) {
  if (text.size() < 2) return;
  for (const auto& v : variants)
    if (v.text == text) return;
  variants.push_back({std::move(text), weight});
}

// When a piece is offered again, it keeps the larger of its old and new weights. This is why piece
// weights do not depend on the order of the spellings.
void offer(PieceMap& pieces, std::string text, double weight) {
  auto [at, added] = pieces.try_emplace(std::move(text), weight);
  if (!added && weight > at->second) at->second = weight;
}

// The pieces of one spelling, each offered with the spelling's weight times its own.
void add_pieces(PieceMap& pieces, std::string_view v, double wv) {
  const std::size_t n = v.size();
  // Prefixes of 1 to 6 letters, weighted by length. For "coffee": "c" gets wv × 0.25, "co" gets wv
  // × 0.8, and "cof" gets wv × 1.0.
  for (std::size_t k = 1; k <= std::min<std::size_t>(6, n); ++k) {
    offer(pieces, std::string(v.substr(0, k)), wv * prefix_weights[k]);
  }

  std::size_t t = n;
  // Finds the last vowel, then steps back over one consonant before it. If the text has no vowel,
  // t stays n and no head-and-tail piece is made.
  for (std::size_t i = n; i-- > 0;)
    if (is_vowel_at(v, i)) {
      t = i;
      break;
    }
  if (t < n) {
    if (t > 0 && !is_vowel_at(v, t - 1)) --t;
    const std::string_view tail = v.substr(t);
    for (std::size_t k = 1; k <= 3; ++k) {
      // Joins a head of 1 to 3 letters that ends in a consonant to a tail of at most 3 letters.
      // For "coffee": t = 5 and the tail is "e". k = 1 gives "ce" (× 0.35). k = 2 is skipped
      // because "o" is a vowel. k = 3 gives "cofe" (× 0.8).
      if (k < t && tail.size() < 4 && !is_vowel_at(v, k - 1)) {
        offer(pieces, std::string(v.substr(0, k)).append(tail), wv * (k == 1 ? 0.35 : 0.8));
      }
    }
  }

  // Three- and four-letter endings of the spelling, each weighted 0.3, offered only when shorter
  // than the spelling itself.
  for (std::size_t k : {3, 4})
    if (k < n) offer(pieces, std::string(v.substr(n - k)), wv * 0.3);
}

// The piece map as a list; the candidate offers do not depend on its order.
std::vector<std::pair<std::string, double>> piece_list(std::string_view keyword) {
  const PieceMap map = blend_pieces(keyword);
  return {map.begin(), map.end()};
}

// Ordered pairs of different keywords: a piece of the first followed by a
// piece of the second, and every overlap of the two.
void offer_pairs(CandidateMap& candidates, std::span<const std::string> keywords) {
  // The pieces of each keyword are computed once, so the nested loops below can walk them by
  // index.
  std::vector<std::vector<std::pair<std::string, double>>> pieces;
  for (const auto& w : keywords) pieces.push_back(piece_list(w));

  std::string text;
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    for (std::size_t j = 0; j < keywords.size(); ++j) {
      if (i == j) continue;
      // Keeping the input order of the two keywords weighs 1.0. Reversing it weighs 0.4.
      const double f = i < j ? 1.0 : 0.4;
      for (const auto& [a, wa] : pieces[i]) {
        for (const auto& [b, wb] : pieces[j]) {
          // The second piece needs at least 2 letters, and a 2-letter second piece may not follow
          // a 1-letter first piece.
          if (b.size() < 2 || (b.size() == 2 && a.size() == 1)) continue;
          text.assign(a).append(b);
          score_blend(candidates, keywords, text, f * wa * wb);
          const std::size_t m = std::min(a.size(), b.size());
          // Tries every proper overlap where the end of a matches the start of b, and shares those
          // letters at a 1.3 × bonus. For example, "cof" + "fee" overlap by one letter, giving
          // "cofee". The plain join "coffee" is scored as well, and score_blend keeps the better
          // score for each text.
          for (std::size_t k = 1; m >= 2 && k < m; ++k) {
            if (std::string_view(a).ends_with(std::string_view(b).substr(0, k))) {
              text.assign(a).append(b, k);
              score_blend(candidates, keywords, text, 1.3 * f * wa * wb);
            }
          }
        }
      }
    }
  }
}

// One keyword: each piece of 2 or more letters followed by each ending.
void offer_endings(CandidateMap& candidates, std::span<const std::string> keywords) {
  std::string text;
  // There is only one keyword here. Each piece's weight passes unchanged as the score offered for
  // every ending.
  for (const auto& [p, wp] : piece_list(keywords.front())) {
    if (p.size() < 2) continue;
    for (std::string_view e : blend_endings) {
      text.assign(p).append(e);
      score_blend(candidates, keywords, text, wp);
    }
  }
}

// Total order of doubles, largest first.
bool key_greater(double a, double b) {
  auto ordered = [](double x) {
    std::int64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // For a negative double, the arithmetic shift yields all ones, and the XOR then flips the 63
    // bits below the sign. Signed integer order then matches numeric order: for example, -2.0
    // ranks below -1.0, and -0.0 ranks just below +0.0.
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
  };
  return ordered(a) > ordered(b);
}

}  // namespace

// ---- Keywords ----

std::vector<std::string> blend_keywords(std::span<const std::string> latin_keywords) {
  std::vector<std::string> keywords;
  for (const auto& raw : latin_keywords) {
    // The limit counts only kept keywords, so inputs that are too short or repeated do not use up
    // one of the 5 places.
    if (keywords.size() >= max_keywords) break;
    std::string plain;
    for (char c : raw) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // Bytes outside ASCII letters are dropped, including every byte of a multi-byte UTF-8
      // character.
      if (c >= 'a' && c <= 'z') plain.push_back(c);
    }
    if (plain.size() < 2 || std::find(keywords.begin(), keywords.end(), plain) != keywords.end()) continue;
    keywords.push_back(std::move(plain));
  }
  return keywords;
}

bool is_vowel_at(std::string_view text, std::size_t position) {
  const char c = text[position];
  if (is_plain_vowel(c)) return true;
  if (c != 'y') return false;
  // For example, in "sky" the final y follows a consonant, so it counts as a vowel. In "yoga" the
  // y comes before "o", so it does not.
  const bool after_consonant = position == 0 || !is_plain_vowel(text[position - 1]);
  const bool before_consonant = position + 1 == text.size() || !is_plain_vowel(text[position + 1]);
  return after_consonant && before_consonant;
}

// ---- Spellings and pieces ----

std::vector<BlendVariant> blend_variants(std::string_view w) {
  std::vector<BlendVariant> variants;
  add_variant(variants, std::string(w), 1.0);

  const std::string w1 = replace_all(w, "ts", "c");
  // If the keyword has no "ts", w1 equals the keyword and add_variant drops it as a duplicate.
  add_variant(variants, w1, 0.8);

  if (w1.find('c') != std::string::npos) {
    const bool changed = w1 != w;
    std::string soft = w1, hard = w1;
    for (std::size_t i = 0; i < w1.size(); ++i) {
      if (w1[i] != 'c') continue;
      const bool last = i + 1 == w1.size();
      const char next = last ? '\0' : w1[i + 1];
      // A final c turns soft only when "ts" was replaced. Any other c turns soft when it is not
      // part of "ch" or "ck" and either "ts" was replaced or an e, i or y follows. For example,
      // "tsena" → w1 "cena", soft "sena", hard "kena".
      if (last ? changed : (next != 'h' && next != 'k' && (changed || in("eiy", next)))) soft[i] = 's';
      if (last || (next != 'h' && next != 'k')) hard[i] = 'k';
    }
    add_variant(variants, std::move(soft), 0.9);
    add_variant(variants, std::move(hard), 0.8);
  }

  for (const auto& rule : respellings) {
    // The rules test and rewrite w, not w1, so they never combine with the c spellings.
    if (w.find(rule.from) != std::string_view::npos) {
      add_variant(variants, replace_all(w, rule.from, rule.to), rule.weight);
    }
  }
  return variants;
}

PieceMap blend_pieces(std::string_view keyword) {
  PieceMap pieces;
  for (const auto& v : blend_variants(keyword)) add_pieces(pieces, v.text, v.weight);
  return pieces;
}

// ---- Scoring ----

void score_blend(CandidateMap& candidates, std::span<const std::string> keywords, std::string_view t, double s) {
  const std::size_t n = t.size();
  if (n < shortest_blend || n > longest_blend) return;
  for (char c : t)
    if (c < 'a' || c > 'z') return;
  for (const auto& k : keywords)
    if (k == t) return;

  // Length factor: 4 letters → 0.9, 5 to 7 → 1.0, 8 → 0.8, 9 → 0.5, 10 to 12 → 0.2.
  double q = n == 4 ? 0.9 : n <= 7 ? 1.0 : n == 8 ? 0.8 : n == 9 ? 0.5 : 0.2;

  int vowel_run = 0, consonant_run = 0, vowels = 0;
  // The h after a digraph head calls this without lengthening the run, so the current run's factor
  // is applied again. Three consonants are refused outright before the first vowel.
  auto consonant_factor = [&]() {
    if (consonant_run == 2) q *= 0.9;
    if (consonant_run == 3) {
      if (vowels == 0) return false;
      q *= 0.3;
    }
    return true;
  };
  for (std::size_t i = 0; i < n; ++i) {
    // Each doubled letter costs × 0.4. For "cofee" (q 1.0), the second e costs × 0.4 for the
    // doubling and × 0.5 as a second vowel in a row, giving 0.2.
    if (i > 0 && t[i] == t[i - 1]) q *= 0.4;
    if (is_vowel_at(t, i)) {
      if (vowel_run == 2) return;
      if (vowel_run == 1) q *= 0.5;
      ++vowel_run, ++vowels;
      consonant_run = 0;
    } else if (t[i] == 'h' && i > 0 && in(digraph_heads, t[i - 1])) {
      vowel_run = 0;
      if (!consonant_factor()) return;
    } else {
      // A fourth consonant in a row refuses the text.
      if (++consonant_run > 3) return;
      vowel_run = 0;
      if (!consonant_factor()) return;
    }
  }
  if (vowels < 2) return;

  // With n ≥ 4, t[1] and t[n - 2] always exist. An opening of two consonants is allowed at full
  // weight only when the second letter is r, l or h.
  if (!is_vowel_at(t, 0) && !is_vowel_at(t, 1) && !in(soft_seconds, t[1])) q *= 0.3;
  if (!is_vowel_at(t, n - 2) && !is_vowel_at(t, n - 1)) q *= 0.5;
  if (in(weak_finals, t[n - 1])) q *= 0.5;

  const double score = s * q;
  // As with pieces, a text offered again keeps its highest score.
  auto [at, added] = candidates.try_emplace(std::string(t), score);
  if (!added && score > at->second) at->second = score;
}

// ---- Candidates and order ----

CandidateMap blend_candidates(std::span<const std::string> latin_keywords) {
  // No usable keyword gives an empty map, since neither offer runs.
  const std::vector<std::string> keywords = blend_keywords(latin_keywords);
  CandidateMap candidates;
  if (keywords.size() == 1) offer_endings(candidates, keywords);
  if (keywords.size() >= 2) offer_pairs(candidates, keywords);
  return candidates;
}

std::vector<std::string> blend_list(RandomSource& rng, std::span<const std::string> latin_keywords) {
  const CandidateMap map = blend_candidates(latin_keywords);
  std::vector<std::pair<std::string_view, double>> sorted(map.begin(), map.end());
  // Sorting by text fixes which candidate receives which draw, whatever the hash map's iteration
  // order.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<double> keys;
  keys.reserve(sorted.size());
  for (const auto& [text, score] : sorted) {
    // Takes the top 53 bits of the draw, so u lies in [0, 1). The clamp keeps log away from
    // log(0).
    const double u = static_cast<double>(rng.next_u64() >> 11) * 0x1.0p-53;
    // Keys are at most 0, and a higher score pulls its key toward 0. For example, with u = 0.5,
    // score 1 gives -0.69, while score 0.2 gives -0.69 / 0.089 ≈ -7.8.
    keys.push_back(std::log(std::max(u, 1e-12)) / std::pow(score, 1.5));
  }

  std::vector<std::size_t> order(sorted.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The stable sort leaves candidates with equal keys in text order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key_greater(keys[a], keys[b]); });

  // Every candidate is lower-case a to z, so capitalising it is upper-casing
  // its first letter.
  std::vector<std::string> list;
  list.reserve(order.size());
  for (std::size_t i : order) {
    std::string& name = list.emplace_back(sorted[i].first);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  return list;
}

}  // namespace qim

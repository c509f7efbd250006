#include "estimate.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "blend.h"
#include "json.h"
#include "lib.h"
#include "random.h"
#include "tables.h"
#include "unicode.h"

namespace qim {
namespace {

// The lower-case form of a name (full Unicode lower-casing; a plain byte
// loop for the ASCII names that most shapes make).
std::string lower_form(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) return unicode::to_lower(name);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// The known set: lower-case forms of names that are certainly possible.
class KnownNames {
 public:
  explicit KnownNames(const BrandOptions& options) : options_(options) {}

  // Adds the name when accept_brand accepts it. Only a name whose lower-case
  // form is not known yet needs the test: a known form stays known.
  void offer(std::string_view name) {
    const auto [at, added] = set_.insert(lower_form(name));
    if (added && !accept_brand(name, options_)) set_.erase(at);
  }
  // Adds a name that accept_brand has accepted already.
  void add_accepted(std::string_view name) { set_.insert(lower_form(name)); }
  void reserve(std::size_t names) { set_.reserve(names); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(set_.size()); }
  const std::unordered_set<std::string>& names() const { return set_; }

 private:
  const BrandOptions& options_;
  std::unordered_set<std::string> set_;
};

// Every invented name: each start with no middle or one of the middles, and
// each ending, joined; only texts of 4 bytes or more.
void list_invented(KnownNames& known) {
  for (std::string_view start : syllable_starts) {
    for (std::size_t m = 0; m <= syllable_middles.size(); ++m) {
      const std::string base = m == 0 ? std::string(start) : join_elided(start, syllable_middles[m - 1]);
      for (std::string_view ending : syllable_endings) {
        const std::string s = join_elided(base, ending);
        if (s.size() >= 4) known.offer(capitalise(s));
      }
    }
  }
}

// Every compound: for each noun, prefix + noun, adjective + noun, noun + word.
void list_compounds(KnownNames& known) {
  std::string name;
  const auto offer = [&](std::string_view a, std::string_view b) {
    name.assign(a).append(b);
    known.offer(name);
  };
  for (std::string_view noun : english_nouns) {
    for (std::string_view prefix : brand_prefixes) offer(prefix, noun);
    for (std::string_view adjective : english_adjectives) offer(adjective, noun);
    for (std::string_view word : brand_words) offer(noun, word);
  }
}

bool is_soft_c_next(char c) { return c == 'e' || c == 'i' || c == 'y'; }

}  // namespace

std::string sound_key(std::string_view blend) {
  std::string spelled;  // lower case, x as ks
  for (char c : blend) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c == 'x') spelled += "ks";
    else spelled.push_back(c);
  }
  std::string plain;  // ck as k
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    if (spelled[i] == 'c' && i + 1 < spelled.size() && spelled[i + 1] == 'k') continue;
    plain.push_back(spelled[i]);
  }
  std::string key;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    char letter = plain[i];
    if (letter == 'c') {
      const char next = i + 1 < plain.size() ? plain[i + 1] : '\0';
      letter = is_soft_c_next(next) ? 's' : next == 'h' ? 'c' : 'k';
    }
    if (key.empty() || key.back() != letter) key.push_back(letter);
  }
  if (key.size() >= 3 && key.back() == 'e' && !is_vowel_at(key, key.size() - 2)) key.pop_back();
  return key;
}

BrandEstimate chao1_estimate(std::uint32_t known, std::uint32_t seen, std::uint32_t f1, std::uint32_t f2) {
  // Unsigned 32-bit throughout: with at most 10,000 draws f1 (f1 - 1) stays
  // below 2^27 and the sum below 2^32.
  const std::uint32_t unseen = f1 == 0 ? 0 : f1 * (f1 - 1) / (2 * (f2 + 1));
  const std::uint32_t estimate = known + seen + unseen;
  return {std::min(estimate, estimate_cap), 0, false, estimate > estimate_cap};
}

BrandEstimate sample_estimate(BrandSample kind, const BrandOptions& options, const BrandKeywords& keywords,
                              const std::unordered_set<std::string>& known, RandomSource& rng,
                              std::uint32_t draws) {
  // Draws are tallied by their exact text first, so each different text is
  // tested and lower-cased only once.
  std::unordered_map<std::string, std::uint32_t> drawn;
  for (std::uint32_t i = 0; i < draws; ++i) {
    std::string candidate = kind == BrandSample::keyword_names ? keyword_name(rng, keywords.latin)
                            : kind == BrandSample::lookalikes  ? lookalike_name(rng)
                                                               : brand_phrase(options, keywords, rng);
    ++drawn[std::move(candidate)];
  }
  std::unordered_map<std::string, std::uint32_t> counts;
  for (const auto& [text, times] : drawn) {
    if (!accept_brand(text, options)) continue;
    std::string lower = lower_form(text);
    if (known.count(lower) == 0) counts[std::move(lower)] += times;
  }
  std::uint32_t f1 = 0, f2 = 0;
  for (const auto& [name, n] : counts) {
    if (n == 1) ++f1;
    if (n == 2) ++f2;
  }
  return chao1_estimate(static_cast<std::uint32_t>(known.size()), static_cast<std::uint32_t>(counts.size()), f1, f2);
}

BrandEstimate blend_only_estimate(std::span<const std::string> kept) {
  std::unordered_set<std::string> sounds;
  for (const std::string& blend : kept) sounds.insert(sound_key(blend));
  const auto count = static_cast<std::uint32_t>(kept.size());
  return {std::min(count, estimate_cap), static_cast<std::uint32_t>(std::min<std::size_t>(sounds.size(), estimate_cap)),
          true, count > estimate_cap};
}

BrandEstimate estimate_brand_options(const BrandOptions& options) {
  SeededRandom rng(1);
  const BrandKeywords keywords = read_keywords(options);
  const BrandBlends blends = decide_blends(options, keywords, rng);

  std::vector<std::string> kept;
  for (const std::string& blend : blends.list)
    if (accept_brand(blend, options)) kept.push_back(blend);
  if (blends.mode == BlendMode::only) return blend_only_estimate(kept);

  KnownNames known(options);
  for (const std::string& blend : kept) known.add_accepted(blend);

  const bool has_keywords = !keywords.latin.empty();
  BrandSample sample = BrandSample::none;
  if (options.words >= 2) {
    sample = BrandSample::phrases;
  } else if (options.words == 1 && options.script == "cyr_look") {
    sample = BrandSample::lookalikes;
  } else if (has_keywords && options.style == "keyword") {
    sample = BrandSample::keyword_names;
  } else {
    known.reserve(kept.size() + syllable_starts.size() * (syllable_middles.size() + 1) * syllable_endings.size() +
                  english_nouns.size() * (brand_prefixes.size() + english_adjectives.size() + brand_words.size()));
    if (options.style != "compound") list_invented(known);
    if (options.style != "invented") list_compounds(known);
    if (has_keywords && options.style != "invented" && options.style != "compound") sample = BrandSample::keyword_names;
  }

  if (sample == BrandSample::none) return {std::min(known.size(), estimate_cap), 0, true, known.size() > estimate_cap};
  return sample_estimate(sample, options, keywords, known.names(), rng);
}

std::string estimate_brands(std::string_view options_json) {
  const BrandEstimate e = estimate_brand_options(read_brand_options(options_json));
  JsonWriter w;
  w.begin_object();
  w.key("count").integer(e.count);
  w.key("distinct").integer(e.distinct);
  w.key("exact").flag(e.exact);
  w.key("more").flag(e.more);
  w.end_object();
  return w.take();
}

}  // namespace qim

// libFuzzer target: the brand-variant estimate's pieces, over the seeded
// generator, on small option records and small samples (at most 32 draws
// rather than the estimate's 10,000, and a known set of the accepted blends
// and a few sampled names rather than the 40,000 listed ones, so that an
// input stays well under a millisecond). The input is a seed, a small option
// record, the shape of the sample and the keywords. Checked: the blend-only
// answer counts the accepted blends exactly, with at most as many sounds;
// how a blend sounds (lower case, no x, c only before h, no letter twice in
// a row); the sample's estimate equals bias-corrected Chao1 worked out
// afresh from the same draws (accepted candidates by lower-case form, known
// forms left out, 64-bit arithmetic, the cap), and the same seed gives the
// same estimate; and Chao1 itself over any counts the estimate can meet.

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "blend.h"
#include "brand_checks.h"
#include "estimate.h"

namespace {

using qim::fuzz::expect;

void check_sound(const std::string& blend) {
  const std::string key = qim::sound_key(blend);
  for (std::size_t i = 0; i < key.size(); ++i) {
    expect(key[i] >= 'a' && key[i] <= 'z', "a sound is lower-case letters", blend);
    expect(key[i] != 'x', "x sounds as ks", blend);
    expect(key[i] != 'c' || (i + 1 < key.size() && key[i + 1] == 'h'), "c sounds as s or k unless before h", blend);
    expect(i == 0 || key[i] != key[i - 1], "a run of a letter sounds once", blend);
  }
}

void check_blend_only(const std::vector<std::string>& kept) {
  const qim::BrandEstimate e = qim::blend_only_estimate(kept);
  expect(e.count == kept.size() && e.exact && !e.more, "blend-only counts the accepted blends exactly");
  expect(e.distinct <= e.count && (e.count == 0) == (e.distinct == 0), "blends make at least one sound, at most one each");
  for (const std::string& blend : kept) check_sound(blend);
}

// Chao1 with the cap, worked out in 64 bits.
void expect_chao1(const qim::BrandEstimate& e, std::uint64_t known, std::uint64_t seen, std::uint64_t f1,
                  std::uint64_t f2, const char* promise) {
  const std::uint64_t estimate = known + seen + (f1 == 0 ? 0 : f1 * (f1 - 1) / (2 * (f2 + 1)));
  expect(e.count == std::min<std::uint64_t>(estimate, qim::estimate_cap) && e.more == (estimate > qim::estimate_cap) &&
             !e.exact && e.distinct == 0,
         promise);
}

std::string candidate(qim::BrandSample kind, const qim::BrandOptions& o, const qim::BrandKeywords& k,
                      qim::RandomSource& rng) {
  if (kind == qim::BrandSample::keyword_names) return qim::keyword_name(rng, k.latin);
  if (kind == qim::BrandSample::lookalikes) return qim::lookalike_name(rng);
  return qim::brand_phrase(o, k, rng);
}

void check_sample(qim::BrandSample kind, const qim::BrandOptions& o, const qim::BrandKeywords& k,
                  std::unordered_set<std::string> known, std::uint64_t seed, std::uint32_t draws,
                  unsigned known_draws) {
  // A few of the names the sample will draw are known already.
  qim::SeededRandom ahead(seed);
  for (unsigned i = 0; i < known_draws; ++i) known.insert(qim::unicode::to_lower(candidate(kind, o, k, ahead)));

  qim::SeededRandom rng(seed), again(seed), model(seed);
  const qim::BrandEstimate e = qim::sample_estimate(kind, o, k, known, rng, draws);
  const qim::BrandEstimate e2 = qim::sample_estimate(kind, o, k, known, again, draws);
  expect(e.count == e2.count && e.more == e2.more && e.exact == e2.exact && e.distinct == e2.distinct,
         "the same seed gives the same estimate");

  std::map<std::string, std::uint64_t> times;
  for (std::uint32_t i = 0; i < draws; ++i) {
    const std::string name = candidate(kind, o, k, model);
    const std::string lower = qim::unicode::to_lower(name);
    if (qim::fuzz::passes_rules(name, o) && known.count(lower) == 0) ++times[lower];
  }
  std::uint64_t f1 = 0, f2 = 0;
  for (const auto& [name, n] : times) f1 += n == 1, f2 += n == 2;
  expect_chao1(e, known.size(), times.size(), f1, f2, "the sample's estimate is Chao1 of its accepted new names");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qim::fuzz::Input in(data, size);
  const std::uint64_t seed = in.seed();
  qim::BrandOptions options = qim::fuzz::small_options(in, 0);
  const std::uint8_t shape = in.byte();
  const std::uint32_t draws = 1 + in.byte() % 32;

  // Chao1 over counts that a sample of at most 10,000 draws can give, beside
  // up to 17,204 + 23,660 listed names and the blends.
  const std::uint32_t f1 = in.byte() * 40u, f2 = std::min<std::uint32_t>(in.byte() * 20u, 10'000 - f1);
  const std::uint32_t seen = f1 + f2 + std::min<std::uint32_t>(in.byte(), 10'000 - f1 - f2);
  const std::uint32_t known = (std::uint32_t{in.byte()} << 8 | in.byte()) % 50'000;
  expect_chao1(qim::chao1_estimate(known, seen, f1, f2), known, seen, f1, f2, "Chao1 with the cap");

  options.keywords = in.text(16);
  const qim::BrandKeywords keywords = qim::read_keywords(options);

  // The blends as the estimate keeps them.
  qim::SeededRandom rng(seed);
  const qim::BrandBlends blends = qim::decide_blends(options, keywords, rng);
  std::vector<std::string> kept;
  for (const std::string& blend : blends.list)
    if (qim::fuzz::passes_rules(blend, options)) kept.push_back(blend);
  if (blends.mode == qim::BlendMode::only) {
    check_blend_only(kept);
    return 0;
  }

  std::unordered_set<std::string> known_names;
  for (const std::string& blend : kept) known_names.insert(qim::unicode::to_lower(blend));
  auto kind = static_cast<qim::BrandSample>(1 + shape % 3);
  if (kind == qim::BrandSample::keyword_names && keywords.latin.empty()) kind = qim::BrandSample::phrases;
  check_sample(kind, options, keywords, std::move(known_names), seed ^ 0x9E3779B97F4A7C15, draws, shape / 3 % 8);
  return 0;
}

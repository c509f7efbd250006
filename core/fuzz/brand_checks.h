#pragma once
// Shared by the brand engine's targets (blends, keyword names, phrases, the
// estimate's sample): small option records read from the input, and the
// promises every brand answer keeps. A broken promise prints what broke and
// aborts, which libFuzzer reports as a finding with the input that did it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "brand.h"
#include "fuzz_support.h"
#include "json.h"
#include "lib.h"
#include "random.h"
#include "unicode.h"
#include "utf8.h"

namespace qim::fuzz {

[[noreturn]] inline void broken(const char* promise, std::string_view text) {
  std::fprintf(stderr, "broken: %s [%.*s]\n", promise, static_cast<int>(text.size()), text.data());
  std::abort();
}

inline void expect(bool kept, const char* promise, std::string_view text = {}) {
  if (!kept) broken(promise, text);
}

// A small option record: every field from one byte, counts and lengths kept
// small so that an input runs in well under a millisecond. The keywords are
// the caller's, read last.
inline BrandOptions small_options(Input& in, std::uint32_t max_count) {
  static constexpr std::string_view styles[] = {"mixed", "invented", "compound", "keyword", "blend", "Keyword"};
  static constexpr std::string_view languages[] = {"en", "uk", "ru", "UK"};
  BrandOptions o;
  o.style = styles[in.byte() % 6];
  o.count = in.byte() % (max_count + 1);
  const std::uint8_t limit = in.byte();
  o.max_length = limit < 128 ? 0 : limit % 24;  // half the records without a limit
  const std::uint8_t flags = in.byte();
  o.no_repeat = (flags & 1) != 0;
  o.joined = (flags & 2) != 0;
  o.filter = (flags & 4) == 0;
  o.script = (flags & 8) != 0 ? "cyr_look" : "any";
  o.words = in.byte() % 5;
  o.lang = languages[in.byte() % 4];
  return o;
}

// Whether a name passes the options' rules: at most `max_length` characters,
// no two equal neighbours under `no_repeat`, and the rude-word filter.
inline bool passes_rules(std::string_view name, const BrandOptions& o) {
  if (o.max_length != 0 && utf8::length(name) > o.max_length) return false;
  if (o.no_repeat && has_repeat(name)) return false;
  return !o.filter || passes_filter(name);
}

// The promises of a list of brand answers: at most `count` (clamped) names,
// each passing the rules, no two equal when case is ignored.
inline void check_names(const std::vector<std::string>& names, const BrandOptions& o) {
  expect(names.size() <= clamp_count(o.count), "at most count names");
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    expect(!name.empty(), "no empty name");
    expect(passes_rules(name, o), "every name passes the length, repeat and filter rules", name);
    expect(seen.insert(unicode::to_lower(name)).second, "no name twice, case ignored", name);
  }
}

// The whole generator over the seeded generator, twice from the same seed:
// the same answer both times, keeping every promise. Answers the names.
inline std::vector<std::string> check_generator(const BrandOptions& o, std::uint64_t seed) {
  SeededRandom first(seed), second(seed);
  const std::vector<std::string> names = make_brands(o, first);
  expect(make_brands(o, second) == names, "the same seed gives the same names");
  check_names(names, o);
  return names;
}

}  // namespace qim::fuzz

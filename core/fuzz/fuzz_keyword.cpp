// libFuzzer target: keyword names of the brand engine, over the seeded
// generator. The input is a seed, a small option record, a number of draws
// and the keywords. Checked: the same names from the same seed; every name
// holds one of the Latin keywords or begins with its first three characters
// (all of it when shorter), in ASCII; and `make_brands` with the style
// `keyword` (or `invented`, `compound`) keeps its promises, with only keyword
// names under `keyword`.

#include <string>
#include <string_view>
#include <vector>

#include "brand_checks.h"

namespace {

using qim::fuzz::expect;

// CoffeeLabs, NeoCoffee, AmberCoffee, CoffeeAnchor and CoffeeCloud hold a
// keyword; Coffify and Cofex begin with at least its first three characters.
bool made_from_keyword(std::string_view name, const std::vector<std::string>& latin) {
  for (const std::string& k : latin) {
    if (name.find(k) != std::string_view::npos) return true;
    if (name.starts_with(std::string_view(k).substr(0, 3))) return true;
  }
  return false;
}

void check_keyword_name(const std::string& name, const std::vector<std::string>& latin) {
  for (char c : name) expect(static_cast<unsigned char>(c) < 0x80, "a keyword name is ASCII", name);
  expect(made_from_keyword(name, latin), "a keyword name is made from a keyword", name);
}

std::vector<std::string> draw(std::uint64_t seed, const std::vector<std::string>& latin, unsigned count) {
  qim::SeededRandom rng(seed);
  std::vector<std::string> names;
  for (unsigned i = 0; i < count; ++i) names.push_back(qim::keyword_name(rng, latin));
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qim::fuzz::Input in(data, size);
  const std::uint64_t seed = in.seed();
  qim::BrandOptions options = qim::fuzz::small_options(in, 4);
  const unsigned draws = 1 + in.byte() % 16;
  // The whole generator runs on one input in four: up to 40 attempts per
  // name, each through the filter, cost more than the rest together.
  const bool whole = in.byte() % 4 == 0;
  options.keywords = in.text(32);
  const std::vector<std::string> latin = qim::read_keywords(options).latin;

  if (!latin.empty()) {
    const std::vector<std::string> names = draw(seed, latin, draws);
    expect(draw(seed, latin, draws) == names, "the same seed gives the same keyword names");
    for (const std::string& name : names) check_keyword_name(name, latin);
  }

  if (!whole) return 0;

  // Single-word names of the keyword style (or invented names and
  // compounds); the styles that take blends are the blend target's.
  options.words = 1;
  options.script = "any";
  if (options.style != "invented" && options.style != "compound") options.style = "keyword";
  const std::vector<std::string> names = qim::fuzz::check_generator(options, seed);
  if (options.style == "keyword" && !latin.empty())
    for (const std::string& name : names) check_keyword_name(name, latin);
  return 0;
}

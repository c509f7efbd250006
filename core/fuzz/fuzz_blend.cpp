// libFuzzer target: the blend list of the brand engine, over the seeded
// generator. The input is a seed, a small option record and the keywords.
// Checked: one 64-bit draw per blend and the same list from the same seed;
// no blend twice; every blend 4 to 12 letters, capitalised, not a keyword,
// pronounceable by the engine's rules (vowel and consonant runs, at least two
// vowels), and for one keyword a piece followed by a name ending; repeated
// keywords and any past the fifth change nothing; blend-only `make_brands`
// answers the accepted blends from the front of the list.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "blend.h"
#include "brand_checks.h"

namespace {

using qim::fuzz::expect;

// Counts the draws of a wrapped source.
class CountingRandom final : public qim::RandomSource {
 public:
  explicit CountingRandom(qim::RandomSource& inner) : inner_(inner) {}
  std::uint32_t next_u32() override { return ++u32, inner_.next_u32(); }
  std::uint64_t next_u64() override { return ++u64, inner_.next_u64(); }
  std::size_t u32 = 0, u64 = 0;

 private:
  qim::RandomSource& inner_;
};

// The keywords as the engine takes them: lower case a to z only, at least 2
// letters, each once, at most 5.
std::vector<std::string> plain_keywords(const std::vector<std::string>& latin) {
  std::vector<std::string> plain;
  for (const std::string& word : latin) {
    std::string p;
    for (char c : word) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c >= 'a' && c <= 'z') p.push_back(c);
    }
    if (plain.size() < 5 && p.size() >= 2 && std::find(plain.begin(), plain.end(), p) == plain.end())
      plain.push_back(p);
  }
  return plain;
}

bool plain_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// a e i o u, and y between letters that are not.
bool vowel(std::string_view t, std::size_t i) {
  if (plain_vowel(t[i])) return true;
  return t[i] == 'y' && (i == 0 || !plain_vowel(t[i - 1])) && (i + 1 == t.size() || !plain_vowel(t[i + 1]));
}

// Never a blend: three vowels in a row, a run of four consonants, three
// before the first vowel, or fewer than two vowels. An h after s c z p t k
// does not lengthen a consonant run.
void check_pronounceable(std::string_view t) {
  int vowel_run = 0, consonant_run = 0, vowels = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (vowel(t, i)) {
      expect(++vowel_run <= 2, "no three vowels in a row", t);
      consonant_run = 0;
      ++vowels;
      continue;
    }
    vowel_run = 0;
    const bool digraph_h = t[i] == 'h' && i > 0 && std::string_view("sczptk").find(t[i - 1]) != std::string_view::npos;
    if (!digraph_h) expect(++consonant_run <= 3, "no four consonants in a row", t);
    expect(consonant_run < 3 || vowels > 0, "no three consonants before the first vowel", t);
  }
  expect(vowels >= 2, "at least two vowels", t);
}

constexpr std::array<std::string_view, 12> endings = {"o",  "a",  "ex", "ix", "on",  "io",
                                                      "ora", "ova", "is", "um", "ify", "ly"};

void check_blend(const std::string& name, const std::vector<std::string>& keywords) {
  expect(name.size() >= 4 && name.size() <= 12, "a blend has 4 to 12 letters", name);
  expect(name[0] >= 'A' && name[0] <= 'Z', "a blend is capitalised", name);
  std::string lower = name;
  lower[0] = static_cast<char>(lower[0] + 32);
  for (char c : lower) expect(c >= 'a' && c <= 'z', "a blend is made of letters a to z", name);
  expect(std::find(keywords.begin(), keywords.end(), lower) == keywords.end(), "a blend is not a keyword", name);
  check_pronounceable(lower);
  if (keywords.size() == 1) {
    const bool ends = std::any_of(endings.begin(), endings.end(), [&](std::string_view e) {
      return lower.size() > e.size() + 1 && std::string_view(lower).ends_with(e);
    });
    expect(ends, "a blend of one keyword is a piece of it and a name ending", name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qim::fuzz::Input in(data, size);
  const std::uint64_t seed = in.seed();
  qim::BrandOptions options = qim::fuzz::small_options(in, 100);
  const std::uint8_t variation = in.byte();
  // Five keywords of many spellings make a list of thousands of blends, each
  // list costing a good part of a second under the sanitizers: the keywords
  // are kept short, and the input makes two lists.
  options.keywords = in.text(24);
  const std::vector<std::string> latin = qim::read_keywords(options).latin;

  qim::SeededRandom source(seed);
  CountingRandom counted(source);
  const std::vector<std::string> list = qim::blend_list(counted, latin);
  expect(counted.u64 == list.size() && counted.u32 == 0, "one 64-bit draw per blend");

  const std::vector<std::string> keywords = plain_keywords(latin);
  expect(keywords.empty() <= list.empty(), "no keyword gives no blend");
  std::unordered_set<std::string> seen;
  for (const std::string& name : list) {
    expect(seen.insert(name).second, "no blend twice", name);
    check_blend(name, keywords);
  }

  // Blend-only mode, from the same seed and with a keyword repeated or one
  // past the fifth, which are ignored: the accepted blends from the front of
  // the list.
  if (keywords.size() == 5 && variation % 2 == 0) options.keywords += " Quokka";
  else if (!latin.empty()) options.keywords += " " + latin[variation % latin.size()];
  options.words = 0;
  qim::SeededRandom rng(seed);
  const std::vector<std::string> names = qim::make_brands(options, rng);
  qim::fuzz::check_names(names, options);
  if (!list.empty()) {
    std::vector<std::string> front;
    for (const std::string& name : list)
      if (front.size() < qim::clamp_count(options.count) && qim::fuzz::passes_rules(name, options))
        front.push_back(name);
    expect(names == front, "blend-only names are the accepted blends in list order");
  }
  return 0;
}

#include "unicode.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>

namespace qim::unicode {
namespace {

// ---- Table rows (the tables themselves are generated) ----

// A closed range of code points that have a property.
struct Range {
  char32_t first;
  char32_t last;
};

// Characters first, first + stride, ..., last each map to themselves + delta.
struct CaseRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::uint32_t stride;
};

// A character whose full mapping has two or three characters.
struct FullMapping {
  char32_t from;
  char32_t to[3];
  std::uint8_t size;
};

#include "unicode_tables.inc"

constexpr char32_t capital_sigma = 0x03A3;
constexpr char32_t small_final_sigma = 0x03C2;

// ---- Table lookups ----

template <std::size_t N>
bool in_ranges(const Range (&ranges)[N], char32_t c) {
  const Range* end = ranges + N;
  // The first range that starts after c; the one before it may hold c.
  const Range* it = std::upper_bound(ranges, end, c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
  return it != ranges && c <= (it - 1)->last;
}

// The single-character mapping of c, or c itself when the runs do not hold it.
template <std::size_t N>
char32_t map_by_runs(const CaseRun (&runs)[N], char32_t c) {
  const CaseRun* end = runs + N;
  const CaseRun* it = std::upper_bound(runs, end, c,
                                       [](char32_t v, const CaseRun& r) { return v < r.first; });
  if (it == runs) return c;
  const CaseRun& run = *(it - 1);
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

template <std::size_t N>
const FullMapping* find_multi(const FullMapping (&table)[N], char32_t c) {
  const FullMapping* end = table + N;
  const FullMapping* it = std::lower_bound(
      table, end, c, [](const FullMapping& m, char32_t v) { return m.from < v; });
  return it != end && it->from == c ? it : nullptr;
}

template <std::size_t R, std::size_t M>
Mapping full_mapping(const CaseRun (&runs)[R], const FullMapping (&multi)[M], char32_t c) {
  if (const FullMapping* m = find_multi(multi, c)) {
    return Mapping{{m->to[0], m->to[1], m->to[2]}, m->size};
  }
  return Mapping{{map_by_runs(runs, c), 0, 0}, 1};
}

// ---- Direct tables below U+0800 ----
//
// Latin, Greek, Cyrillic and the other scripts of two-byte UTF-8 are looked
// up directly instead of by binary search. The tables are built at compile
// time from the same ranges and runs, so they answer exactly as the search.

constexpr char32_t small_limit = 0x800;
using SmallBits = std::array<std::uint64_t, small_limit / 64>;
using SmallMap = std::array<char32_t, small_limit>;

template <std::size_t N>
constexpr SmallBits small_bits(const Range (&ranges)[N]) {
  SmallBits bits{};
  for (const Range& r : ranges)
    for (char32_t c = r.first; c <= r.last && c < small_limit; ++c) bits[c / 64] |= std::uint64_t{1} << (c % 64);
  return bits;
}

// The single-character mapping of map_by_runs for every character below the
// limit: the last run starting at or before it, when the character is on
// that run's stride.
template <std::size_t N>
constexpr SmallMap small_map(const CaseRun (&runs)[N]) {
  SmallMap map{};
  for (char32_t c = 0; c < small_limit; ++c) {
    map[c] = c;
    const CaseRun* run = nullptr;
    for (const CaseRun& r : runs)
      if (r.first <= c) run = &r;
    if (run != nullptr && c <= run->last && (c - run->first) % run->stride == 0)
      map[c] = static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
  }
  return map;
}

constexpr SmallBits alphabetic_small = small_bits(alphabetic_ranges);
constexpr SmallBits numeric_small = small_bits(numeric_ranges);
constexpr SmallBits uppercase_small = small_bits(uppercase_ranges);
constexpr SmallBits lowercase_small = small_bits(lowercase_ranges);
constexpr SmallMap lower_small = small_map(lower_runs);
constexpr SmallMap upper_small = small_map(upper_runs);

bool test(const SmallBits& bits, char32_t c) { return (bits[c / 64] >> (c % 64)) & 1; }

template <std::size_t R, std::size_t M>
Mapping full_mapping(const CaseRun (&runs)[R], const FullMapping (&multi)[M], const SmallMap& small, char32_t c) {
  if (c >= small_limit) return full_mapping(runs, multi, c);
  if (const FullMapping* m = find_multi(multi, c)) return Mapping{{m->to[0], m->to[1], m->to[2]}, m->size};
  return Mapping{{small[c], 0, 0}, 1};
}

bool is_cased(char32_t c) { return in_ranges(cased_ranges, c); }
bool is_case_ignorable(char32_t c) { return in_ranges(case_ignorable_ranges, c); }

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

void append_mapping(std::string& out, const Mapping& m) {
  for (std::uint8_t i = 0; i < m.size; ++i) utf8::append(out, m.chars[i]);
}

// ---- Final_Sigma ----
//
// Capital sigma is final when, skipping case-ignorable characters, a cased
// letter stands before it and none after it. A character that is both cased
// and case-ignorable (U+0345, modifier letters such as U+02B0) is skipped
// like any case-ignorable one, as browsers and most libraries do.

// Whether a cased letter comes before chars[at], with only case-ignorable
// characters between.
bool cased_before(std::u32string_view chars, std::size_t at) {
  while (at > 0) {
    const char32_t c = chars[--at];
    if (!is_case_ignorable(c)) return is_cased(c);
  }
  return false;
}

// Whether a cased letter comes after chars[at], with only case-ignorable
// characters between.
bool cased_after(std::u32string_view chars, std::size_t at) {
  for (std::size_t i = at + 1; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (!is_case_ignorable(c)) return is_cased(c);
  }
  return false;
}

}  // namespace

// ---- Properties of one character ----

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
  if (c < small_limit) return test(alphabetic_small, c);
  return in_ranges(alphabetic_ranges, c);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  if (c < small_limit) return test(numeric_small, c);
  return in_ranges(numeric_ranges, c);
}

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= 0x09 && c <= 0x0D);
  return in_ranges(white_space_ranges, c);
}

bool is_uppercase(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  if (c < small_limit) return test(uppercase_small, c);
  return in_ranges(uppercase_ranges, c);
}

bool is_lowercase(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  if (c < small_limit) return test(lowercase_small, c);
  return in_ranges(lowercase_ranges, c);
}

// ---- Full case mappings of one character ----

Mapping to_lower(char32_t c) {
  if (c < 0x80) return Mapping{{c >= U'A' && c <= U'Z' ? c + 0x20 : c, 0, 0}, 1};
  return full_mapping(lower_runs, lower_multi, lower_small, c);
}

Mapping to_upper(char32_t c) {
  if (c < 0x80) return Mapping{{c >= U'a' && c <= U'z' ? c - 0x20 : c, 0, 0}, 1};
  return full_mapping(upper_runs, upper_multi, upper_small, c);
}

char32_t lower_first(char32_t c) { return to_lower(c).chars[0]; }

// ---- Whole texts ----

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& b : out) b = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 0x20) : b;
    return out;
  }
  // Final_Sigma looks at both neighbours, so decode the whole text first.
  return utf8::encode(to_lower(utf8::decode(text)));
}

std::u32string to_lower(std::u32string_view chars, std::vector<std::uint32_t>* origin) {
  std::u32string out;
  out.reserve(chars.size());
  if (origin != nullptr) {
    origin->clear();
    origin->reserve(chars.size());
  }
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    Mapping m = to_lower(c);
    if (c == capital_sigma && cased_before(chars, i) && !cased_after(chars, i)) m.chars[0] = small_final_sigma;
    out.append(m.chars, m.size);
    if (origin != nullptr) origin->insert(origin->end(), m.size, static_cast<std::uint32_t>(i));
  }
  return out;
}

std::string to_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char b = text[pos];
    if (static_cast<unsigned char>(b) < 0x80) {
      out.push_back(b >= 'a' && b <= 'z' ? static_cast<char>(b - 0x20) : b);
      ++pos;
    } else {
      append_mapping(out, to_upper(utf8::next(text, pos)));
    }
  }
  return out;
}

}  // namespace qim::unicode

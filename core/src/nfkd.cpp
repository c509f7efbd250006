#include "nfkd.h"

#include <algorithm>
#include <array>
#include <utility>

#include "crypto/wipe.h"
#include "utf8.h"

namespace qim::unicode {
namespace {

// ---- Table rows (the tables themselves are generated) ----

// A character and where its full decomposition lies in the pool: the offset
// shifted left by 5, or'ed with the number of UTF-16 units.
struct Decomposition {
  char32_t code;
  std::uint32_t where;
};

// Characters first..last all have the combining class `ccc`.
struct CombiningRun {
  char32_t first;
  char32_t last;
  std::uint8_t ccc;
};

#include "nfkd_tables.inc"

// ---- Direct tables below U+0800 ----
//
// The scripts of two-byte UTF-8 (Latin, Greek, Cyrillic, Hebrew, Arabic and
// their marks) are looked up directly instead of by binary search. The tables
// are built at compile time from the same rows, so they answer exactly as the
// search.

constexpr char32_t small_limit = 0x800;
constexpr std::uint16_t no_decomposition = 0xFFFF;

constexpr auto small_classes = [] {
  std::array<std::uint8_t, small_limit> classes{};
  for (const CombiningRun& run : combining_runs)
    for (char32_t c = run.first; c <= run.last && c < small_limit; ++c) classes[c] = run.ccc;
  return classes;
}();

// The row of decompositions[] for each character, or no_decomposition.
constexpr auto small_decompositions = [] {
  std::array<std::uint16_t, small_limit> rows{};
  rows.fill(no_decomposition);
  for (std::size_t k = 0; k < std::size(decompositions) && decompositions[k].code < small_limit; ++k)
    rows[decompositions[k].code] = static_cast<std::uint16_t>(k);
  return rows;
}();

// The row of a character's decomposition, or null when it has none.
const Decomposition* find_decomposition(char32_t c) {
  if (c < small_limit) {
    const std::uint16_t row = small_decompositions[c];
    return row == no_decomposition ? nullptr : &decompositions[row];
  }
  const auto* end = std::end(decompositions);
  const auto* it = std::lower_bound(std::begin(decompositions), end, c,
                                    [](const Decomposition& d, char32_t v) { return d.code < v; });
  return it == end || it->code != c ? nullptr : it;
}

// Hangul syllables (the Unicode standard, section 3.12).
constexpr char32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
constexpr char32_t t_count = 28, n_count = 21 * t_count, s_count = 19 * n_count;

void decompose(char32_t c, std::u32string& out) {
  if (c >= s_base && c < s_base + s_count) {
    const char32_t index = c - s_base;
    out.push_back(l_base + index / n_count);
    out.push_back(v_base + (index % n_count) / t_count);
    if (index % t_count != 0) out.push_back(t_base + index % t_count);
    return;
  }
  const Decomposition* it = find_decomposition(c);
  if (it == nullptr) {
    out.push_back(c);
    return;
  }
  const std::uint16_t* unit = decomposition_pool + (it->where >> 5);
  const std::uint16_t* stop = unit + (it->where & 31);
  while (unit < stop) {
    char32_t u = *unit++;
    if (u >= 0xD800 && u < 0xDC00) u = 0x10000 + ((u - 0xD800) << 10) + (*unit++ - 0xDC00);
    out.push_back(u);
  }
}

// Canonical ordering: every run of characters with a non-zero combining
// class is sorted by class, stably. Each mark's class is looked up once and
// kept beside it (classes above 0 belong to code points below 2^21), so a
// run costs time in proportion to its length, however long it is.
constexpr int class_shift = 21;
constexpr char32_t code_mask = (char32_t{1} << class_shift) - 1;

// Runs up to this length are sorted by insertion; longer ones by counting.
constexpr std::size_t insertion_limit = 16;

void sort_by_insertion(char32_t* run, std::size_t size) {
  for (std::size_t i = 1; i < size; ++i) {
    const char32_t key = run[i];
    std::size_t j = i;
    for (; j > 0 && (run[j - 1] >> class_shift) > (key >> class_shift); --j) run[j] = run[j - 1];
    run[j] = key;
  }
}

// A stable counting sort by class, through `scratch` (room for the run
// reserved by the caller, so that it never moves).
void sort_by_counting(char32_t* run, std::size_t size, std::u32string& scratch) {
  std::array<std::size_t, 256> start{};
  for (std::size_t i = 0; i < size; ++i) ++start[run[i] >> class_shift];
  std::size_t total = 0;
  for (std::size_t& s : start) total += std::exchange(s, total);
  scratch.resize(size);
  for (std::size_t i = 0; i < size; ++i) scratch[start[run[i] >> class_shift]++] = run[i];
  std::copy(scratch.begin(), scratch.end(), run);
}

void order_marks(std::u32string& chars) {
  std::u32string scratch;
  std::size_t i = 0;
  while (i < chars.size()) {
    // The run of marks from i: each tagged with its class.
    std::size_t end = i;
    bool ordered = true;
    std::uint8_t last = 0;
    for (; end < chars.size(); ++end) {
      const std::uint8_t ccc = combining_class(chars[end]);
      if (ccc == 0) break;
      ordered = ordered && ccc >= last;
      last = ccc;
      chars[end] |= char32_t{ccc} << class_shift;
    }
    const std::size_t size = end - i;
    if (!ordered && size <= insertion_limit) {
      sort_by_insertion(chars.data() + i, size);
    } else if (!ordered) {
      if (scratch.capacity() < chars.size()) scratch.reserve(chars.size());
      sort_by_counting(chars.data() + i, size, scratch);
    }
    for (std::size_t k = i; k < end; ++k) chars[k] &= code_mask;
    i = end + 1;  // past the starter that ended the run
  }
  // The text may be a passphrase: the scratch copy goes wiped.
  wipe(scratch.data(), scratch.capacity() * sizeof(char32_t));
}

}  // namespace

std::uint8_t combining_class(char32_t c) {
  if (c < small_limit) return small_classes[c];
  const auto* end = std::end(combining_runs);
  const auto* it = std::upper_bound(std::begin(combining_runs), end, c,
                                    [](char32_t v, const CombiningRun& r) { return v < r.first; });
  if (it == std::begin(combining_runs)) return 0;
  --it;
  return c <= it->last ? it->ccc : 0;
}

std::u32string to_nfkd(std::u32string_view chars) {
  std::u32string out;
  // Room for the usual growth at once, so that a secret text (a passphrase)
  // is rarely copied by a regrowth that nobody wipes.
  out.reserve(chars.size() * 3 + 16);
  for (char32_t c : chars) {
    if (c < 0xA0) {
      out.push_back(c);
    } else {
      decompose(c, out);
    }
  }
  order_marks(out);
  return out;
}

std::string to_nfkd(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
    return std::string(text);
  std::u32string chars = utf8::decode(text);
  std::u32string normal = to_nfkd(chars);
  std::string out = utf8::encode(normal);
  // The text may be a passphrase: the scratch copies go wiped.
  wipe(chars.data(), chars.capacity() * sizeof(char32_t));
  wipe(normal.data(), normal.capacity() * sizeof(char32_t));
  return out;
}

}  // namespace qim::unicode

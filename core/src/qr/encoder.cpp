#include "qr/encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "platform.h"
#include "qr/reed_solomon.h"
#include "qr/segment.h"

namespace qim::qr {
namespace {

constexpr std::uint16_t format_generator = 0x537;    // x^10 + x^8 + x^5 + x^4 + x^2 + x + 1
constexpr std::uint16_t format_xor = 0x5412;         // 101010000010010
constexpr std::uint32_t version_generator = 0x1F25;  // x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1

// The remainder of value (a polynomial over GF(2) with bits up to `top`)
// divided by a generator of degree `degree`.
std::uint32_t bch_remainder(std::uint32_t value, int top, std::uint32_t generator, int degree) {
  for (int bit = top; bit >= degree; --bit)
    if (value & (1u << bit)) value ^= generator << (bit - degree);
  return value;
}

// ---- The module grid while it is built ----

class Grid {
 public:
  explicit Grid(int version) : size_(symbol_size(version)), dark_(cells(), 0), function_(cells(), 0) {}

  int size() const { return size_; }
  std::size_t cells() const { return static_cast<std::size_t>(size_) * size_; }
  std::size_t at(int x, int y) const { return static_cast<std::size_t>(y) * size_ + x; }
  bool is_function(int x, int y) const { return function_[at(x, y)] != 0; }
  void set_function(int x, int y, bool dark) {
    dark_[at(x, y)] = dark ? 1 : 0;
    function_[at(x, y)] = 1;
  }
  void set_data(int x, int y, bool dark) { dark_[at(x, y)] = dark ? 1 : 0; }
  std::vector<std::uint8_t>& modules() { return dark_; }
  const std::vector<std::uint8_t>& modules() const { return dark_; }
  const std::vector<std::uint8_t>& function_map() const { return function_; }

 private:
  int size_;
  std::vector<std::uint8_t> dark_;
  std::vector<std::uint8_t> function_;
};

// ---- Function patterns ----

// A finder pattern centred at (cx, cy) with its light separator; parts that
// fall outside the symbol are left out.
void draw_finder(Grid& g, int cx, int cy) {
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= g.size() || y >= g.size()) continue;
      const int ring = std::max(std::abs(dx), std::abs(dy));
      g.set_function(x, y, ring != 2 && ring != 4);
    }
}

void draw_alignment(Grid& g, int cx, int cy) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) g.set_function(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
}

// Format information: one copy around the top-left finder, one split between
// the other two. Visits (bit index, x, y) for both copies; bit 0 is the least
// significant.
template <typename Visit>
void for_each_format_module(int n, Visit visit) {
  for (int i = 0; i <= 5; ++i) visit(i, 8, i);
  visit(6, 8, 7);
  visit(7, 8, 8);
  visit(8, 7, 8);
  for (int i = 9; i < 15; ++i) visit(i, 14 - i, 8);
  for (int i = 0; i < 8; ++i) visit(i, n - 1 - i, 8);
  for (int i = 8; i < 15; ++i) visit(i, 8, n - 15 + i);
}

void draw_format(Grid& g, std::uint16_t bits) {
  for_each_format_module(g.size(), [&](int bit, int x, int y) { g.set_function(x, y, ((bits >> bit) & 1u) != 0); });
  g.set_function(8, g.size() - 8, true);  // the dark module
}

// Version information: two 6 × 3 blocks beside the top-right and
// bottom-left finders.
void draw_version(Grid& g, int version) {
  if (version < 7) return;
  const std::uint32_t bits = version_bits(version);
  for (int i = 0; i < 18; ++i) {
    const bool dark = ((bits >> i) & 1u) != 0;
    const int a = g.size() - 11 + i % 3, b = i / 3;
    g.set_function(a, b, dark);
    g.set_function(b, a, dark);
  }
}

void draw_function_patterns(Grid& g, int version) {
  const int n = g.size();
  for (int i = 0; i < n; ++i) {
    g.set_function(6, i, i % 2 == 0);
    g.set_function(i, 6, i % 2 == 0);
  }
  draw_finder(g, 3, 3);
  draw_finder(g, n - 4, 3);
  draw_finder(g, 3, n - 4);
  const AlignmentCentres& centres = alignment_centres[version - 1];
  const int last = centres.count - 1;
  for (int i = 0; i < centres.count; ++i)
    for (int j = 0; j < centres.count; ++j) {
      const bool on_finder = (i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0);
      if (!on_finder) draw_alignment(g, centres.positions[i], centres.positions[j]);
    }
  draw_format(g, 0);  // reserves the areas; the real bits come with the mask
  draw_version(g, version);
}

// ---- Data placement ----

// Two-module-wide columns from the right edge leftwards, alternately upwards
// and downwards, skipping the vertical timing pattern; each codeword's most
// significant bit first. Remainder bits stay light.
void place_codewords(Grid& g, std::span<const std::uint8_t> codewords) {
  const int n = g.size();
  const std::size_t total_bits = codewords.size() * 8;
  std::size_t i = 0;
  for (int right = n - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    const bool upward = ((right + 1) & 2) == 0;
    for (int step = 0; step < n; ++step) {
      const int y = upward ? n - 1 - step : step;
      for (int x = right; x >= right - 1; --x) {
        if (g.is_function(x, y)) continue;
        if (i < total_bits) {
          g.set_data(x, y, ((codewords[i >> 3] >> (7 - (i & 7))) & 1u) != 0);
          ++i;
        }
      }
    }
  }
  if (i != total_bits) platform::fail("QR codewords do not fill the data area");
}

void apply_mask(Grid& g, int mask) {
  const int n = g.size();
  auto& modules = g.modules();
  const auto& function = g.function_map();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::size_t k = g.at(x, y);
      if (!function[k] && mask_inverts(mask, x, y)) modules[k] ^= 1;
    }
}

// ---- Penalty over packed lines ----
//
// A row or column is a bit set with four light modules on either side:
// module i of the line is bit i + 4. The four rules then become a few word
// operations per line instead of a branch per module.

constexpr int pad = 4;
constexpr int widest_words = 3;  // 192 bits ≥ 177 + 2 × 4

// W words hold lines of up to 64 × W - 8 modules: the penalty runs on the
// fewest words the version needs.
template <int W>
struct Line {
  std::array<std::uint64_t, W> w{};
  void set(int i) { w[i >> 6] |= std::uint64_t{1} << (i & 63); }
};

// Bit i of the answer is bit i + k of `a` (0 < k < 64).
template <int W>
Line<W> down(const Line<W>& a, int k) {
  Line<W> r;
  for (int i = 0; i < W; ++i) r.w[i] = (a.w[i] >> k) | (i + 1 < W ? a.w[i + 1] << (64 - k) : 0);
  return r;
}

// Bit i of the answer is bit i - k of `a` (0 < k < 64).
template <int W>
Line<W> up(const Line<W>& a, int k) {
  Line<W> r;
  for (int i = 0; i < W; ++i) r.w[i] = (a.w[i] << k) | (i > 0 ? a.w[i - 1] >> (64 - k) : 0);
  return r;
}

template <int W>
Line<W> operator&(const Line<W>& a, const Line<W>& b) {
  Line<W> r;
  for (int i = 0; i < W; ++i) r.w[i] = a.w[i] & b.w[i];
  return r;
}
template <int W>
Line<W> operator^(const Line<W>& a, const Line<W>& b) {
  Line<W> r;
  for (int i = 0; i < W; ++i) r.w[i] = a.w[i] ^ b.w[i];
  return r;
}
template <int W>
Line<W> operator~(const Line<W>& a) {
  Line<W> r;
  for (int i = 0; i < W; ++i) r.w[i] = ~a.w[i];
  return r;
}
template <int W>
int count(const Line<W>& a) {
  int c = 0;
  for (const std::uint64_t x : a.w) c += std::popcount(x);
  return c;
}

// The bits [from, to) set.
template <int W>
Line<W> range(int from, int to) {
  Line<W> r;
  for (int i = from; i < to; ++i) r.set(i);
  return r;
}

// Rules 1 and 3 on one line. `pairs` holds the line's neighbour pairs
// (bits pad .. pad + n - 2).
template <int W>
int line_score(const Line<W>& a, const Line<W>& pairs) {
  // Rule 1: a run of L ≥ 5 has L - 1 equal neighbour pairs, so L - 4 starts
  // of four equal pairs in a row; it scores L - 2, two more than that.
  const Line<W> equal = ~(a ^ down(a, 1)) & pairs;
  const Line<W> four = equal & down(equal, 1) & down(equal, 2) & down(equal, 3);
  int score = count(four) + 2 * count(four & ~up(four, 1));
  // Rule 3: 1011101 at i, with four light modules before or after it.
  const Line<W> core = a & ~down(a, 1) & down(a, 2) & down(a, 3) & down(a, 4) & ~down(a, 5) & down(a, 6);
  const Line<W> light4 = ~a & ~down(a, 1) & ~down(a, 2) & ~down(a, 3);
  score += 40 * (count(core & up(light4, 4)) + count(core & down(light4, 7)));
  return score;
}

// The four rules over a symbol given as rows and as columns.
template <int W>
int packed_penalty(int n, std::span<const Line<W>> rows, std::span<const Line<W>> columns) {
  const Line<W> pairs = range<W>(pad, pad + n - 1);
  int score = 0, dark = 0;
  for (int i = 0; i < n; ++i) {
    score += line_score(rows[i], pairs) + line_score(columns[i], pairs);
    dark += count(rows[i]);
    if (i + 1 < n) {
      // Rule 2: a 2 × 2 block of one colour at x: rows equal at x and x + 1,
      // and the upper row equal to its right neighbour.
      const Line<W>& a = rows[i];
      const Line<W> same = ~(a ^ rows[i + 1]);
      score += 3 * count(same & down(same, 1) & ~(a ^ down(a, 1)) & pairs);
    }
  }
  // Rule 4: 10 for each whole 5% step of the dark share away from 50%.
  const int total = n * n;
  score += 10 * (std::abs(dark * 20 - total * 10) / total);
  return score;
}

template <int W>
struct PackedGrid {
  std::vector<Line<W>> rows, columns;
  explicit PackedGrid(int n) : rows(n), columns(n) {}
};

template <int W>
PackedGrid<W> pack(int n, const std::uint8_t* modules) {
  PackedGrid<W> p(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (modules[static_cast<std::size_t>(y) * n + x]) p.rows[y].set(x + pad), p.columns[x].set(y + pad);
  return p;
}

template <int W>
int penalty_of(int n, const std::uint8_t* modules) {
  const PackedGrid<W> p = pack<W>(n, modules);
  return packed_penalty<W>(n, p.rows, p.columns);
}

// Each mask repeats every 12 rows and every 12 columns: the masks' bits for
// rows y ≡ r (mod 12) over the widest symbol, and likewise for columns.
constexpr bool inverts(int mask, int x, int y) {
  const int i = y, j = x;
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    case 7: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    default: return false;
  }
}

struct MaskLines {
  std::array<std::array<Line<widest_words>, 12>, 8> rows, columns;
};

constexpr MaskLines make_mask_lines() {
  MaskLines m{};
  const int widest = symbol_size(max_version);
  for (int mask = 0; mask < 8; ++mask)
    for (int r = 0; r < 12; ++r)
      for (int i = 0; i < widest; ++i) {
        const int bit = i + pad;
        if (inverts(mask, i, r)) m.rows[mask][r].w[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        if (inverts(mask, r, i)) m.columns[mask][r].w[bit >> 6] |= std::uint64_t{1} << (bit & 63);
      }
  return m;
}

constexpr MaskLines mask_lines = make_mask_lines();

// A mask's line for row or column i, cut to W words.
template <int W>
Line<W> mask_line(const std::array<Line<widest_words>, 12>& lines, int i) {
  Line<W> r;
  for (int k = 0; k < W; ++k) r.w[k] = lines[i % 12].w[k];
  return r;
}

// The lowest-penalty mask of a grid whose data is placed but not masked.
template <int W>
int choose_mask(const Grid& g, Level level) {
  const int n = g.size();
  const PackedGrid<W> base = pack<W>(n, g.modules().data());
  const PackedGrid<W> function = pack<W>(n, g.function_map().data());
  // The modules a mask may touch: inside the symbol, not a function module.
  const Line<W> inside = range<W>(pad, pad + n);
  PackedGrid<W> data(n);
  for (int i = 0; i < n; ++i) {
    data.rows[i] = inside & ~function.rows[i];
    data.columns[i] = inside & ~function.columns[i];
  }
  PackedGrid<W> trial(n);
  int chosen = 0, lowest = 0;
  for (int mask = 0; mask < 8; ++mask) {
    for (int i = 0; i < n; ++i) {
      trial.rows[i] = base.rows[i] ^ (mask_line<W>(mask_lines.rows[mask], i) & data.rows[i]);
      trial.columns[i] = base.columns[i] ^ (mask_line<W>(mask_lines.columns[mask], i) & data.columns[i]);
    }
    // The format modules hold 0 in the base grid; set this mask's dark ones.
    const std::uint16_t bits = format_bits(level, mask);
    for_each_format_module(n, [&](int bit, int x, int y) {
      if ((bits >> bit) & 1u) trial.rows[y].set(x + pad), trial.columns[x].set(y + pad);
    });
    const int score = packed_penalty<W>(n, trial.rows, trial.columns);
    if (mask == 0 || score < lowest) lowest = score, chosen = mask;
  }
  return chosen;
}

// The fewest words that hold a line of n modules and its light margins.
constexpr int words_for(int n) { return (n + 2 * pad + 63) / 64; }

std::optional<Symbol> finish(std::span<const std::uint8_t> payload, Level level, int forced_mask);

}  // namespace

// Builds symbols; the only code that may construct one.
class SymbolBuilder {
 public:
  static Symbol make(int version, Level level, int mask, std::vector<std::uint8_t> modules) {
    return Symbol(version, level, mask, std::move(modules));
  }
};

namespace {

std::optional<Symbol> finish(std::span<const std::uint8_t> payload, Level level, int forced_mask) {
  const std::optional<Plan> plan = plan_version(payload, level);
  if (!plan) return std::nullopt;
  const std::vector<std::uint8_t> data = data_codewords_of(payload, *plan, level);
  const std::vector<std::uint8_t> codewords = interleave_with_ec(data, plan->version, level);

  Grid grid(plan->version);
  draw_function_patterns(grid, plan->version);
  place_codewords(grid, codewords);

  const int n = grid.size();
  const int chosen = forced_mask >= 0       ? forced_mask
                     : words_for(n) == 1 ? choose_mask<1>(grid, level)
                     : words_for(n) == 2 ? choose_mask<2>(grid, level)
                                         : choose_mask<3>(grid, level);
  apply_mask(grid, chosen);
  draw_format(grid, format_bits(level, chosen));
  return SymbolBuilder::make(plan->version, level, chosen, std::move(grid.modules()));
}

}  // namespace

std::optional<Symbol> encode(std::span<const std::uint8_t> payload, Level level) { return finish(payload, level, -1); }

std::optional<Symbol> encode_with_mask(std::span<const std::uint8_t> payload, Level level, int mask) {
  if (mask < 0 || mask > 7) platform::fail("QR mask out of range");
  return finish(payload, level, mask);
}

std::uint16_t format_bits(Level level, int mask) {
  const std::uint32_t data = (std::uint32_t{level_format_code[static_cast<int>(level)]} << 3) | static_cast<std::uint32_t>(mask);
  const std::uint32_t word = (data << 10) | bch_remainder(data << 10, 14, format_generator, 10);
  return static_cast<std::uint16_t>(word ^ format_xor);
}

std::uint32_t version_bits(int version) {
  const auto data = static_cast<std::uint32_t>(version);
  return (data << 12) | bch_remainder(data << 12, 17, version_generator, 12);
}

bool mask_inverts(int mask, int x, int y) { return inverts(mask, x, y); }

std::vector<std::uint8_t> interleave_with_ec(std::span<const std::uint8_t> data, int version, Level level) {
  const int blocks = block_count(version, level);
  const int ec = ec_codewords_per_block(version, level);
  const int total = capacity_of(version).total_codewords;
  if (static_cast<int>(data.size()) != data_codewords(version, level)) platform::fail("QR data codewords miscounted");
  const int short_blocks = blocks - total % blocks;
  const int short_data = total / blocks - ec;
  const std::vector<std::uint8_t> generator = rs_generator(ec);

  std::vector<std::span<const std::uint8_t>> data_blocks;
  std::vector<std::vector<std::uint8_t>> ec_blocks;
  std::size_t at = 0;
  for (int b = 0; b < blocks; ++b) {
    const std::size_t len = static_cast<std::size_t>(short_data + (b < short_blocks ? 0 : 1));
    data_blocks.push_back(data.subspan(at, len));
    ec_blocks.push_back(rs_remainder(data_blocks.back(), generator));
    at += len;
  }
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(total));
  for (int i = 0; i <= short_data; ++i)
    for (const auto& block : data_blocks)
      if (static_cast<std::size_t>(i) < block.size()) out.push_back(block[i]);
  for (int i = 0; i < ec; ++i)
    for (const auto& block : ec_blocks) out.push_back(block[i]);
  return out;
}

int penalty_score(int n, std::span<const std::uint8_t> modules) {
  if (n < 1 || n > symbol_size(max_version) || modules.size() != static_cast<std::size_t>(n) * n)
    platform::fail("QR penalty of a malformed grid");
  return words_for(n) == 1 ? penalty_of<1>(n, modules.data())
         : words_for(n) == 2 ? penalty_of<2>(n, modules.data())
                             : penalty_of<3>(n, modules.data());
}

}  // namespace qim::qr

#include "qr/encoder.h"

#include <algorithm>
#include <array>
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
// the other two. Bit 0 is the least significant.
void draw_format(Grid& g, std::uint16_t bits) {
  const int n = g.size();
  auto bit = [bits](int i) { return ((bits >> i) & 1u) != 0; };
  for (int i = 0; i <= 5; ++i) g.set_function(8, i, bit(i));
  g.set_function(8, 7, bit(6));
  g.set_function(8, 8, bit(7));
  g.set_function(7, 8, bit(8));
  for (int i = 9; i < 15; ++i) g.set_function(14 - i, 8, bit(i));
  for (int i = 0; i < 8; ++i) g.set_function(n - 1 - i, 8, bit(i));
  for (int i = 8; i < 15; ++i) g.set_function(8, n - 15 + i, bit(i));
  g.set_function(8, n - 8, true);  // the dark module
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

// ---- Penalty ----

// Rules 1 and 3 over one line of modules (a row, or a column read through
// `stride`).
int line_penalty(const std::uint8_t* line, int n, std::size_t stride) {
  int score = 0;
  int run = 0;
  std::uint8_t colour = 2;
  // 11-module window over the line with four light modules on either side.
  std::uint32_t window = 0;
  constexpr std::uint32_t light_then_finder = 0b00001011101;
  constexpr std::uint32_t finder_then_light = 0b10111010000;
  for (int i = 0; i < n + 4; ++i) {
    const std::uint8_t m = i < n ? line[static_cast<std::size_t>(i) * stride] : 0;
    window = ((window << 1) | m) & 0x7FF;
    if (i + 4 >= 10 && (window == light_then_finder || window == finder_then_light)) score += 40;
    if (i >= n) continue;
    if (m == colour) {
      ++run;
      if (run == 5) score += 3;
      else if (run > 5) score += 1;
    } else {
      colour = m;
      run = 1;
    }
  }
  return score;
}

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

  int chosen = forced_mask;
  if (chosen < 0) {
    int lowest = 0;
    for (int mask = 0; mask < 8; ++mask) {
      Grid trial = grid;
      apply_mask(trial, mask);
      draw_format(trial, format_bits(level, mask));
      const int score = penalty_score(trial.size(), trial.modules());
      if (mask == 0 || score < lowest) lowest = score, chosen = mask;
    }
  }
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

bool mask_inverts(int mask, int x, int y) {
  const int i = y, j = x;  // row, column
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
  int score = 0;
  const std::uint8_t* m = modules.data();
  for (int y = 0; y < n; ++y) score += line_penalty(m + static_cast<std::size_t>(y) * n, n, 1);
  for (int x = 0; x < n; ++x) score += line_penalty(m + x, n, static_cast<std::size_t>(n));
  std::size_t dark = 0;
  for (int y = 0; y < n; ++y) {
    const std::uint8_t* row = m + static_cast<std::size_t>(y) * n;
    for (int x = 0; x < n; ++x) {
      dark += row[x];
      if (y + 1 < n && x + 1 < n) {
        const std::uint8_t c = row[x];
        if (row[x + 1] == c && row[x + n] == c && row[x + n + 1] == c) score += 3;
      }
    }
  }
  const std::size_t total = static_cast<std::size_t>(n) * n;
  const std::size_t deviation = dark * 20 > total * 10 ? dark * 20 - total * 10 : total * 10 - dark * 20;
  score += 10 * static_cast<int>(deviation / total);
  return score;
}

}  // namespace qim::qr

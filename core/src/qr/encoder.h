#pragma once
// A QR code encoder (Model 2, versions 1 to 40, levels L M Q H): payload
// bytes in, a finished symbol out.
//
//   encode: optimal segments → smallest version → data codewords (segment.h)
//           → error correction per block, interleaved → function patterns
//           → zig-zag placement → the mask with the lowest penalty
//           → format and version information.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qr/tables.h"

namespace qim::qr {

// ---- The symbol ----

// A finished symbol, never changed once built. Coordinates count modules
// from the top-left corner: x the column, y the row; there is no quiet zone.
class Symbol {
 public:
  [[nodiscard]] int version() const { return version_; }
  [[nodiscard]] Level level() const { return level_; }
  [[nodiscard]] int mask() const { return mask_; }
  [[nodiscard]] int size() const { return symbol_size(version_); }
  // Precondition: 0 <= x, y < size().
  [[nodiscard]] bool dark(int x, int y) const { return modules_[static_cast<std::size_t>(y) * size() + x] != 0; }

 private:
  friend class SymbolBuilder;
  Symbol(int version, Level level, int mask, std::vector<std::uint8_t> modules)
      : version_(version), level_(level), mask_(mask), modules_(std::move(modules)) {}
  int version_;
  Level level_;
  int mask_;
  std::vector<std::uint8_t> modules_;  // row by row, 1 = dark
};

// The symbol of `payload` (any bytes) at `level`: the smallest version that
// holds the shortest division into segments, and the mask with the lowest
// penalty (the lowest mask number among equal scores). Nothing when the
// payload does not fit version 40 at that level.
[[nodiscard]] std::optional<Symbol> encode(std::span<const std::uint8_t> payload, Level level);

// As encode, with the mask (0 to 7) given instead of chosen.
[[nodiscard]] std::optional<Symbol> encode_with_mask(std::span<const std::uint8_t> payload, Level level, int mask);

// ---- Steps, for tests ----

// The 15 format bits of a level and mask: the BCH(15,5) code word, XORed
// with 101010000010010.
[[nodiscard]] std::uint16_t format_bits(Level level, int mask);

// The 18 version bits of a version from 7 to 40: the BCH(18,6) code word.
[[nodiscard]] std::uint32_t version_bits(int version);

// Whether mask 0 to 7 inverts the module at column x, row y.
[[nodiscard]] bool mask_inverts(int mask, int x, int y);

// The final codeword sequence: the data codewords split into the version's
// blocks, each block's error-correction codewords appended, and both parts
// interleaved block by block.
[[nodiscard]] std::vector<std::uint8_t> interleave_with_ec(std::span<const std::uint8_t> data, int version, Level level);

// The penalty score of a finished symbol by the four rules: runs of five or
// more modules of one colour (3 + the run's length beyond 5), 2×2 blocks of
// one colour (3 each), the pattern 1011101 with four light modules before or
// after it in a row or column (40 for each pattern of eleven; modules outside
// the symbol count as light), and the share of dark modules (10 for each
// whole 5% step away from 50%).
[[nodiscard]] int penalty_score(int size, std::span<const std::uint8_t> modules);

}  // namespace qim::qr

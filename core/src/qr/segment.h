#pragma once
// Dividing a payload into numeric, alphanumeric and byte segments for the
// shortest bit stream, and writing that stream.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "qr/tables.h"

namespace qim::qr {

// ---- Segments ----

// A run of payload bytes in one mode: payload[begin, begin + length).
struct Segment {
  Mode mode;
  std::uint32_t begin;
  std::uint32_t length;
};

// Whether a byte can be written in a mode (every byte can in byte mode).
[[nodiscard]] bool mode_allows(Mode mode, std::uint8_t byte);

// The bits a segment takes in a version: mode indicator, character count and
// data.
[[nodiscard]] std::uint32_t segment_bits(Mode mode, std::uint32_t length, int version);

// A division of the payload with the fewest bits for the character count
// widths of `version`'s range (all versions of one range answer alike).
// Among equally short divisions it takes the one found first. An empty
// payload gives no segments.
struct Segmentation {
  std::vector<Segment> segments;
  std::uint32_t bits;  // sum of segment_bits over the segments
};
[[nodiscard]] Segmentation optimal_segments(std::span<const std::uint8_t> payload, int version);

// ---- The data codewords ----

// The smallest version from 1 to 40 whose data capacity at `level` holds
// the payload's optimal division, with that division; nothing when none does.
struct Plan {
  int version;
  Segmentation segmentation;
};
[[nodiscard]] std::optional<Plan> plan_version(std::span<const std::uint8_t> payload, Level level);

// The data codewords of a plan: the segments, the terminator (up to four 0
// bits), 0 bits to the byte boundary, then the pad codewords 0xEC and 0x11 in
// turn until the version's data capacity at `level` is full.
[[nodiscard]] std::vector<std::uint8_t> data_codewords_of(std::span<const std::uint8_t> payload, const Plan& plan,
                                                          Level level);

}  // namespace qim::qr

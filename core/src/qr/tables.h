#pragma once
// The fixed tables of the QR code symbology (Model 2): codeword capacities,
// error-correction block structure and alignment pattern centres, one row per
// version, 1 to 40.

#include <array>
#include <cstdint>

namespace qim::qr {

// ---- Error-correction levels ----

// In order of growing redundancy. The two-bit code is what the format
// information carries for the level.
enum class Level : std::uint8_t { L, M, Q, H };

inline constexpr std::array<std::uint8_t, 4> level_format_code = {0b01, 0b00, 0b11, 0b10};  // L M Q H

inline constexpr int min_version = 1;
inline constexpr int max_version = 40;

// The width of a version's symbol in modules.
[[nodiscard]] constexpr int symbol_size(int version) { return 17 + 4 * version; }

// ---- Codewords and blocks ----

// One version's codeword budget. For each level: the number of
// error-correction blocks and the error-correction codewords in each block.
// The data codewords are what the total leaves; they are shared out as evenly
// as possible, the shorter blocks first.
struct VersionCapacity {
  std::uint16_t total_codewords;       // data + error correction, all blocks
  std::uint8_t remainder_bits;         // light bits after the last codeword
  std::array<std::uint8_t, 4> blocks;  // per level L M Q H
  std::array<std::uint8_t, 4> ec_per_block;  // per level L M Q H
};

//                 total  rem   blocks L  M  Q  H     ec codewords L  M  Q  H
inline constexpr std::array<VersionCapacity, 40> capacities = {{
    /*  1 */ {26, 0, {1, 1, 1, 1}, {7, 10, 13, 17}},
    /*  2 */ {44, 7, {1, 1, 1, 1}, {10, 16, 22, 28}},
    /*  3 */ {70, 7, {1, 1, 2, 2}, {15, 26, 18, 22}},
    /*  4 */ {100, 7, {1, 2, 2, 4}, {20, 18, 26, 16}},
    /*  5 */ {134, 7, {1, 2, 4, 4}, {26, 24, 18, 22}},
    /*  6 */ {172, 7, {2, 4, 4, 4}, {18, 16, 24, 28}},
    /*  7 */ {196, 0, {2, 4, 6, 5}, {20, 18, 18, 26}},
    /*  8 */ {242, 0, {2, 4, 6, 6}, {24, 22, 22, 26}},
    /*  9 */ {292, 0, {2, 5, 8, 8}, {30, 22, 20, 24}},
    /* 10 */ {346, 0, {4, 5, 8, 8}, {18, 26, 24, 28}},
    /* 11 */ {404, 0, {4, 5, 8, 11}, {20, 30, 28, 24}},
    /* 12 */ {466, 0, {4, 8, 10, 11}, {24, 22, 26, 28}},
    /* 13 */ {532, 0, {4, 9, 12, 16}, {26, 22, 24, 22}},
    /* 14 */ {581, 3, {4, 9, 16, 16}, {30, 24, 20, 24}},
    /* 15 */ {655, 3, {6, 10, 12, 18}, {22, 24, 30, 24}},
    /* 16 */ {733, 3, {6, 10, 17, 16}, {24, 28, 24, 30}},
    /* 17 */ {815, 3, {6, 11, 16, 19}, {28, 28, 28, 28}},
    /* 18 */ {901, 3, {6, 13, 18, 21}, {30, 26, 28, 28}},
    /* 19 */ {991, 3, {7, 14, 21, 25}, {28, 26, 26, 26}},
    /* 20 */ {1085, 3, {8, 16, 20, 25}, {28, 26, 30, 28}},
    /* 21 */ {1156, 4, {8, 17, 23, 25}, {28, 26, 28, 30}},
    /* 22 */ {1258, 4, {9, 17, 23, 34}, {28, 28, 30, 24}},
    /* 23 */ {1364, 4, {9, 18, 25, 30}, {30, 28, 30, 30}},
    /* 24 */ {1474, 4, {10, 20, 27, 32}, {30, 28, 30, 30}},
    /* 25 */ {1588, 4, {12, 21, 29, 35}, {26, 28, 30, 30}},
    /* 26 */ {1706, 4, {12, 23, 34, 37}, {28, 28, 28, 30}},
    /* 27 */ {1828, 4, {12, 25, 34, 40}, {30, 28, 30, 30}},
    /* 28 */ {1921, 3, {13, 26, 35, 42}, {30, 28, 30, 30}},
    /* 29 */ {2051, 3, {14, 28, 38, 45}, {30, 28, 30, 30}},
    /* 30 */ {2185, 3, {15, 29, 40, 48}, {30, 28, 30, 30}},
    /* 31 */ {2323, 3, {16, 31, 43, 51}, {30, 28, 30, 30}},
    /* 32 */ {2465, 3, {17, 33, 45, 54}, {30, 28, 30, 30}},
    /* 33 */ {2611, 3, {18, 35, 48, 57}, {30, 28, 30, 30}},
    /* 34 */ {2761, 3, {19, 37, 51, 60}, {30, 28, 30, 30}},
    /* 35 */ {2876, 0, {19, 38, 53, 63}, {30, 28, 30, 30}},
    /* 36 */ {3034, 0, {20, 40, 56, 66}, {30, 28, 30, 30}},
    /* 37 */ {3196, 0, {21, 43, 59, 70}, {30, 28, 30, 30}},
    /* 38 */ {3362, 0, {22, 45, 62, 74}, {30, 28, 30, 30}},
    /* 39 */ {3532, 0, {24, 47, 65, 77}, {30, 28, 30, 30}},
    /* 40 */ {3706, 0, {25, 49, 68, 81}, {30, 28, 30, 30}},
}};

[[nodiscard]] constexpr const VersionCapacity& capacity_of(int version) { return capacities[version - 1]; }

[[nodiscard]] constexpr int block_count(int version, Level level) {
  return capacity_of(version).blocks[static_cast<int>(level)];
}

[[nodiscard]] constexpr int ec_codewords_per_block(int version, Level level) {
  return capacity_of(version).ec_per_block[static_cast<int>(level)];
}

// The data codewords a version holds at a level, all blocks together.
[[nodiscard]] constexpr int data_codewords(int version, Level level) {
  return capacity_of(version).total_codewords - block_count(version, level) * ec_codewords_per_block(version, level);
}

// ---- Alignment patterns ----

// The row and column coordinates of the alignment pattern centres: every
// pairing of two of them, except the three that fall on a finder pattern.
// Version 1 has none; unused places are 0.
struct AlignmentCentres {
  std::uint8_t count;
  std::array<std::uint8_t, 7> positions;
};

inline constexpr std::array<AlignmentCentres, 40> alignment_centres = {{
    /*  1 */ {0, {}},
    /*  2 */ {2, {6, 18}},
    /*  3 */ {2, {6, 22}},
    /*  4 */ {2, {6, 26}},
    /*  5 */ {2, {6, 30}},
    /*  6 */ {2, {6, 34}},
    /*  7 */ {3, {6, 22, 38}},
    /*  8 */ {3, {6, 24, 42}},
    /*  9 */ {3, {6, 26, 46}},
    /* 10 */ {3, {6, 28, 50}},
    /* 11 */ {3, {6, 30, 54}},
    /* 12 */ {3, {6, 32, 58}},
    /* 13 */ {3, {6, 34, 62}},
    /* 14 */ {4, {6, 26, 46, 66}},
    /* 15 */ {4, {6, 26, 48, 70}},
    /* 16 */ {4, {6, 26, 50, 74}},
    /* 17 */ {4, {6, 30, 54, 78}},
    /* 18 */ {4, {6, 30, 56, 82}},
    /* 19 */ {4, {6, 30, 58, 86}},
    /* 20 */ {4, {6, 34, 62, 90}},
    /* 21 */ {5, {6, 28, 50, 72, 94}},
    /* 22 */ {5, {6, 26, 50, 74, 98}},
    /* 23 */ {5, {6, 30, 54, 78, 102}},
    /* 24 */ {5, {6, 28, 54, 80, 106}},
    /* 25 */ {5, {6, 32, 58, 84, 110}},
    /* 26 */ {5, {6, 30, 58, 86, 114}},
    /* 27 */ {5, {6, 34, 62, 90, 118}},
    /* 28 */ {6, {6, 26, 50, 74, 98, 122}},
    /* 29 */ {6, {6, 30, 54, 78, 102, 126}},
    /* 30 */ {6, {6, 26, 52, 78, 104, 130}},
    /* 31 */ {6, {6, 30, 56, 82, 108, 134}},
    /* 32 */ {6, {6, 34, 60, 86, 112, 138}},
    /* 33 */ {6, {6, 30, 58, 86, 114, 142}},
    /* 34 */ {6, {6, 34, 62, 90, 118, 146}},
    /* 35 */ {7, {6, 30, 54, 78, 102, 126, 150}},
    /* 36 */ {7, {6, 24, 50, 76, 102, 128, 154}},
    /* 37 */ {7, {6, 28, 54, 80, 106, 132, 158}},
    /* 38 */ {7, {6, 32, 58, 84, 110, 136, 162}},
    /* 39 */ {7, {6, 26, 54, 82, 110, 138, 166}},
    /* 40 */ {7, {6, 30, 58, 86, 114, 142, 170}},
}};

// ---- Segment headers ----

enum class Mode : std::uint8_t { numeric, alphanumeric, byte };

inline constexpr std::array<std::uint8_t, 3> mode_indicator = {0b0001, 0b0010, 0b0100};  // numeric alnum byte
inline constexpr int mode_indicator_bits = 4;

// Character count indicator widths by version range.
struct CountBits {
  int first_version;
  int last_version;
  std::array<std::uint8_t, 3> bits;  // numeric, alphanumeric, byte
};

inline constexpr std::array<CountBits, 3> count_bits_table = {{
    {1, 9, {10, 9, 8}},
    {10, 26, {12, 11, 16}},
    {27, 40, {14, 13, 16}},
}};

// 0, 1 or 2: the row of count_bits_table that holds a version.
[[nodiscard]] constexpr int version_range(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

[[nodiscard]] constexpr int count_bits(int version, Mode mode) {
  return count_bits_table[version_range(version)].bits[static_cast<int>(mode)];
}

// The 45 characters of the alphanumeric mode, in the order of their values.
inline constexpr char alphanumeric_charset[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

}  // namespace qim::qr

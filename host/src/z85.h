// Z85 text form of binary data and the per-launch key of the page bridge.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qim {

// Z85 of `bytes`; the length must be a multiple of four (each group of four
// bytes is read big-endian and written as five characters). Answers nothing
// for any other length.
[[nodiscard]] std::optional<std::string> z85_encode(std::span<const uint8_t> bytes);

// 16 bytes from the operating system's entropy source, as 20 Z85 characters.
// Answers nothing when the entropy source fails.
[[nodiscard]] std::optional<std::string> make_launch_key();

// Compares two keys without stopping at the first difference.
[[nodiscard]] bool keys_equal(std::string_view a, std::string_view b);

}  // namespace qim

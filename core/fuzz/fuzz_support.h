#pragma once
// Shared by the libFuzzer targets (one per family of exported functions).
// Every target makes its input valid UTF-8 first, since the page only ever
// passes valid texts; a dictionary of the family's option fields
// (fuzz_<family>.dict) steers the inputs towards records the reader accepts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "utf8.h"

namespace qim::fuzz {

// The input as a valid UTF-8 text (malformed bytes become U+FFFD).
inline std::string text_of(const std::uint8_t* data, std::size_t size) {
  return utf8::encode(utf8::decode(std::string_view(reinterpret_cast<const char*>(data), size)));
}

// Two arguments: the text split at its first U+0000 (the second is empty when
// there is none).
inline std::pair<std::string, std::string> split(const std::string& text) {
  const auto at = text.find('\0');
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at), text.substr(at + 1)};
}

// Reads an input from the front: small numbers and a seed first, a text
// last. A number past the end of the input reads as 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

  // Eight bytes, little-endian: the seed of a seeded generator.
  std::uint64_t seed() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{byte()} << (8 * i);
    return value;
  }

  // At most `limit` bytes of what is left, as a valid UTF-8 text.
  std::string text(std::size_t limit) {
    const std::size_t n = std::min(limit, size_ - at_);
    const std::string t = text_of(data_ + at_, n);
    at_ += n;
    return t;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace qim::fuzz

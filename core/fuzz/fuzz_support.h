#pragma once
// Shared by the libFuzzer targets (one per family of exported functions).
// Every target makes its input valid UTF-8 first, since the page only ever
// passes valid texts; a dictionary of the family's option fields
// (fuzz_<family>.dict) steers the inputs towards records the reader accepts.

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

}  // namespace qim::fuzz

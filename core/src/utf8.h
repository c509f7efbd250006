#pragma once
// UTF-8 walking and writing. Texts that reach the core are valid UTF-8 (the
// page encodes them); the decoder still never reads past the end and turns a
// malformed sequence into U+FFFD, so a bad byte can only change one character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qim::utf8 {

inline constexpr char32_t replacement = 0xFFFD;

// Decodes the character starting at `pos` and advances `pos` past it.
// Precondition: pos < text.size().
char32_t next(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `c` (a scalar value) to `out`.
void append(std::string& out, char32_t c);

// The characters of a text, in order.
std::u32string decode(std::string_view text);

// The UTF-8 form of a sequence of characters.
std::string encode(std::u32string_view chars);

// Number of characters (not bytes) in a text.
std::size_t length(std::string_view text);

}  // namespace qim::utf8

#pragma once
// Unicode character properties and case mappings, from tables generated out of
// the Unicode Character Database by tools/gen_unicode_tables.py.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qim::unicode {

// ---- Properties of one character ----

bool is_alphabetic(char32_t c);   // derived property Alphabetic
bool is_numeric(char32_t c);      // general category Nd, Nl or No
bool is_white_space(char32_t c);  // property White_Space
bool is_uppercase(char32_t c);    // derived property Uppercase
bool is_lowercase(char32_t c);    // derived property Lowercase

// ---- Full case mappings of one character ----

// A case mapping yields one to three characters (ß upper-cases to SS).
struct Mapping {
  char32_t chars[3];
  std::uint8_t size;
};

// Unconditional full mappings (SpecialCasing, then UnicodeData); a character
// without a mapping maps to itself.
Mapping to_lower(char32_t c);
Mapping to_upper(char32_t c);

// The first character of to_lower(c).
char32_t lower_first(char32_t c);

// ---- Whole texts (UTF-8 in and out) ----

// Every character by its full lower-case mapping, except that capital sigma
// becomes final sigma at the end of a word (the standard's Final_Sigma rule).
std::string to_lower(std::string_view text);

// Every character by its full upper-case mapping.
std::string to_upper(std::string_view text);

// to_lower over characters. When `origin` is given, it receives for each
// character of the answer the index in `chars` of the character it comes
// from (a mapping may give several: İ gives i and a combining dot above).
std::u32string to_lower(std::u32string_view chars, std::vector<std::uint32_t>* origin = nullptr);

}  // namespace qim::unicode

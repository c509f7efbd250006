#include "unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace u = qim::unicode;

namespace {

// U+XXXX form of a character sequence, for readable failure messages.
std::string code_points(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

std::string code_points(const u::Mapping& m) {
  return code_points(std::u32string(m.chars, m.size));
}

struct PropertyRow {
  char32_t c;
  bool alphabetic, numeric, white_space, uppercase, lowercase;
};

TEST(UnicodeProperties, MatchTheCharacterDatabase) {
  const PropertyRow rows[] = {
      // c         alpha  num    space  upper  lower
      {U'a', true, false, false, false, true},
      {U'Z', true, false, false, true, false},
      {U'Ж', true, false, false, true, false},
      {U'ж', true, false, false, false, true},
      {U'ª', true, false, false, false, true},      // U+00AA, Other_Lowercase
      {U'ǅ', true, false, false, false, false},     // title case: neither upper nor lower
      {U'7', false, true, false, false, false},
      {U'_', false, false, false, false, false},
      {U'@', false, false, false, false, false},
      {U'中', true, false, false, false, false},
      {0x9FFF, true, false, false, false, false},   // last of the CJK block (a range row)
      {0x20000, true, false, false, false, false},  // CJK extension B, outside the BMP
      {U'²', false, true, false, false, false},
      {U'Ⅻ', true, true, false, true, false},       // U+216B, letter number
      {U'ⅻ', true, true, false, false, true},       // U+217B
      {U'½', false, true, false, false, false},
      {U'٣', false, true, false, false, false},     // Arabic-Indic digit three
      {U'ͅ', true, false, false, false, true},      // U+0345, combining but Alphabetic
      {U' ', false, false, true, false, false},
      {U'\t', false, false, true, false, false},
      {U'\r', false, false, true, false, false},
      {0x0085, false, false, true, false, false},
      {0x00A0, false, false, true, false, false},
      {0x2028, false, false, true, false, false},
      {0x3000, false, false, true, false, false},
      {0x200B, false, false, false, false, false},  // zero width space is not White_Space
      {0xFEFF, false, false, false, false, false},
      {0xD800, false, false, false, false, false},  // surrogate
      {0x10FFFF, false, false, false, false, false},
      {0x110000, false, false, false, false, false},  // beyond Unicode
      {0xFFFFFFFF, false, false, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(code_points(std::u32string(1, r.c)));
    EXPECT_EQ(u::is_alphabetic(r.c), r.alphabetic);
    EXPECT_EQ(u::is_numeric(r.c), r.numeric);
    EXPECT_EQ(u::is_white_space(r.c), r.white_space);
    EXPECT_EQ(u::is_uppercase(r.c), r.uppercase);
    EXPECT_EQ(u::is_lowercase(r.c), r.lowercase);
  }
}

struct MappingRow {
  char32_t c;
  std::u32string lower;
  std::u32string upper;
};

TEST(UnicodeCaseMapping, FullMappingsOfOneCharacter) {
  const MappingRow rows[] = {
      {U'A', U"a", U"A"},
      {U'z', U"z", U"Z"},
      {U'1', U"1", U"1"},
      {0, std::u32string(1, 0), std::u32string(1, 0)},
      {U'ß', U"ß", U"SS"},
      {0x0149, U"\u0149", U"\u02BCN"},    // ŉ -> ʼN
      {U'İ', U"i\u0307", U"İ"},         // U+0130, two characters in lower case
      {U'Ǆ', U"ǆ", U"Ǆ"},
      {U'ǅ', U"ǆ", U"Ǆ"},
      {U'ǆ', U"ǆ", U"Ǆ"},
      {U'Ґ', U"ґ", U"Ґ"},
      {U'ґ', U"ґ", U"Ґ"},
      {U'Ё', U"ё", U"Ё"},
      {U'ё', U"ё", U"Ё"},
      {U'Ā', U"ā", U"Ā"},               // alternating capital/small rows
      {U'ā', U"ā", U"Ā"},
      {U'Į', U"į", U"Į"},
      {0x00B5, U"\u00B5", U"\u039C"},     // micro sign upper-cases to Greek mu
      {U'ſ', U"ſ", U"S"},
      {0x212A, U"k", U"\u212A"},          // Kelvin sign
      {U'Σ', U"σ", U"Σ"},               // alone, capital sigma is never final
      {U'ς', U"ς", U"Σ"},
      {0x0390, U"\u0390", U"\u0399\u0308\u0301"},  // ΐ -> three characters
      {U'ᾳ', U"ᾳ", U"ΑΙ"},
      {U'ᾼ', U"ᾳ", U"ΑΙ"},              // SpecialCasing overrides the simple upper mapping
      {U'ﬃ', U"ﬃ", U"FFI"},
      {U'𐐀', U"𐐨", U"𐐀"},              // Deseret, outside the BMP
      {U'𞤀', U"𞤢", U"𞤀"},              // Adlam
      {U'中', U"中", U"中"},
      {0x10FFFF, U"\U0010FFFF", U"\U0010FFFF"},
      {0x110000, std::u32string(1, 0x110000), std::u32string(1, 0x110000)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(code_points(std::u32string(1, r.c)));
    EXPECT_EQ(code_points(u::to_lower(r.c)), code_points(r.lower));
    EXPECT_EQ(code_points(u::to_upper(r.c)), code_points(r.upper));
    EXPECT_EQ(u::lower_first(r.c), r.lower[0]);
  }
}

struct TextRow {
  std::string in;
  std::string out;
};

TEST(UnicodeText, LowerCase) {
  const TextRow rows[] = {
      {"", ""},
      {"hELLO wORLD", "hello world"},
      {"Hello, Світ!", "hello, світ!"},
      {"İstanbul", "i\u0307stanbul"},
      {"ǄEMAL ǅem", "ǆemal ǆem"},
      {"ҐАНОК Ёлка", "ґанок ёлка"},
      {"𐐀𐐁", "𐐨𐐩"},
  };
  for (const auto& r : rows) EXPECT_EQ(u::to_lower(r.in), r.out) << r.in;
}

TEST(UnicodeText, LowerCaseFinalSigma) {
  const TextRow rows[] = {
      {"ΟΔΟΣ", "οδος"},
      {"Σ", "σ"},                            // no cased letter before it
      {"ΑΣ.", "ας."},
      {"ΑΣΑ", "ασα"},
      {"ΣΑ", "σα"},
      {"ΟΔΟΣ ΟΔΟΣ", "οδος οδος"},
      {"1Σ", "1σ"},                          // a digit is not cased
      {"ΑΣ\u0301", "ας\u0301"},              // combining accent after: still final
      {"ΑΣ\u0301Α", "ασ\u0301α"},            // accent between letters: medial
      {"Α'Σ", "α'ς"},                        // apostrophe is case-ignorable
      {"ΑΣ'Α", "ασ'α"},
      {"Α-Σ", "α-σ"},                        // hyphen is not case-ignorable
      {"ΣΣ", "σς"},
      {"1\u02B0Σ", "1\u02B0σ"},              // modifier letter: cased and case-ignorable,
      {"ΑΣ\u02B0", "ας\u02B0"},              // so it is skipped on either side
      {"ΑΣ\xFF", "ας\xEF\xBF\xBD"},          // U+FFFD after it is neither cased nor ignorable
  };
  for (const auto& r : rows) EXPECT_EQ(u::to_lower(r.in), r.out) << r.in;
}

// Over characters: the same text, and for each character of it the index of
// the character it comes from.
TEST(UnicodeText, LowerCaseOfCharactersKeepsTheirOrigin) {
  const struct {
    std::u32string in, out;
    std::vector<std::uint32_t> origin;
  } rows[] = {
      {U"", U"", {}},
      {U"AbC", U"abc", {0, 1, 2}},
      {U"xİy", U"xi\u0307y", {0, 1, 1, 2}},
      {U"İİ", U"i\u0307i\u0307", {0, 0, 1, 1}},
      {U"ΟΔΟΣ!", U"οδος!", {0, 1, 2, 3, 4}},
  };
  for (const auto& r : rows) {
    std::vector<std::uint32_t> origin = {9, 9};  // overwritten, not appended to
    EXPECT_EQ(u::to_lower(r.in, &origin), r.out) << code_points(r.in);
    EXPECT_EQ(origin, r.origin) << code_points(r.in);
    EXPECT_EQ(u::to_lower(r.in), r.out);
  }
}

TEST(UnicodeText, UpperCase) {
  const TextRow rows[] = {
      {"", ""},
      {"straße", "STRASSE"},
      {"hello world 42", "HELLO WORLD 42"},
      {"привіт, ґанок", "ПРИВІТ, ҐАНОК"},
      {"\u0149", "\u02BCN"},
      {"ǆǅ", "ǄǄ"},
      {"οδος", "ΟΔΟΣ"},
      {"ﬃ \u0390", "FFI \u0399\u0308\u0301"},
  };
  for (const auto& r : rows) EXPECT_EQ(u::to_upper(r.in), r.out) << r.in;
}

TEST(UnicodeText, MalformedBytesBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const TextRow lower_rows[] = {
      {"A\xFF" "B", "a" + fffd + "b"},
      {"Ж\xD0", "ж" + fffd},                     // cut off at the end
      {"\xE2\x82", fffd},                        // one character, however much is missing
      {"\xF0\x9F\x98", fffd},
      {"\xC0\xAF" "Z", fffd + fffd + "z"},       // overlong form
      {"\xED\xA0\x80", fffd + fffd + fffd},      // encoded surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80Ж", fffd + "ж"},                     // stray continuation byte
  };
  for (const auto& r : lower_rows) EXPECT_EQ(u::to_lower(r.in), r.out) << r.in;
  EXPECT_EQ(u::to_upper("ß\xC3"), "SS" + fffd);
  EXPECT_EQ(u::to_upper(std::string_view("a\xE2", 2)), "A" + fffd);
}

}  // namespace

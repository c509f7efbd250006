#include "morse.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "json.h"
#include "lib.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

// What a conversion answers before it is written as a MorseResult.
struct Conversion {
  // Each entry becomes one word of the output; entries are never empty, so joining them never
  // yields doubled separators.
  std::vector<std::string> words;
  std::vector<std::string> unknown;  // distinct, in order of first appearance
  std::unordered_set<std::string> listed;  // the entries of `unknown`, for a quick test

  // emplace reports false for a repeat, so a second occurrence of the same entry leaves `unknown`
  // unchanged and the first position is kept.
  void note_unknown(std::string_view entry) {
    if (listed.emplace(entry).second) unknown.emplace_back(entry);
  }
};

// No separator goes before the first part; no parts gives the empty string, and one part gives
// that part alone.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += separator;
    out += parts[i];
  }
  return out;
}

// The separator differs by direction: morse_encode passes " / " between words, morse_decode a
// single space.
std::string write_result(const Conversion& conversion, std::string_view separator, MorseAlphabet alphabet) {
  JsonWriter w;
  w.begin_object();
  w.key("output").text(join(conversion.words, separator));
  w.key("unknown").texts(conversion.unknown);
  w.key("alphabet").text(morse_alphabet_name(alphabet));
  w.end_object();
  return w.take();
}

// The pieces of a text between runs of white space; no empty pieces.
std::vector<std::string_view> split_at_white_space(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    // utf8::next moves pos past one whole character while `at` keeps its start, so the white-space
    // bytes fall into neither neighbouring piece.
    if (unicode::is_white_space(utf8::next(text, pos))) {
      // In "ab  c" the second space has at == start, because start was moved past the first space,
      // so no empty piece appears between the two spaces.
      if (at > start) pieces.push_back(text.substr(start, at - start));
      start = pos;
    }
  }
  // The piece after the last white space, if any text follows it.
  if (text.size() > start) pieces.push_back(text.substr(start));
  return pieces;
}

// The pieces of a text between occurrences of `separator`, from the left,
// empty pieces included.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(separator, start);
    // When the separator is missing from the rest, the remainder becomes the last piece: "a//b" at
    // "/" gives "a", "" and "b", and the empty text gives one empty piece.
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// The Unicode Cyrillic block; any character in it switches encoding away from Latin.
bool is_cyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

// Step 1 of encoding: Latin without Cyrillic, Ukrainian with a Ukrainian-only
// letter, Russian otherwise.
MorseAlphabet encoding_alphabet(std::string_view text) {
  bool cyrillic = false;
  // The scan stops at the first Cyrillic character, because one is enough to rule out Latin.
  for (std::size_t pos = 0; pos < text.size() && !cyrillic;) cyrillic = is_cyrillic(utf8::next(text, pos));
  if (!cyrillic) return MorseAlphabet::latin;
  return has_ukrainian_only(text) ? MorseAlphabet::uk : MorseAlphabet::ru;
}

// Step 3 of encoding: the code of one character, or empty.
std::string_view encode_character(char32_t c, MorseAlphabet alphabet) {
  // Only the first character of the upper-case mapping is used as the table key.
  char32_t key = unicode::to_upper(c).chars[0];
  // The letter tables have no Ё, so it takes the code of Е.
  if (key == U'Ё') key = U'Е';
  // The Ukrainian table has no Ъ, so in that alphabet it takes Ь's code "-..-".
  if (key == U'Ъ' && alphabet == MorseAlphabet::uk) key = U'Ь';
  // The Latin table is searched before the alphabet's letters, so Latin letters, digits and
  // punctuation encode the same in every alphabet; the first table with a non-empty code wins.
  for (const auto table : {std::span<const MorseCode>(latin_morse), std::span<const MorseCode>(digit_morse),
                           std::span<const MorseCode>(punctuation_morse), morse_letters(alphabet)}) {
    const std::string_view code = morse_code_in(table, key);
    if (!code.empty()) return code;
  }
  return {};
}

// The character of a code in the letter table, the digits or the punctuation.
std::optional<char32_t> decode_code(std::string_view code, std::span<const MorseCode> letters) {
  // Letters are searched first and rows in order, so the first matching row wins: Ukrainian "--."
  // decodes to Г, never Ґ.
  for (const auto table : {letters, std::span<const MorseCode>(digit_morse), std::span<const MorseCode>(punctuation_morse)})
    for (const MorseCode& row : table)
      if (row.code == code) return row.character;
  return std::nullopt;
}

// Maps several look-alike dots, dashes and slashes onto ".", "-" and "/"; any other character is
// returned unchanged.
char32_t normalised_mark(char32_t c) {
  switch (c) {
    case U'*': case 0x00B7: case 0x2022: case 0x2219: return U'.';
    case U'_': case 0x2012: case 0x2013: case 0x2014: case 0x2212: return U'-';
    case U'\\': case U'|': return U'/';
    default: return c;
  }
}

}  // namespace

// Only the exact lower-case names match; anything else, including "RU" or "", means Latin.
MorseAlphabet parse_morse_alphabet(std::string_view text) {
  if (text == "ru") return MorseAlphabet::ru;
  if (text == "uk") return MorseAlphabet::uk;
  return MorseAlphabet::latin;
}

std::string_view morse_alphabet_name(MorseAlphabet alphabet) {
  // Latin is handled after the switch, so any value outside the three enumerators also gives
  // "latin".
  switch (alphabet) {
    case MorseAlphabet::ru: return "ru";
    case MorseAlphabet::uk: return "uk";
    case MorseAlphabet::latin: break;
  }
  return "latin";
}

std::span<const MorseCode> morse_letters(MorseAlphabet alphabet) {
  switch (alphabet) {
    case MorseAlphabet::ru: return russian_morse;
    case MorseAlphabet::uk: return ukrainian_morse;
    case MorseAlphabet::latin: break;
  }
  return latin_morse;
}

// A linear scan in which the first matching row wins; an empty view means no code.
std::string_view morse_code_in(std::span<const MorseCode> table, char32_t character) {
  for (const MorseCode& row : table)
    if (row.character == character) return row.code;
  return {};
}

std::string normalise_morse(std::string_view text) {
  std::string out;
  // The input size is reserved up front as the expected output size.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) utf8::append(out, normalised_mark(utf8::next(text, pos)));
  return out;
}

std::string morse_encode(std::string_view text) {
  const MorseAlphabet alphabet = encoding_alphabet(text);
  Conversion result;
  for (const std::string_view word : split_at_white_space(text)) {
    std::string codes;
    for (std::size_t pos = 0; pos < word.size();) {
      const std::size_t at = pos;
      const std::string_view code = encode_character(utf8::next(word, pos), alphabet);
      if (code.empty()) {
        // The unknown entry is the character's original bytes, not its upper-case key.
        result.note_unknown(word.substr(at, pos - at));
        continue;
      }
      // A space goes between codes of one word, but none before the first one.
      if (!codes.empty()) codes.push_back(' ');
      codes += code;
    }
    // A word whose characters are all unknown adds no entry, so " / " never frames an empty word.
    if (!codes.empty()) result.words.push_back(std::move(codes));
  }
  return write_result(result, " / ", alphabet);
}

std::string morse_decode(std::string_view morse, std::string_view alphabet_text) {
  const MorseAlphabet alphabet = parse_morse_alphabet(alphabet_text);
  const std::span<const MorseCode> letters = morse_letters(alphabet);
  std::string text = normalise_morse(morse);
  // This runs after normalising, so a line feed breaks words just as "/" does.
  std::replace(text.begin(), text.end(), '\n', '/');

  Conversion result;
  for (const std::string_view group : split_at(text, "/")) {
    // With four spaces, the first three split and the leftover space is dropped by the white-space
    // split; six spaces leave an empty piece, which gives no word.
    for (const std::string_view piece : split_at(group, "   ")) {
      std::string word;
      for (const std::string_view code : split_at_white_space(piece)) {
        if (const auto character = decode_code(code, letters)) {
          utf8::append(word, *character);
        } else {
          // The "?" keeps the position of the unknown code inside the decoded word.
          word.push_back('?');
          result.note_unknown(code);
        }
      }
      if (!word.empty()) result.words.push_back(std::move(word));
    }
  }
  return write_result(result, " ", alphabet);
}

std::string morse_table(std::string_view alphabet) {
  JsonWriter w;
  w.begin_array();
  // The order is letters, then digits, then punctuation; an unrecognised alphabet name lists the
  // Latin letters.
  for (const auto table : {morse_letters(parse_morse_alphabet(alphabet)), std::span<const MorseCode>(digit_morse),
                           std::span<const MorseCode>(punctuation_morse)}) {
    for (const MorseCode& row : table) {
      std::string character;
      utf8::append(character, row.character);
      // Each row becomes a two-element array of the character as UTF-8 text and its code.
      w.begin_array().text(character).text(row.code).end_array();
    }
  }
  w.end_array();
  return w.take();
}

bool looks_like_morse(std::string_view text) {
  bool has_mark = false;
  for (std::size_t pos = 0; pos < text.size();) {
    switch (normalised_mark(utf8::next(text, pos))) {
      case U'.': case U'-': has_mark = true; break;
      case U'/': case U' ': case U'\t': case U'\n': case U'\r': break;
      default: return false;
    }
  }
  // Text made only of separators, or the empty text, has no mark and is rejected.
  return has_mark;
}

}  // namespace qim

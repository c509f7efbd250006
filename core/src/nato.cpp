/*
 * Spells text in the NATO phonetic alphabet as a JSON array of items, and builds the NATO table
 * with each row's Morse code. nato_spell walks the text one UTF-8 character at a time. An ASCII
 * character goes straight to spell, while any other character is transliterated on its own and
 * each resulting byte is spelled. One non-ASCII character can therefore give several items. spell
 * chooses the word and kind by character range, then falls back to symbol_names and finally to
 * "?".
 */
#include "nato.h"

#include <span>

#include "json.h"
#include "lib.h"
#include "morse.h"
#include "utf8.h"

namespace qim {
namespace {

std::string_view spoken_name(std::span<const SpokenName> table, char32_t c) {
  for (const SpokenName& row : table)
    if (static_cast<unsigned char>(row.character) == c) return row.word;
  return {};
}

// A word in one case: X-ray as X-RAY or x-ray.
std::string ascii_case(std::string_view word, bool upper) {
  std::string out(word);
  for (char& c : out) {
    // Only ASCII letters change case, so the hyphen in "X-ray" survives.
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

void write_item(JsonWriter& w, std::string_view ch, std::string_view word, std::string_view kind) {
  w.begin_object().key("ch").text(ch).key("word").text(word).key("kind").text(kind).end_object();
}

// One item for one ASCII character (the text's own or one of a
// transliteration).
void spell(JsonWriter& w, char32_t x) {
  std::string ch;
  utf8::append(ch, x);
  if (x >= '0' && x <= '9') return write_item(w, ch, spoken_name(nato_words, x), "digit");
  if (x >= 'A' && x <= 'Z') return write_item(w, ch, ascii_case(spoken_name(nato_words, x), true), "upper");
  // nato_words holds capitals only, so a lower-case letter is looked up by its capital, x - 32.
  if (x >= 'a' && x <= 'z') return write_item(w, ch, ascii_case(spoken_name(nato_words, x - 32), false), "lower");
  const std::string_view name = spoken_name(symbol_names, x);
  write_item(w, ch, name.empty() ? "?" : name, name.empty() ? "other" : "symbol");
}

}  // namespace

std::string nato_spell(std::string_view text) {
  JsonWriter w;
  w.begin_array();
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t c = utf8::next(text, pos);
    if (c < 0x80) {
      spell(w, c);
      continue;
    }
    // Alone, a letter takes its Russian reading unless it is Ukrainian-only.
    const std::string_view typed = text.substr(at, pos - at);
    const std::string latin = transliterate(typed);
    // A character that transliterates to nothing still gives one "other" item, carrying its
    // original bytes.
    if (latin.empty()) write_item(w, typed, "?", "other");
    // Every byte of the transliteration is spelled as its own item.
    for (const char x : latin) spell(w, static_cast<unsigned char>(x));
  }
  w.end_array();
  return w.take();
}

std::string nato_table() {
  JsonWriter w;
  w.begin_array();
  for (const SpokenName& row : nato_words) {
    const char32_t c = static_cast<unsigned char>(row.character);
    // Letter rows find their code in the Latin table and digit rows fall back to the digit table.
    std::string_view code = morse_code_in(latin_morse, c);
    if (code.empty()) code = morse_code_in(digit_morse, c);
    // The row's single char is written as one-byte text.
    w.begin_array().text(std::string_view(&row.character, 1)).text(row.word).text(code).end_array();
  }
  w.end_array();
  return w.take();
}

}  // namespace qim

#pragma once
// Text helpers shared by the generators: transliteration, look-alike letters
// and the script test, the rude-word filter, letter case, the repeat test,
// pick, and the seen-set.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "random.h"

namespace qim {

// ---- Transliteration ----

// The Ukrainian-only letters і ї є ґ and their capitals.
bool is_ukrainian_only(char32_t c);
bool has_ukrainian_only(std::string_view text);

// Cyrillic to Latin. The reading is Ukrainian (г → h, и → y) when the text
// holds a Ukrainian-only letter, otherwise Russian (г → g, и → i). ASCII
// letters and digits are kept; a Cyrillic capital starts its output in upper
// case (Щ → Shch); everything else (spaces, punctuation, apostrophes, other
// letters) is dropped. Exported to the page as well.
std::string transliterate(std::string_view text);

// ---- Look-alike letters ----

enum class ScriptMode { any, no_cyr, cyr_look };

// `no_cyr` and `cyr_look` exactly; any other text is `any`.
ScriptMode parse_script_mode(std::string_view text);

// Whether one character may appear under a script mode: `no_cyr` refuses the
// Latin letters with Cyrillic twins (and y); `cyr_look` allows only those
// among letters, and everything that is not a letter.
bool script_allows(char32_t c, ScriptMode mode);

// Replaces each of the 19 Latin letters that look Cyrillic by its twin.
// Exported to the page as well.
std::string read_as_cyrillic(std::string_view text);

// ---- Rude-word filter ----

// Digit to the letter it stands for (0 o, 1 i, 3 e, 4 a, 5 s, 7 t, 8 b).
char32_t leet_normalise(char32_t c);

// The text and its transliteration each pass the root check (no listed root
// anywhere in its letters and digits) and the word check (no word equal to a
// listed short word).
bool passes_filter(std::string_view text);

// ---- Case and repeats ----

// First character by its full upper-case mapping, every other by its full
// lower-case mapping: hELLO wORLD → Hello world, ßa → SSa.
std::string capitalise(std::string_view text);

// Two equal neighbouring characters after lower-casing (AA, aA, 11, --).
bool has_repeat(std::string_view text);

// ---- Pick ----

// An entry at a uniform index. The table must not be empty.
template <class Table>
std::string_view pick(const Table& table, RandomSource& rng) {
  return table[uniform(rng, 0, static_cast<std::uint32_t>(table.size()))];
}

// ---- Seen-set ----

// Texts held in lower case (whole-text Unicode rules) for membership tests.
class SeenSet {
 public:
  // Answers whether the lower-cased text was new.
  bool insert(std::string_view text);
  void insert_all(std::span<const std::string> texts);
  bool contains(std::string_view text) const;
  std::size_t size() const { return set_.size(); }

 private:
  std::unordered_set<std::string> set_;
};

}  // namespace qim

#pragma once
// Two- and three-word brand phrases: English (optionally written as one
// word), and Ukrainian and Russian with adjectives that agree with the noun's
// gender and number.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "random.h"

namespace qim {

// ---- Grammatical class ----

// 0 masculine, 1 feminine, 2 neuter, 3 plural.
using NounClass = std::uint8_t;

// A noun of a phrase language with its class.
struct PhraseNoun {
  std::string_view word;
  NounClass noun_class;
};

// The masculine adjective made to agree with a class.
using AgreeRule = std::string (*)(std::string_view adjective, NounClass noun_class);

// ---- Phrase languages ----

// One static record per language; every table is non-empty.
struct PhraseLanguage {
  std::span<const std::string_view> adjectives;     // quality, masculine singular
  std::span<const std::string_view> colours;        // colour and place, masculine singular
  std::span<const PhraseNoun> nouns;                // listed by class 0, 1, 2, 3
  std::span<const std::string_view> organisations;  // lower case
  std::span<const std::string_view> suffixes;       // capitalised
  std::string_view and_word;
  AgreeRule agree;
};

extern const PhraseLanguage ukrainian_phrases;
extern const PhraseLanguage russian_phrases;

// The record for `lang` exactly "uk" or "ru"; nullptr (English) for any other.
[[nodiscard]] const PhraseLanguage* phrase_language(std::string_view lang);

// ---- Phrases ----

// One English phrase of `size` words (2; any other size gives 3) from the
// phrase keywords (may be empty). `joined` writes it as one camel-case word.
[[nodiscard]] std::string english_phrase(RandomSource& rng, std::span<const std::string> phrase_keywords,
                                         std::uint32_t size, bool joined);

// One Ukrainian or Russian phrase of `size` words (2; any other size gives 3)
// from the phrase keywords (the user's words as typed; may be empty), with
// its first letter and the first letter after each « in upper case.
[[nodiscard]] std::string slavic_phrase(RandomSource& rng, const PhraseLanguage& language, std::uint32_t size,
                                        std::span<const std::string> phrase_keywords);

// ---- Helpers ----

// The class read from a word's last letter: а я → 1; о е є → 2; и ы і → 3;
// anything else (and the empty text) → 0.
[[nodiscard]] NounClass noun_class(std::string_view word);

// A masculine adjective (ending ий, ій, ый or ой) made to agree with a class;
// class 0, a text of fewer than 3 characters or another ending is unchanged.
[[nodiscard]] std::string agree_uk(std::string_view adjective, NounClass noun_class);
[[nodiscard]] std::string agree_ru(std::string_view adjective, NounClass noun_class);

// The first alphabetic character, and the first after each «, in upper case.
[[nodiscard]] std::string capitalise_phrase(std::string_view text);

// Each word capitalised ("&" written as "And") and all run together.
[[nodiscard]] std::string join_camel(std::span<const std::string> words);

}  // namespace qim

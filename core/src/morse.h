#pragma once
// Morse code: encoding text (the alphabet chosen from its letters), decoding
// in a named alphabet, the code tables, and the test whether a text is Morse.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace qim {

// ---- Tables ----

// One row of a code table: a character and its code of "." and "-".
struct MorseCode {
  char32_t character;
  std::string_view code;
};

// The international code of the Latin letters, A to Z.
inline constexpr std::array<MorseCode, 26> latin_morse = {{
    {U'A', ".-"},   {U'B', "-..."}, {U'C', "-.-."}, {U'D', "-.."},  {U'E', "."},    {U'F', "..-."},
    {U'G', "--."},  {U'H', "...."}, {U'I', ".."},   {U'J', ".---"}, {U'K', "-.-"},  {U'L', ".-.."},
    {U'M', "--"},   {U'N', "-."},   {U'O', "---"},  {U'P', ".--."}, {U'Q', "--.-"}, {U'R', ".-."},
    {U'S', "..."},  {U'T', "-"},    {U'U', "..-"},  {U'V', "...-"}, {U'W', ".--"},  {U'X', "-..-"},
    {U'Y', "-.--"}, {U'Z', "--.."},
}};

// Digits 0 to 9, shared by every alphabet.
inline constexpr std::array<MorseCode, 10> digit_morse = {{
    {U'0', "-----"}, {U'1', ".----"}, {U'2', "..---"}, {U'3', "...--"}, {U'4', "....-"},
    {U'5', "....."}, {U'6', "-...."}, {U'7', "--..."}, {U'8', "---.."}, {U'9', "----."},
}};

// Punctuation, shared by every alphabet.
inline constexpr std::array<MorseCode, 18> punctuation_morse = {{
    {U'.', ".-.-.-"}, {U',', "--..--"}, {U'?', "..--.."},  {U'\'', ".----."}, {U'!', "-.-.--"}, {U'/', "-..-."},
    {U'(', "-.--."},  {U')', "-.--.-"}, {U'&', ".-..."},   {U':', "---..."},  {U';', "-.-.-."}, {U'=', "-...-"},
    {U'+', ".-.-."},  {U'-', "-....-"}, {U'_', "..--.-"},  {U'"', ".-..-."},  {U'$', "...-..-"}, {U'@', ".--.-."},
}};

// Russian capitals, А to Я (Ё is written as Е).
inline constexpr std::array<MorseCode, 32> russian_morse = {{
    {U'А', ".-"},   {U'Б', "-..."}, {U'В', ".--"},   {U'Г', "--."},  {U'Д', "-.."},  {U'Е', "."},
    {U'Ж', "...-"}, {U'З', "--.."}, {U'И', ".."},    {U'Й', ".---"}, {U'К', "-.-"},  {U'Л', ".-.."},
    {U'М', "--"},   {U'Н', "-."},   {U'О', "---"},   {U'П', ".--."}, {U'Р', ".-."},  {U'С', "..."},
    {U'Т', "-"},    {U'У', "..-"},  {U'Ф', "..-."},  {U'Х', "...."}, {U'Ц', "-.-."}, {U'Ч', "---."},
    {U'Ш', "----"}, {U'Щ', "--.-"}, {U'Ъ', "--.--"}, {U'Ы', "-.--"}, {U'Ь', "-..-"}, {U'Э', "..-.."},
    {U'Ю', "..--"}, {U'Я', ".-.-"},
}};

// Ukrainian capitals, А to Я. Г and Ґ share a code (decoding gives Г, the
// earlier row); И has the code of Russian Ы, І that of Russian И, Є that of
// Russian Э. No Ъ, Ы, Э or Ё.
inline constexpr std::array<MorseCode, 33> ukrainian_morse = {{
    {U'А', ".-"},   {U'Б', "-..."}, {U'В', ".--"},   {U'Г', "--."},  {U'Ґ', "--."},  {U'Д', "-.."},
    {U'Е', "."},    {U'Є', "..-.."}, {U'Ж', "...-"}, {U'З', "--.."}, {U'И', "-.--"}, {U'І', ".."},
    {U'Ї', ".---."}, {U'Й', ".---"}, {U'К', "-.-"},  {U'Л', ".-.."}, {U'М', "--"},   {U'Н', "-."},
    {U'О', "---"},  {U'П', ".--."}, {U'Р', ".-."},   {U'С', "..."},  {U'Т', "-"},    {U'У', "..-"},
    {U'Ф', "..-."}, {U'Х', "...."}, {U'Ц', "-.-."},  {U'Ч', "---."}, {U'Ш', "----"}, {U'Щ', "--.-"},
    {U'Ь', "-..-"}, {U'Ю', "..--"}, {U'Я', ".-.-"},
}};

// ---- Alphabets ----

enum class MorseAlphabet { latin, ru, uk };

// "ru" and "uk" exactly; every other text (RU, the empty text) is Latin.
[[nodiscard]] MorseAlphabet parse_morse_alphabet(std::string_view text);

// The alphabet's name on the boundary: "latin", "ru" or "uk".
[[nodiscard]] std::string_view morse_alphabet_name(MorseAlphabet alphabet);

// The letter table of an alphabet.
[[nodiscard]] std::span<const MorseCode> morse_letters(MorseAlphabet alphabet);

// The code of `character` in `table`, or an empty view when it has none.
[[nodiscard]] std::string_view morse_code_in(std::span<const MorseCode> table, char32_t character);

// Replaces the marks that stand in for Morse marks: * · • ∙ by ".",
// _ ‒ – — − by "-", \ and | by "/". Every other character is kept.
[[nodiscard]] std::string normalise_morse(std::string_view text);

// ---- Exported functions ----

// Text to Morse, as a MorseResult {output, unknown, alphabet}. The alphabet is
// "latin" without Cyrillic letters (U+0400–U+04FF), "uk" when a Ukrainian-only
// letter stands anywhere, otherwise "ru"; Latin letters, digits and
// punctuation are encoded in every alphabet. Codes of a word are joined by a
// space, words by " / "; a character without a code writes nothing and is
// listed once in `unknown` as typed.
std::string morse_encode(std::string_view text);

// Morse to text in the named alphabet, as a MorseResult. Words are cut at "/",
// line feeds and runs of exactly three spaces; codes at white space. An
// unknown code writes "?" and is listed once in `unknown`.
std::string morse_decode(std::string_view morse, std::string_view alphabet);

// The alphabet's letters, then digits, then punctuation, as a JSON array of
// [character, code] pairs: 54 for Latin, 60 for "ru", 61 for "uk".
std::string morse_table(std::string_view alphabet);

// Whether a text is Morse code: after normalisation it holds at least one "."
// or "-" and nothing but . - / space, tab, line feed and carriage return.
bool looks_like_morse(std::string_view text);

}  // namespace qim

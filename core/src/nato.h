#pragma once
// NATO spelling: any text spelled character by character in the NATO
// phonetic alphabet, and the NATO table with the Morse code of each row.

#include <array>
#include <string>
#include <string_view>

namespace qim {

// ---- Tables ----

// One row of a spelling table: an ASCII character and its spoken word.
struct SpokenName {
  char character;
  std::string_view word;
};

// Letters A to Z, then digits 0 to 9, each word with a capital first letter.
inline constexpr std::array<SpokenName, 36> nato_words = {{
    {'A', "Alfa"},    {'B', "Bravo"},   {'C', "Charlie"}, {'D', "Delta"},    {'E', "Echo"},    {'F', "Foxtrot"},
    {'G', "Golf"},    {'H', "Hotel"},   {'I', "India"},   {'J', "Juliett"},  {'K', "Kilo"},    {'L', "Lima"},
    {'M', "Mike"},    {'N', "November"}, {'O', "Oscar"},  {'P', "Papa"},     {'Q', "Quebec"},  {'R', "Romeo"},
    {'S', "Sierra"},  {'T', "Tango"},   {'U', "Uniform"}, {'V', "Victor"},   {'W', "Whiskey"}, {'X', "X-ray"},
    {'Y', "Yankee"},  {'Z', "Zulu"},    {'0', "Zero"},    {'1', "One"},      {'2', "Two"},     {'3', "Three"},
    {'4', "Four"},    {'5', "Five"},    {'6', "Six"},     {'7', "Seven"},    {'8', "Eight"},   {'9', "Nine"},
}};

// ASCII symbols with a spoken name.
inline constexpr std::array<SpokenName, 26> symbol_names = {{
    {'!', "Exclamation"}, {'@', "At"},           {'#', "Hash"},         {'$', "Dollar"},
    {'%', "Percent"},     {'^', "Caret"},        {'&', "Ampersand"},    {'*', "Asterisk"},
    {'(', "Open paren"},  {')', "Close paren"},  {'-', "Dash"},         {'_', "Underscore"},
    {'=', "Equals"},      {'+', "Plus"},         {'.', "Dot"},          {',', "Comma"},
    {'?', "Question"},    {'/', "Slash"},        {':', "Colon"},        {';', "Semicolon"},
    {'~', "Tilde"},       {'[', "Open bracket"}, {']', "Close bracket"}, {'{', "Open brace"},
    {'}', "Close brace"}, {' ', "Space"},
}};

// ---- Exported functions ----

// A JSON array of NatoItem {ch, word, kind}, in text order: an ASCII
// character is spelled itself; any other character is transliterated alone
// (Russian reading unless it is a Ukrainian-only letter) and each Latin
// letter of the result spelled in turn (Ж → Z, h). Letters get their NATO
// word in their own case ("upper": ALFA, "lower": alfa), digits the digit
// word ("digit"), the named symbols their name ("symbol"); everything else,
// and a character that transliterates to nothing, is one item with word "?"
// and kind "other". The empty text gives "[]".
std::string nato_spell(std::string_view text);

// The 36 rows [character, word, Morse code] of the NATO table, A to 9.
std::string nato_table();

}  // namespace qim

/*
 * Checks NATO spelling of text and the NATO table against JSON built by the items helper. Each
 * input character becomes one or more items of ch, word and kind. ASCII characters are spelled
 * without transliteration, other characters are transliterated and their Latin letters spelled one
 * by one, and anything without a reading becomes a single ? item.
 */
#include "nato.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

struct Item {
  const char* ch;  // as written in JSON, escapes included
  const char* word;
  const char* kind;
};

// Joins the items into a JSON array. out holds only "[" before the first item, so a size above one
// means a comma is needed. Fields are pasted in unescaped, which is why the rows give ch values
// already escaped.
std::string items(std::initializer_list<Item> list) {
  std::string out = "[";
  for (const Item& item : list) {
    if (out.size() > 1) out += ',';
    out += std::string(R"({"ch":")") + item.ch + R"(","word":")" + item.word + R"(","kind":")" + item.kind + "\"}";
  }
  return out + "]";
}

struct SpellRow {
  const char* text;
  std::string answer;
};

TEST(NatoSpell, SpellsAsciiCharactersDirectly) {
  const SpellRow rows[] = {
      {"", "[]"},
      {"Ab 1!", items({{"A", "ALFA", "upper"},
                       {"b", "bravo", "lower"},
                       {" ", "Space", "symbol"},
                       {"1", "One", "digit"},
                       {"!", "Exclamation", "symbol"}})},
      {"xXj", items({{"x", "x-ray", "lower"}, {"X", "X-RAY", "upper"}, {"j", "juliett", "lower"}})},
      {"0z9Z", items({{"0", "Zero", "digit"}, {"z", "zulu", "lower"}, {"9", "Nine", "digit"}, {"Z", "ZULU", "upper"}})},
      {"()[]{}", items({{"(", "Open paren", "symbol"},
                        {")", "Close paren", "symbol"},
                        {"[", "Open bracket", "symbol"},
                        {"]", "Close bracket", "symbol"},
                        {"{", "Open brace", "symbol"},
                        {"}", "Close brace", "symbol"}})},
      {"~^%#", items({{"~", "Tilde", "symbol"}, {"^", "Caret", "symbol"}, {"%", "Percent", "symbol"}, {"#", "Hash", "symbol"}})},
      // ASCII characters without a name: "?" and kind other, ch as typed.
      {"\t\n'", items({{"\\t", "?", "other"}, {"\\n", "?", "other"}, {"'", "?", "other"}})},
      {"\"\\|<>`", items({{"\\\"", "?", "other"},
                          {"\\\\", "?", "other"},
                          {"|", "?", "other"},
                          {"<", "?", "other"},
                          {">", "?", "other"},
                          {"`", "?", "other"}})},
      {"\x01\x7f", items({{"\\u0001", "?", "other"}, {"\x7f", "?", "other"}})},
  };
  for (const auto& row : rows) EXPECT_EQ(qim::nato_spell(row.text), row.answer) << row.text;
}

TEST(NatoSpell, SpellsEachLatinLetterOfATransliteratedCharacter) {
  // A capital's first Latin letter stays upper case and the rest are small, so Щ gives S, h, c, h.
  // Characters inside a word keep their own item, as the apostrophe and the no-break space show.
  const SpellRow rows[] = {
      {"Жук", items({{"Z", "ZULU", "upper"}, {"h", "hotel", "lower"}, {"u", "uniform", "lower"}, {"k", "kilo", "lower"}})},
      {"Щ", items({{"S", "SIERRA", "upper"}, {"h", "hotel", "lower"}, {"c", "charlie", "lower"}, {"h", "hotel", "lower"}})},
      {"ї", items({{"y", "yankee", "lower"}, {"i", "india", "lower"}})},
      // Alone, и and г take their Russian reading, even beside Ukrainian letters.
      {"и", items({{"i", "india", "lower"}})},
      {"г", items({{"g", "golf", "lower"}})},
      {"гі", items({{"g", "golf", "lower"}, {"i", "india", "lower"}})},
      {"Є", items({{"Y", "YANKEE", "upper"}, {"e", "echo", "lower"}})},
      {"Ґ", items({{"G", "GOLF", "upper"}})},
      // Characters that transliterate to nothing: one item, ch as typed.
      {"ь", items({{"ь", "?", "other"}})},
      {"Ъ", items({{"Ъ", "?", "other"}})},
      {"é", items({{"é", "?", "other"}})},
      {"😀", items({{"😀", "?", "other"}})},
      {"м’я", items({{"m", "mike", "lower"}, {"’", "?", "other"}, {"y", "yankee", "lower"}, {"a", "alfa", "lower"}})},
      {"ʼ²", items({{"ʼ", "?", "other"}, {"²", "?", "other"}})},
      {"a\u00A0b", items({{"a", "alfa", "lower"}, {"\u00A0", "?", "other"}, {"b", "bravo", "lower"}})},
  };
  for (const auto& row : rows) EXPECT_EQ(qim::nato_spell(row.text), row.answer) << row.text;
}

TEST(NatoTable, AnswersTheThirtySixRowsWithTheirMorseCodes) {
  // Each row is [character, word, Morse code] with the word in title case, unlike the upper- and
  // lower-case forms that spell uses. Letters A to Z come before digits 0 to 9, and a second call
  // returns the same string.
  const std::string table = qim::nato_table();
  EXPECT_TRUE(table.starts_with(R"([["A","Alfa",".-"],["B","Bravo","-..."],)")) << table;
  EXPECT_TRUE(table.ends_with(R"(["8","Eight","---.."],["9","Nine","----."]])")) << table;
  EXPECT_NE(table.find(R"(["X","X-ray","-..-"],["Y","Yankee","-.--"],["Z","Zulu","--.."],["0","Zero","-----"])"),
            std::string::npos);
  EXPECT_NE(table.find(R"(["J","Juliett",".---"])"), std::string::npos);
  std::size_t rows = 0;
  for (std::size_t at = table.find("[\""); at != std::string::npos; at = table.find("[\"", at + 1)) ++rows;
  EXPECT_EQ(rows, 36u);
  EXPECT_EQ(qim::nato_table(), table);
}

}  // namespace

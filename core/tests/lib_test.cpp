/*
 * Table-driven checks of the text helpers: transliteration, look-alike replacement, script modes,
 * the rude-word filter, capitalisation, repeat detection, drawing from a table and a case-folding
 * set. Each failing case prints its input.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib.h"
#include "test_support.h"

namespace qim {
namespace {

TEST(Transliterate, ReadingsAndDroppedCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Київ", "Kyyiv"},           {"Ігор", "Ihor"},         {"Игорь", "Igor"},
      {"Гід", "Hid"},              {"Год", "God"},           {"Щука", "Shchuka"},
      {"ЖУК", "ZhUK"},             {"Єва", "Yeva"},          {"объём", "obyom"},
      {"Привіт, світ!", "Pryvitsvit"}, {"Hello 123", "Hello123"}, {"Schön 5€", "Schn5"},
      {"м’ята", "myata"},          {"м'ята мʼята", "myatamyata"}, {"ў ђ Ґанок", "Ganok"},
      {" .,;!?-_", ""},            {"", ""},                 {"Ъ Ь ЪЬ", ""},
  };
  for (const auto& [text, latin] : cases) EXPECT_EQ(transliterate(text), latin) << text;
}

TEST(Transliterate, TextsAreCountedNotTerminated) {
  // The NUL is dropped like any other non-letter and the b after it is still read, so the length
  // comes from the string, not from a terminator.
  EXPECT_EQ(transliterate(std::string("a\0b", 3)), "ab");
}

// Twelve capitals ABCEHIKMOPTX and seven small letters aceiopx become Cyrillic; Y, y, t, b and d
// stay Latin.
TEST(ReadAsCyrillic, ReplacesOnlyTheNineteenLetters) {
  EXPECT_EQ(read_as_cyrillic("MOXA"), "МОХА");
  EXPECT_EQ(read_as_cyrillic("TOYOTA"), "ТОYОТА");
  EXPECT_EQ(read_as_cyrillic("Kot"), "Коt");
  EXPECT_EQ(read_as_cyrillic("ABCEHIKMOPTX acei opx"), "АВСЕНІКМОРТХ асеі орх");
  EXPECT_EQ(read_as_cyrillic("bdy 7 Ж é"), "bdy 7 Ж é");
  // Cyrillic а takes two UTF-8 bytes, so three bytes in give four out, with the NUL and b kept.
  EXPECT_EQ(read_as_cyrillic(std::string("a\0b", 3)), std::string("а\0b", 4));
}

TEST(ScriptTest, ModesAllowAndRefuse) {
  struct Case {
    char32_t c;
    bool no_cyr, cyr_look;
  };
  // A, a, B and x pass only cyr_look; Y, b, Ж and accented letters pass only no_cyr; y passes
  // neither; digits, the hyphen and space pass both.
  const Case cases[] = {
      {U'A', false, true}, {U'a', false, true}, {U'y', false, false}, {U'Y', true, false},
      {U'7', true, true},  {U'Ж', true, false}, {U'B', false, true},  {U'x', false, true},
      {U'b', true, false}, {U'-', true, true},  {U' ', true, true},   {U'ª', true, false},
      {U'é', true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script_allows(c.c, ScriptMode::no_cyr), c.no_cyr) << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(script_allows(c.c, ScriptMode::cyr_look), c.cyr_look) << static_cast<std::uint32_t>(c.c);
    EXPECT_TRUE(script_allows(c.c, ScriptMode::any));
  }
  EXPECT_EQ(parse_script_mode("no_cyr"), ScriptMode::no_cyr);
  EXPECT_EQ(parse_script_mode("cyr_look"), ScriptMode::cyr_look);
  // Names match exactly, and an unknown spelling falls back to any.
  EXPECT_EQ(parse_script_mode("NO_CYR"), ScriptMode::any);
}

// "porn" stands for a root of the long list, "ass" for a word of the short list.
TEST(RudeWordFilter, RootsAnywhere) {
  // Dot, space, hyphen, low line and bar between letters are skipped, and 0 and 1 still match. 2,
  // 6, 9, @, $ and ! break a match.
  const std::pair<const char*, bool> cases[] = {
      {"porn", false},        {"xxPornoStar", false}, {"p0rn", false},     {"P.O.R.N", false},
      {"p o-r_n", false},     {"po2rn", true},        {"po6rn", true},     {"po9rn", true},
      {"Porn4ever", false},   {"shadow", true},       {"", true},          {"sh1t", false},
      {"phuck", false},       {"bl@ck", true},        {"$hit", true},      {"fu|ck", false},   {"sh!t", true},
      {"Пизда", false},       {"хуйня", false},       {"Привіт", true},    {"Kyiv", true},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(passes_filter(text), ok) << text;
}

TEST(RudeWordFilter, ShortWordsOnlyWhole) {
  // A short word is caught at either end or beside a space, mark, underscore, digit or new capital
  // (BigAss). Inside a lower-case word (bigass, glass7) it passes. 4 stands for a, but 5 does not
  // stand for s.
  const std::pair<const char*, bool> cases[] = {
      {"ass", false},       {"my ass", false},   {"ass!", false},      {"ass2", false},
      {"BigAss", false},    {"bigass", true},    {"class", true},      {"Bass", true},
      {"4ss", false},       {"a55", true},       {"4ssx", true},       {"ASS", false},
      {"Ass_Kicker", false}, {"passion", true},  {"сука", false},      {"наука", true},
      {"big9ass", false},   {"glass7", true},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(passes_filter(text), ok) << text;
}

TEST(Capitalise, FullMappings) {
  // Full upper-case mapping turns ß into SS, and the rest is lower-cased. A leading digit leaves
  // no capital.
  EXPECT_EQ(capitalise("hELLO wORLD"), "Hello world");
  EXPECT_EQ(capitalise("ßa"), "SSa");
  EXPECT_EQ(capitalise("щУКА"), "Щука");
  EXPECT_EQ(capitalise(""), "");
  EXPECT_EQ(capitalise("7UP"), "7up");
}

TEST(RepeatTest, NeighboursAfterLowerCasing) {
  // Only neighbours count, compared after lower-casing: aA and Щщ repeat, ABA does not, and texts
  // under two characters never do.
  const std::pair<const char*, bool> cases[] = {
      {"Book", true}, {"bOok", true}, {"aa11", true}, {"AA", true}, {"aA", true}, {"11", true},
      {"--", true},   {"Bob", false}, {"a", false},   {"", false},  {"ABA", false}, {"Щщ", true},
  };
  for (const auto& [text, repeat] : cases) EXPECT_EQ(has_repeat(text), repeat) << text;
}

TEST(Pick, UniformIndexIntoTable) {
  const std::array<std::string_view, 4> table = {"a", "b", "c", "d"};
  // The answers fit index = draw × 4 ÷ 2^32: 0x40000000 gives 1 (b) and 0xC0000000 gives 3 (d).
  testing::ScriptedRandom rng{0x40000000, 0xC0000000};
  EXPECT_EQ(pick(table, rng), "b");
  EXPECT_EQ(pick(table, rng), "d");
}

TEST(SeenSet, LowerCasedMembership) {
  // Keys are lower-cased, with Σ lowering to σ. ß is not folded to ss, so Straße and STRASSE stay
  // two entries and the size is four.
  SeenSet seen;
  EXPECT_TRUE(seen.insert("Alex"));
  EXPECT_FALSE(seen.insert("ALEX"));
  EXPECT_TRUE(seen.contains("alex"));
  EXPECT_TRUE(seen.insert("ΟΔΟΣ"));
  EXPECT_TRUE(seen.contains("οδος"));
  const std::vector<std::string> more = {"Straße", "STRASSE"};
  seen.insert_all(more);
  EXPECT_TRUE(seen.contains("straße"));
  EXPECT_TRUE(seen.contains("strasse"));
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace qim

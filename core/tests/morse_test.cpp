/*
 * Checks Morse encoding, decoding, table listing, detection and mark normalisation against exact
 * JSON answers. Encoding picks the alphabet from the text and reports unknown characters. Decoding
 * takes the alphabet by name, normalises look-alike marks, cuts words and codes, and writes a
 * question mark for each unknown code. A round trip feeds encode's output field back to decode,
 * and the table tests walk the same letter, digit and punctuation tables that lookups search.
 */
#include "morse.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct EncodeRow {
  const char* text;
  const char* answer;  // the whole MorseResult
};

TEST(MorseEncode, ChoosesTheAlphabetAndWritesWordsAndUnknowns) {
  // Text with no Cyrillic is latin; any Ukrainian-only letter such as і, ї or Ґ makes it uk, and
  // other Cyrillic makes it ru. Codes are joined by one space and words by " / ", with whitespace
  // runs and leading or trailing blanks collapsed. Ё is written as Е in both alphabets, ß as a
  // single S code, and the backslash appears JSON-escaped in the unknown list.
  const EncodeRow rows[] = {
      {"SOS", R"({"output":"... --- ...","unknown":[],"alphabet":"latin"})"},
      {"sos sos", R"({"output":"... --- ... / ... --- ...","unknown":[],"alphabet":"latin"})"},
      {"  sos \t\n sos  ", R"({"output":"... --- ... / ... --- ...","unknown":[],"alphabet":"latin"})"},
      {"Привет", R"({"output":".--. .-. .. .-- . -","unknown":[],"alphabet":"ru"})"},
      {"Привіт", R"({"output":".--. .-. -.-- .-- .. -","unknown":[],"alphabet":"uk"})"},
      // Latin letters keep their code beside Cyrillic ones.
      {"Hi Привет", R"({"output":".... .. / .--. .-. .. .-- . -","unknown":[],"alphabet":"ru"})"},
      // Ъ has its own code in Russian and is written as Ь in Ukrainian text.
      {"объект", R"({"output":"--- -... --.-- . -.- -","unknown":[],"alphabet":"ru"})"},
      {"объект і", R"({"output":"--- -... -..- . -.- - / ..","unknown":[],"alphabet":"uk"})"},
      {"ёж", R"({"output":". ...-","unknown":[],"alphabet":"ru"})"},
      {"Ёж ї", R"({"output":". ...- / .---.","unknown":[],"alphabet":"uk"})"},
      // A word without any code is dropped; an unknown character is listed once.
      {"a€b €", R"({"output":".- -...","unknown":["€"],"alphabet":"latin"})"},
      // Ы and Э have no Ukrainian code.
      {"ыэ ї", R"({"output":".---.","unknown":["ы","э"],"alphabet":"uk"})"},
      {"Ы Э", R"({"output":"-.-- / ..-..","unknown":[],"alphabet":"ru"})"},
      {"Ґанок", R"({"output":"--. .- -. --- -.-","unknown":[],"alphabet":"uk"})"},
      // Unknowns are kept as typed, in order of first appearance.
      {"é É é ü", R"({"output":"","unknown":["é","É","ü"],"alphabet":"latin"})"},
      {"ß", R"({"output":"...","unknown":[],"alphabet":"latin"})"},
      {"1+1=2?", R"({"output":".---- .-.-. .---- -...- ..--- ..--..","unknown":[],"alphabet":"latin"})"},
      {"\"Hi\" @ $5", R"({"output":".-..-. .... .. .-..-. / .--.-. / ...-..- .....","unknown":[],"alphabet":"latin"})"},
      {"a\\b", R"({"output":".- -...","unknown":["\\"],"alphabet":"latin"})"},
      {"", R"({"output":"","unknown":[],"alphabet":"latin"})"},
      {" \t ", R"({"output":"","unknown":[],"alphabet":"latin"})"},
      // A Cyrillic character outside both tables still selects Russian.
      {"ў", R"({"output":"","unknown":["ў"],"alphabet":"ru"})"},
  };
  for (const auto& row : rows) EXPECT_EQ(qim::morse_encode(row.text), row.answer) << row.text;
}

struct DecodeRow {
  const char* morse;
  const char* alphabet;
  const char* answer;
};

TEST(MorseDecode, CutsWordsAndCodesAndListsUnknownCodes) {
  // Words are cut at a slash, a backslash, a bar, a newline or three spaces. One or two spaces
  // separate codes, empty words vanish, and \r\n gives a single break. An empty or unrecognised
  // alphabet name decodes as latin, while --.-- (Ъ) is known only to ru.
  const DecodeRow rows[] = {
      {".- / -...", "latin", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {".-   -...", "latin", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {".-\n-...", "latin", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {".-\r\n-...", "", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {".- -...", "latin", R"({"output":"AB","unknown":[],"alphabet":"latin"})"},
      // Three spaces are cut from the left: four leave one space (a code
      // separator), six make two cuts around an empty word.
      {".-    -...", "latin", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {".-      -...", "latin", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {".-  -...", "latin", R"({"output":"AB","unknown":[],"alphabet":"latin"})"},
      {"// .- //  / -... /", "latin", R"({"output":"A B","unknown":[],"alphabet":"latin"})"},
      {"... --- ...", "uk", R"({"output":"СОС","unknown":[],"alphabet":"uk"})"},
      {"... --- ...", "ru", R"({"output":"СОС","unknown":[],"alphabet":"ru"})"},
      {"--.", "ru", R"({"output":"Г","unknown":[],"alphabet":"ru"})"},
      {"--.", "uk", R"({"output":"Г","unknown":[],"alphabet":"uk"})"},
      {"--.--", "ru", R"({"output":"Ъ","unknown":[],"alphabet":"ru"})"},
      {"--.--", "uk", R"({"output":"?","unknown":["--.--"],"alphabet":"uk"})"},
      {"-.-- .---.", "uk", R"({"output":"ИЇ","unknown":[],"alphabet":"uk"})"},
      {".---.", "latin", R"({"output":"?","unknown":[".---."],"alphabet":"latin"})"},
      // The alphabet name is compared exactly.
      {".-", "RU", R"({"output":"A","unknown":[],"alphabet":"latin"})"},
      {".-", "ru ", R"({"output":"A","unknown":[],"alphabet":"latin"})"},
      // Look-alike marks: bullets and an em dash, asterisks, low lines, bars.
      {"•••—", "latin", R"({"output":"V","unknown":[],"alphabet":"latin"})"},
      {"*_ | ·∙•− ‒–", "latin", R"({"output":"A VM","unknown":[],"alphabet":"latin"})"},
      {"-... \\ .-", "latin", R"({"output":"B A","unknown":[],"alphabet":"latin"})"},
      // Unknown codes: a "?" each, listed once as they read after normalisation.
      {"........", "latin", R"({"output":"?","unknown":["........"],"alphabet":"latin"})"},
      {"........ .- ******** abc", "latin",
       R"({"output":"?A??","unknown":["........","abc"],"alphabet":"latin"})"},
      // Digits and punctuation decode in every alphabet.
      {"..--- -.-.-- .-..-.", "uk", R"({"output":"2!\"","unknown":[],"alphabet":"uk"})"},
      {"", "latin", R"({"output":"","unknown":[],"alphabet":"latin"})"},
      {" \t\n/ ", "ru", R"({"output":"","unknown":[],"alphabet":"ru"})"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(qim::morse_decode(row.morse, row.alphabet), row.answer) << row.morse << " / " << row.alphabet;
}

TEST(MorseDecode, ReadsBackWhatWasEncoded) {
  const char* texts[] = {"HELLO WORLD 2025", "ПРИВЕТ, МИР!", "ПРИВІТ ҐАНОК ЇЖАК"};
  const char* answers[] = {
      R"({"output":"HELLO WORLD 2025","unknown":[],"alphabet":"latin"})",
      R"({"output":"ПРИВЕТ, МИР!","unknown":[],"alphabet":"ru"})",
      // Ґ comes back as Г, which shares its code.
      R"({"output":"ПРИВІТ ГАНОК ЇЖАК","unknown":[],"alphabet":"uk"})",
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string encoded = qim::morse_encode(texts[i]);
    // {"output":" is eleven characters, so the substring runs from index 11 to the quote before
    // ,"unknown". This holds only because none of the three outputs contains an escaped quote.
    const std::string output = encoded.substr(11, encoded.find("\",\"unknown\"") - 11);
    // The alphabet is given by hand to match what encode chose: latin, ru, then uk for the text
    // with І and Ґ.
    const std::string alphabet = i == 0 ? "latin" : (i == 1 ? "ru" : "uk");
    EXPECT_EQ(qim::morse_decode(output, alphabet), answers[i]) << texts[i];
  }
}

TEST(MorseTable, ListsLettersDigitsAndPunctuationInOrder) {
  // The table is a JSON array of [character, code] pairs: letters first, then digits, then
  // punctuation ending with $ and @.
  const std::string latin = qim::morse_table("latin");
  EXPECT_TRUE(latin.starts_with(R"([["A",".-"],["B","-..."],)")) << latin;
  EXPECT_TRUE(latin.ends_with(R"(["$","...-..-"],["@",".--.-."]])")) << latin;
  EXPECT_NE(latin.find(R"(["Z","--.."],["0","-----"])"), std::string::npos);
  EXPECT_NE(latin.find(R"(["9","----."],[".",".-.-.-"])"), std::string::npos);
  EXPECT_NE(latin.find(R"(["\"",".-..-."])"), std::string::npos);

  const std::string uk = qim::morse_table("uk");
  EXPECT_TRUE(uk.starts_with(R"([["А",".-"],["Б","-..."],)")) << uk;
  EXPECT_NE(uk.find(R"(["Г","--."],["Ґ","--."])"), std::string::npos);
  EXPECT_NE(uk.find(R"(["Я",".-.-"],["0","-----"])"), std::string::npos);

  struct SizeRow {
    const char* alphabet;
    std::size_t pairs;
    const char* first;
  };
  const SizeRow sizes[] = {
      {"latin", 54, R"([["A",)"}, {"", 54, R"([["A",)"}, {"RU", 54, R"([["A",)"}, {"xx", 54, R"([["A",)"},
      {"ru", 60, R"([["А",)"}, {"uk", 61, R"([["А",)"},
  };
  for (const auto& row : sizes) {
    const std::string table = qim::morse_table(row.alphabet);
    std::size_t pairs = 0;
    // Each pair opens with [" and the outer [[ adds only its inner bracket, so counting
    // occurrences of [" counts pairs.
    for (std::size_t at = table.find("[\""); at != std::string::npos; at = table.find("[\"", at + 1)) ++pairs;
    EXPECT_EQ(pairs, row.pairs) << row.alphabet;
    // rfind with start 0 can only match at the front, so it acts as starts_with.
    EXPECT_EQ(table.rfind(row.first, 0), 0u) << row.alphabet;
    EXPECT_EQ(table.back(), ']') << row.alphabet;
  }
}

// Within what one call searches, no code and no character stands twice
// (except Г and Ґ, which share a code), so every lookup has one answer.
TEST(MorseTable, CodesAndCharactersAreUniqueWithinAnAlphabet) {
  for (const auto alphabet : {qim::MorseAlphabet::latin, qim::MorseAlphabet::ru, qim::MorseAlphabet::uk}) {
    std::set<std::string_view> codes;
    std::set<char32_t> characters;
    std::size_t rows = 0;
    // These are the three tables one lookup searches for the alphabet: its letters, then the
    // digits and punctuation every alphabet shares.
    for (const auto table : {qim::morse_letters(alphabet), std::span<const qim::MorseCode>(qim::digit_morse),
                             std::span<const qim::MorseCode>(qim::punctuation_morse)}) {
      for (const auto& row : table) {
        ++rows;
        codes.insert(row.code);
        characters.insert(row.character);
        // Every code consists of dots and dashes only.
        EXPECT_EQ(row.code.find_first_not_of(".-"), std::string_view::npos);
      }
    }
    EXPECT_EQ(characters.size(), rows);
    // Uniqueness means each set's size equals the row count. uk has one code fewer because Г and Ґ
    // share --..
    EXPECT_EQ(codes.size(), rows - (alphabet == qim::MorseAlphabet::uk ? 1 : 0));
  }
}

TEST(LooksLikeMorse, NeedsAMarkAndNothingButMorseCharacters) {
  // A text qualifies when it holds at least one dot or dash mark, look-alikes included, and
  // nothing but marks, slashes, bars and ordinary whitespace. A lone slash or a blank text does
  // not qualify, and any letter or digit rejects the text.
  const std::pair<const char*, bool> rows[] = {
      {"... --- ...", true},
      {"* _", true},
      {".-/-...\r\n\t.", true},
      {"•—", true},
      {"|-", true},
      {"-", true},
      {"/", false},
      {"", false},
      {" \t\n", false},
      {"abc", false},
      {"... x", false},
      {"...\u00A0---", false},  // no-break space
      {"... 1", false},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(qim::looks_like_morse(text), expected) << text;
}

TEST(MorseNormalise, ReplacesLookAlikeMarksOnly) {
  // Four dot look-alikes become ...., five dash look-alikes become -----, and backslash and bar
  // become /. The letter, the space and é pass through unchanged.
  EXPECT_EQ(qim::normalise_morse("*·•∙_‒–—−\\|a é"), "....-----//a é");
}

}  // namespace

/*
 * Covers two parts: reading options from JSON and writing results as JSON. A record is read either
 * as an object of named fields or as an array in declared field order. Any fault, such as a bad
 * token, a repeated field, an out-of-range or wrong-typed value, or trailing text, makes
 * `read_word_options` return the defaults (length 6, count 5) for every field. `JsonWriter` builds
 * text through chained calls, and `format_number` chooses between plain and exponent notation.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "json.h"
#include "word.h"

namespace qim {
namespace {

// ---- Option reader ----

struct ReadCase {
  const char* json;
  // length and count are the expected fields after reading; the defaults are 6 and 5.
  std::uint32_t length;
  std::uint32_t count;
};

class OptionReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OptionReaderTest, ReadsOrFallsBackToDefaults) {
  const ReadCase& c = GetParam();
  const WordOptions o = read_word_options(c.json);
  EXPECT_EQ(o.length, c.length) << c.json;
  EXPECT_EQ(o.count, c.count) << c.json;
}

// The unsigned count takes only plain integer tokens: -0, 03, 3.0, 1e1 and 4294967296 are all
// refused, while 4294967295 is the largest accepted. The array form accepts ten values and refuses
// an eleventh.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionReaderTest,
    ::testing::Values(
        ReadCase{"", 6, 5}, ReadCase{"null", 6, 5}, ReadCase{"[]", 6, 5}, ReadCase{"{", 6, 5},
        ReadCase{"{}", 6, 5}, ReadCase{R"({"count":0})", 6, 0}, ReadCase{R"({"count":1000})", 6, 1000},
        ReadCase{R"({"count":-1})", 6, 5}, ReadCase{R"({"count":3.0})", 6, 5}, ReadCase{R"({"count":1e1})", 6, 5},
        ReadCase{R"({"count":"3"})", 6, 5}, ReadCase{R"({"count":null})", 6, 5},
        ReadCase{R"({"count":-0})", 6, 5}, ReadCase{R"({"count":03})", 6, 5},
        ReadCase{R"({"count":4294967295})", 6, 4294967295u}, ReadCase{R"({"count":4294967296})", 6, 5},
        // A repeated field spoils the whole record, also the fields before it.
        ReadCase{R"({"length":9,"count":3,"count":3})", 6, 5},
        // White space around tokens; anything else after the value.
        ReadCase{" {\"count\" : 3}\n\r\t ", 6, 3}, ReadCase{R"({"count":3} x)", 6, 5},
        ReadCase{R"({"count":3}})", 6, 5}, ReadCase{"{\"count\":3}\f", 6, 5},
        // Field names are exact.
        ReadCase{R"({"Count":3})", 6, 5},
        // Unknown fields are skipped whatever they hold.
        ReadCase{R"({"deep":[{"a":[1,{"b":null}]},"x\"]"],"count":3})", 6, 3},
        ReadCase{R"({"deep":[1,],"count":3})", 6, 5}, ReadCase{R"({"deep":tru,"count":3})", 6, 5},
        // The array form: fields in declared order.
        ReadCase{"[8,3]", 8, 3}, ReadCase{"[8]", 8, 5},
        ReadCase{R"([8,3,"letters","",true,"capital",-1,"any",false,true])", 8, 3},
        ReadCase{R"([8,3,"letters","",true,"capital",-1,"any",false,true,1])", 6, 5},
        ReadCase{R"([8,"3"])", 6, 5},
        // Escapes are resolved before names are compared.
        ReadCase{R"({"co\u0075nt":3})", 6, 3}, ReadCase{R"({"count\ud800":3})", 6, 5}));

TEST(OptionReader, SignedFieldTakesItsWholeRange) {
  // The signed field takes the full int32 range and reads -0 as 0, yet 2147483648 is out of range
  // and comes back as -1.
  EXPECT_EQ(read_word_options(R"({"digit_tail":-2147483648})").digit_tail, -2147483648);
  EXPECT_EQ(read_word_options(R"({"digit_tail":2147483647})").digit_tail, 2147483647);
  EXPECT_EQ(read_word_options(R"({"digit_tail":2147483648})").digit_tail, -1);
  EXPECT_EQ(read_word_options(R"({"digit_tail":-0})").digit_tail, 0);
}

TEST(OptionReader, ReadsTextsFlagsAndEscapes) {
  const WordOptions o = read_word_options(R"({"custom":"a\u00e9\n\ud83d\ude00","no_repeat":true,"case":"upper"})");
  EXPECT_EQ(o.custom, "a\u00e9\n\U0001F600");
  EXPECT_TRUE(o.no_repeat);
  EXPECT_EQ(o.letter_case, "upper");
  // Only the token true sets a flag; 1 is refused and the field reads false.
  EXPECT_EQ(read_word_options(R"({"no_repeat":1})").no_repeat, false);
  EXPECT_EQ(read_word_options(R"({"custom":"tab	raw"})").custom, "");  // raw control character
}

TEST(OptionReader, ListOfTexts) {
  std::vector<std::string> parts = {"default"};
  // Field binds a name to the vector; read_fields returns whether the whole record was accepted.
  const std::array fields{Field("parts", &parts)};
  EXPECT_TRUE(read_fields(R"({"parts":["a","b c"]})", fields));
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b c"}));
  // A list must hold only texts, and a single text is not accepted as a list.
  EXPECT_FALSE(read_fields(R"({"parts":["a",1]})", fields));
  EXPECT_FALSE(read_fields(R"({"parts":"a"})", fields));
  EXPECT_EQ(read_text_list(R"(["x", "y"])"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(read_text_list("[]"), std::vector<std::string>{});
  EXPECT_FALSE(read_text_list(R"({"a":1})").has_value());
  // read_text_list returns an empty optional for anything but one array of texts, including an
  // array followed by more tokens.
  EXPECT_FALSE(read_text_list("[\"x\"] 1").has_value());
}

TEST(OptionReader, DeepNestingIsSkippedWithoutRecursion) {
  // Nesting 100,000 deep would exhaust the stack for a recursive skipper; here the balanced arrays
  // are skipped and count is still read.
  std::string deep = R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"count":7})";
  EXPECT_EQ(read_word_options(deep).count, 7u);
  // The unclosed brackets spoil the record, so count falls back to 5.
  std::string unbalanced = R"({"x":)" + std::string(100000, '[') + "}";
  EXPECT_EQ(read_word_options(unbalanced).count, 5u);
}

TEST(CountClamp, ZeroIsOneAndAtMostHundred) {
  // A count of 0 is raised to 1 and anything above 100 is lowered to 100.
  EXPECT_EQ(clamp_count(0), 1u);
  EXPECT_EQ(clamp_count(1), 1u);
  EXPECT_EQ(clamp_count(100), 100u);
  EXPECT_EQ(clamp_count(101), 100u);
  EXPECT_EQ(clamp_count(4294967295u), 100u);
}

// ---- Result writer ----

TEST(ResultWriter, EscapesOnlyWhatJsonNeeds) {
  JsonWriter w;
  w.begin_array().text("a\x1f" "b").text("/\xC3\xA9\x7F").text("\"\\\b\f\n\r\t\x01").text("").end_array();
  EXPECT_EQ(w.str(), R"(["a\u001fb","/é)" "\x7F" R"(","\"\\\b\f\n\r\t\u0001",""])");
}

TEST(ResultWriter, ObjectsArraysAndScalars) {
  JsonWriter w;
  // Each call returns the writer, and the writer inserts the commas and colons between keys and
  // values itself.
  w.begin_object().key("a").begin_array().end_array().key("b").flag(true).key("c").integer(-42);
  w.key("d").null().key("e").begin_object().end_object().key("f").begin_array().integer(1).integer(2).end_array();
  w.end_object();
  EXPECT_EQ(w.str(), R"({"a":[],"b":true,"c":-42,"d":null,"e":{},"f":[1,2]})");
}

TEST(ResultWriter, FloatFormat) {
  // Whole values keep a trailing ".0" and stay plain up to 1e15, with 1e16 switching to an
  // exponent. Small values stay plain down to 1e-5, with 1e-6 switching. The digits are the
  // shortest that read back to the same double, as 0.30000000000000004 shows.
  const std::pair<double, const char*> cases[] = {
      {52.0, "52.0"},       {0.5, "0.5"},          {1e16, "1e+16"},      {1e-6, "1e-6"},
      {1.5e20, "1.5e+20"},  {-0.0, "-0.0"},        {0.0, "0.0"},         {1000000.0, "1000000.0"},
      {0.00015, "0.00015"}, {3.75, "3.75"},        {2.5e-7, "2.5e-7"},   {1e15, "1000000000000000.0"},
      {1e-5, "0.00001"},    {123.456, "123.456"},  {-7.25, "-7.25"},     {0.1 + 0.2, "0.30000000000000004"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},               {5e-324, "5e-324"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_number(value), text) << text;
  // JSON has no token for NaN or infinity, so every non-finite value is written as null.
  EXPECT_EQ(format_number(std::nan("")), "null");
  EXPECT_EQ(format_number(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(format_number(-std::numeric_limits<double>::infinity()), "null");
}

}  // namespace
}  // namespace qim

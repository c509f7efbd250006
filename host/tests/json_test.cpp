/*
 * Checks the json module: parse followed by write gives compact canonical text, malformed input is
 * refused, write_pretty indents by two spaces with keys sorted at every depth, and Value copies
 * are independent.
 */
#include "json.h"

#include <gtest/gtest.h>

namespace qim::json {
namespace {

TEST(Json, ReadsAndWritesEveryKindCompactly) {
  struct Row {
    const char* in;
    const char* out;
  };
  // -0 writes as 0 and 1e21 as 1e+21, escaped non-ASCII letters are written raw in UTF-8, and
  // object keys come out sorted by byte value, so "Z" (0x5A) precedes "z" (0x7A), which precedes
  // the multi-byte "é".
  const Row rows[] = {
      {"null", "null"},
      {" true ", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-0", "0"},
      {"42", "42"},
      {"-17.5", "-17.5"},
      {"1734000000000", "1734000000000"},
      {"1e21", "1e+21"},
      {"0.1", "0.1"},
      {"\"a\\\"b\\\\c\\n\\u0001\"", "\"a\\\"b\\\\c\\n\\u0001\""},
      {"\"\\u00e9\\ud83d\\ude00\"", "\"é😀\""},
      {"\"\\ud800x\"", "\"\xEF\xBF\xBDx\""},  // lone surrogate -> U+FFFD
      {"[]", "[]"},
      {"{}", "{}"},
      {"[1,[2,{}],\"x\"]", "[1,[2,{}],\"x\"]"},
      {"{\"b\":1,\"a\":2,\"b\":3}", "{\"a\":2,\"b\":3}"},  // repeated key: last wins; byte order
      {"{\"é\":1,\"z\":2,\"Z\":3}", "{\"Z\":3,\"z\":2,\"é\":1}"},
  };
  for (const Row& r : rows) {
    auto p = parse(r.in);
    ASSERT_TRUE(p.value) << r.in << ": " << p.error;
    EXPECT_EQ(write(*p.value), r.out) << r.in;
  }
}

TEST(Json, RefusesMalformedText) {
  // Besides syntax errors, strings with a raw tab or with invalid UTF-8 byte sequences are
  // refused.
  const char* rows[] = {"",      " ",        "{",         "[1,]",          "{\"a\":1,}", "{a:1}",  "'x'",
                        "01",    "1.",       ".5",        "1e",            "+1",         "NaN",    "Infinity",
                        "tru",   "nul",      "\"abc",     "\"\\x\"",       "\"\\u12\"",  "[1 2]",  "{\"a\" 1}",
                        "{} {}", "\"\t\"",   "\"\xff\"",  "\"\xc0\xaf\"",  "[\"\xed\xa0\x80\"]"};
  for (const char* r : rows) EXPECT_FALSE(parse(r).value) << r;
  // Six hundred nested arrays are refused, so parsing has a depth limit below that.
  std::string deep(600, '[');
  EXPECT_FALSE(parse(deep + std::string(600, ']')).value);
}

TEST(Json, PrettyFormUsesTwoSpacesAndSortsNestedKeys) {
  auto p = parse(R"({"data":{"settings":{"z":1,"a":[true,null]},"history":[]},"secret:x":"t"})");
  ASSERT_TRUE(p.value);
  EXPECT_EQ(write_pretty(*p.value),
            "{\n"
            "  \"data\": {\n"
            "    \"history\": [],\n"
            "    \"settings\": {\n"
            "      \"a\": [\n"
            "        true,\n"
            "        null\n"
            "      ],\n"
            "      \"z\": 1\n"
            "    }\n"
            "  },\n"
            "  \"secret:x\": \"t\"\n"
            "}");
}

TEST(Json, CopiesDoNotShareChanges) {
  Value a(Object{{"k", Value(1)}});
  Value b = a;
  // Changing the copy's object must leave a's unchanged.
  b.mutable_object()["k"] = Value(2);
  EXPECT_EQ(write(a), "{\"k\":1}");
  EXPECT_EQ(write(b), "{\"k\":2}");
}

}  // namespace
}  // namespace qim::json

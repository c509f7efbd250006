// The option reader skips any well-formed JSON value under an unknown key,
// unpaired surrogate escapes included, and refuses them in a kept text.

#include <gtest/gtest.h>

#include <string>

#include "json.h"

namespace qim {
namespace {

TEST(OptionReader, UnpairedSurrogatesAreSkippedUnderUnknownKeysAndRefusedInKeptTexts) {
  struct Case {
    const char* json;
    bool ok;
  };
  const Case cases[] = {
      {R"({"x":"\udc00","count":3})", true},
      {R"({"x":"\ud800","count":3})", true},
      {R"({"x":"\ud800\u0041","count":3})", true},
      {R"({"x":["\udc00",{"\ud800":"\udfff"}],"count":3})", true},
      {R"({"\udc00":1,"count":3})", true},
      {R"({"count":3,"style":"\udc00"})", false},
      {R"({"count":3,"style":"\ud800x"})", false},
      {R"({"x":"\ud800\u12","count":3})", false},
      {R"({"x":"\ud800\uZZZZ","count":3})", false},
  };
  for (const auto& [json, ok] : cases) {
    std::uint32_t count = 7;
    std::string style = "classic";
    const Field fields[] = {{"count", &count}, {"style", &style}};
    EXPECT_EQ(read_fields(json, fields), ok) << json;
    if (ok) {
      EXPECT_EQ(count, 3u) << json;
    }
  }
  // a pair in a kept text is the character it names
  std::string style;
  const Field fields[] = {{"style", &style}};
  ASSERT_TRUE(read_fields(R"({"style":"\ud83d\ude00"})", fields));
  EXPECT_EQ(style, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace qim

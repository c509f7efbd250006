// A call's body and arguments header as the page sends them.
#include "request.h"

#include <gtest/gtest.h>

#include <limits>

namespace qim {
namespace {

// read_call_body returns an optional error that is empty on success. A JSON body is parsed
// directly. With octet-stream, the arguments come from the percent-encoded header and the body is
// kept as raw bytes; an empty header gives {}.
TEST(CallBody, JsonBytesAndMalformedInput) {
  struct Row {
    const char* type;
    const char* header;
    std::string body;
    bool ok;
    const char* args;  // the arguments read, compact (nullptr: checked below)
  };
  const Row rows[] = {
      {"application/json", "", R"({"rid":1,"key":"data"})", true, R"({"key":"data","rid":1})"},
      {"application/json", "", "", true, "{}"},
      {"application/json", "", "{\"a\":", false, ""},
      {"application/json", "", "[" + std::string(600, '[') + std::string(601, ']'), false, ""},  // too deep
      {"application/json", "", "[1e999,-1e999,1e-999]", true, nullptr},  // the largest finite values, and 0
      {"application/json", "", "\"\xff\xfe\"", false, ""},                                       // not UTF-8
      {"application/octet-stream", "%7B%22path%22%3A%22%2Fa%20b%22%7D", "\x01\x02", true, R"({"path":"/a b"})"},
      {"application/octet-stream", "", "\x01", true, "{}"},
      {"application/octet-stream", "%7B%22a%22%3A%00%7D", "", false, ""},                         // NUL escaped
      {"application/octet-stream", "%zz", "", false, ""},                                          // bad escape
      {"application/octet-stream", "%7B", "", false, ""},
  };
  for (const Row& r : rows) {
    Call call;
    auto error = read_call_body(r.type, r.header, r.body, call);
    // An empty error means success, so !error must equal the row's ok.
    EXPECT_EQ(!error, r.ok) << r.header << " " << r.body << " " << error.value_or("");
    if (r.ok && r.args) {
      EXPECT_EQ(json::write(call.args), r.args) << r.body;
    }
  }
  Call huge;
  // Out-of-range numbers are clamped rather than refused: 1e999 becomes the largest double, -1e999
  // its negative, and 1e-999 becomes 0.
  ASSERT_FALSE(read_call_body("application/json", "", "[1e999,-1e999,1e-999]", huge));
  const json::Array& n = huge.args.as_array();
  EXPECT_EQ(n[0].as_number(), std::numeric_limits<double>::max());
  EXPECT_EQ(n[1].as_number(), -std::numeric_limits<double>::max());
  EXPECT_EQ(n[2].as_number(), 0);
  Call bytes;
  // The body is kept byte for byte, including a NUL and 0xff, and has_bytes marks that bytes were
  // given.
  ASSERT_FALSE(read_call_body("application/octet-stream", "%7B%7D", std::string("\0\xff", 2), bytes));
  EXPECT_TRUE(bytes.has_bytes);
  EXPECT_EQ(bytes.bytes, (std::vector<uint8_t>{0, 0xff}));
}

}  // namespace
}  // namespace qim

// The host's reading of what the page sends: the JSON reader (malformed
// text, deep nesting, invalid UTF-8, huge numbers) and a call's body and
// arguments header. Whatever the reader takes, the writer writes, and that
// text reads back to the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json.h"
#include "request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);

  auto parsed = qim::json::parse(in);
  if (parsed.value) {
    std::string text = qim::json::write(*parsed.value);
    auto again = qim::json::parse(text);
    if (!again.value || qim::json::write(*again.value) != text) abort();
    auto pretty = qim::json::parse(qim::json::write_pretty(*parsed.value));
    if (!pretty.value || qim::json::write(*pretty.value) != text) abort();
  }

  // A call: the first byte picks the body's kind; the rest is the arguments
  // header up to the first newline, then the body.
  if (size > 0) {
    std::string_view rest = in.substr(1);
    size_t newline = rest.find('\n');
    std::string_view header = newline == std::string_view::npos ? std::string_view() : rest.substr(0, newline);
    std::string_view body = newline == std::string_view::npos ? rest : rest.substr(newline + 1);
    qim::Call call;
    auto error = qim::read_call_body((data[0] & 1) ? "application/octet-stream" : "application/json", header, body,
                                     call);
    // A JSON body is read exactly as the reader reads it; bytes pass unchanged.
    if (!error && !(data[0] & 1) && !body.empty() &&
        qim::json::write(call.args) != qim::json::write(*qim::json::parse(body).value)) {
      abort();
    }
    if (!error && (data[0] & 1) && call.bytes.size() != body.size()) abort();
  }
  return 0;
}

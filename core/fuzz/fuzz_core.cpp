// libFuzzer target over the core's exported functions and its option reader.
// The first byte chooses the function; the rest is its text argument (split
// at the first 0x00 byte for functions with two arguments). Invalid UTF-8 is
// first made valid, since the page only ever passes valid texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api.h"
#include "json.h"
#include "utf8.h"

namespace {

std::string valid_utf8(std::string_view bytes) { return qim::utf8::encode(qim::utf8::decode(bytes)); }

std::pair<std::string, std::string> split(const std::string& text) {
  const auto at = text.find('\0');
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at), text.substr(at + 1)};
}

void read_options(const std::string& text) {
  std::uint32_t u = 7;
  std::int32_t i = -1;
  bool b = true;
  std::string s;
  std::vector<std::string> list;
  const qim::Field fields[] = {{"count", &u}, {"digit_tail", &i}, {"filter", &b}, {"style", &s}, {"parts", &list}};
  (void)qim::read_fields(text, fields);
  (void)qim::read_text_list(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text = valid_utf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  [[maybe_unused]] const auto args = split(text);
  switch (data[0] % 5) {
    case 0: read_options(text); break;
    case 1: (void)qim::gen_words(text); break;
    case 2: (void)qim::transliterate(text); break;
    case 3: (void)qim::read_as_cyrillic(text); break;
    case 4: (void)qim::gen_nicknames(text); break;
  }
  return 0;
}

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
  const auto args = split(text);
  using Args = std::pair<std::string, std::string>;
  using Call = void (*)(const std::string& text, const Args& args);
  // One entry per function; add a line for a new one.
  static constexpr Call calls[] = {
      [](const std::string& t, const Args&) { read_options(t); },
      [](const std::string& t, const Args&) { (void)qim::gen_words(t); },
      [](const std::string& t, const Args&) { (void)qim::transliterate(t); },
      [](const std::string& t, const Args&) { (void)qim::read_as_cyrillic(t); },
      [](const std::string& t, const Args&) { (void)qim::morse_encode(t); },
      [](const std::string&, const Args& a) { (void)qim::morse_decode(a.first, a.second); },
      [](const std::string& t, const Args&) { (void)qim::morse_table(t); },
      [](const std::string& t, const Args&) { (void)qim::looks_like_morse(t); },
      [](const std::string& t, const Args&) { (void)qim::nato_spell(t); },
      [](const std::string&, const Args&) { (void)qim::nato_table(); },
      [](const std::string& t, const Args&) { (void)qim::gen_random_nicks(t); },
      [](const std::string& t, const Args&) { (void)qim::gen_brands(t); },
      [](const std::string& t, const Args&) { (void)qim::estimate_brands(t); },
      [](const std::string& t, const Args&) { (void)qim::gen_nicknames(t); },
  };
  calls[data[0] % std::size(calls)](text, args);
  return 0;
}

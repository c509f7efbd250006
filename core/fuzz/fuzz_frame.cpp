// libFuzzer target: what every function shares. The option reader over a
// record of every field type, the list reader, and the shared text helpers
// (transliteration, read-as-Cyrillic, the rude-word filter). The first byte
// chooses; the rest is the text.

#include <string>
#include <vector>

#include "api.h"
#include "fuzz_support.h"
#include "json.h"

namespace {

void read_options(const std::string& text) {
  std::uint32_t u = 7;
  std::int32_t i = -1;
  bool b = true;
  std::string s;
  std::vector<std::string> list;
  const qim::Field fields[] = {{"count", &u}, {"digit_tail", &i}, {"filter", &b}, {"style", &s}, {"parts", &list}};
  (void)qim::read_fields(text, fields);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text = qim::fuzz::text_of(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: read_options(text); break;
    case 1: (void)qim::read_text_list(text); break;
    case 2: (void)qim::transliterate(text); break;
    case 3: (void)qim::read_as_cyrillic(text); break;
    default: (void)qim::passes_filter(text); break;
  }
  return 0;
}

// libFuzzer target: Morse code and NATO spelling. The first byte chooses the
// function; the rest is its text (split at the first U+0000 for
// `morse_decode`'s code and alphabet).

#include "api.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text = qim::fuzz::text_of(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0: (void)qim::morse_encode(text); break;
    case 1: {
      const auto [code, alphabet] = qim::fuzz::split(text);
      (void)qim::morse_decode(code, alphabet);
      break;
    }
    case 2: (void)qim::morse_table(text); break;
    case 3: (void)qim::looks_like_morse(text); break;
    case 4: (void)qim::nato_spell(text); break;
    default: (void)qim::nato_table(); break;
  }
  return 0;
}

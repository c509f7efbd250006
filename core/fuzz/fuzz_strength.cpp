// libFuzzer target for check_password: the input up to the first 0x00 byte
// is the password, the rest the JSON text of the user's words (made valid
// UTF-8 first, as the page always passes). Checks what must hold for any
// input: the found patterns spell the first 100 characters in order, the
// estimate is a number of at least 0 and the score follows it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "strength/check.h"
#include "utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qim::utf8::encode(qim::utf8::decode(std::string_view(reinterpret_cast<const char*>(data), size)));
  const auto at = text.find('\0');
  const std::string password = text.substr(0, at);
  const std::string words = at == std::string::npos ? "[]" : text.substr(at + 1);

  const qim::StrengthReport r = qim::rate_password(password, words, 2026);
  std::string spelled;
  for (const auto& f : r.found) spelled += f.token;
  const std::u32string chars = qim::utf8::decode(password);
  if (spelled != qim::utf8::encode(std::u32string_view(chars).substr(0, std::min<std::size_t>(chars.size(), 100)))) std::abort();
  if (!(r.guesses_log10 >= 0) || r.length != chars.size()) std::abort();
  const double g = r.guesses_log10;
  if (r.score != (g < 6 ? 0 : g < 12 ? 1 : g < 16 ? 2 : g < 20 ? 3 : 4)) std::abort();
  (void)qim::check_password(password, words);
  return 0;
}

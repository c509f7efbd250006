// libFuzzer target over the password generator. The input is the option
// record's text (made valid UTF-8 first, since the page only passes valid
// texts). Besides not failing, every answer must keep its promises: the
// count clamp, the random generator's length, and finite entropies.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "password.h"
#include "utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qim::utf8::encode(qim::utf8::decode(std::string_view(reinterpret_cast<const char*>(data), size)));
  const qim::PasswordOptions options = qim::read_password_options(text);
  qim::SeededRandom rng(size);
  const auto items = qim::make_passwords(options, rng);
  const std::uint32_t wanted = options.count == 0 ? 1 : (options.count > 100 ? 100 : options.count);
  if (items.size() != wanted) std::abort();
  const qim::PasswordMaker maker(options);
  const std::size_t length = options.length == 0 ? 1 : (options.length > 256 ? 256 : options.length);
  for (const auto& item : items) {
    if (!std::isfinite(item.entropy) || item.entropy < 0) std::abort();
    if (maker.random_generator() && qim::utf8::length(item.value) != length) std::abort();
    if (item.value.empty()) std::abort();
  }
  (void)qim::gen_passwords(text);
  return 0;
}

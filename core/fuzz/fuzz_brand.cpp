// libFuzzer target: brand names (`gen_brands`, and through it the blend
// engine and the phrases) and the variant estimate. The first byte chooses
// the function; the rest is the option record as JSON.

#include "api.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string options = qim::fuzz::text_of(data + 1, size - 1);
  if (data[0] % 2 == 0) (void)qim::gen_brands(options);
  else (void)qim::estimate_brands(options);
  return 0;
}

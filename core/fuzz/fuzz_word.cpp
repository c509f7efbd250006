// libFuzzer target: random words (`gen_words`). The input is the option
// record as JSON.

#include "api.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)qim::gen_words(qim::fuzz::text_of(data, size));
  return 0;
}

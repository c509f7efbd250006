// Calls one core function natively and prints its answer, so that the
// WebAssembly tests can check that both builds answer alike:
//   core_call_native FUNCTION [ARG ...]
// Only functions whose answer does not depend on random draws are listed,
// and generators run over a fixed byte stream (the "_bytes" entries, seed
// first): the WebAssembly tests give the module the same bytes.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api.h"
#include "json.h"

namespace {

using Args = std::vector<std::string_view>;

// The top byte of a 32-bit linear congruential generator, byte after byte,
// read little-endian: 4 bytes per 32-bit draw and 8 per 64-bit draw, as the
// module asks the page for them.
class ByteStream final : public qim::RandomSource, public qim::RandomBytes {
 public:
  explicit ByteStream(std::string_view seed) : state_(static_cast<std::uint32_t>(std::stoul(std::string(seed)))) {}
  std::uint32_t next_u32() override { return static_cast<std::uint32_t>(bytes(4)); }
  std::uint64_t next_u64() override { return bytes(8); }
  void fill(std::span<std::uint8_t> out) override {
    for (auto& b : out) b = static_cast<std::uint8_t>(bytes(1));
  }

 private:
  std::uint64_t bytes(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
      state_ = state_ * 1664525u + 1013904223u;
      v |= std::uint64_t{state_ >> 24} << (8 * i);
    }
    return v;
  }
  std::uint32_t state_;
};

const std::map<std::string_view, std::function<std::string(const Args&)>> functions = {
    {"transliterate", [](const Args& a) { return qim::transliterate(a.at(0)); }},
    {"read_as_cyrillic", [](const Args& a) { return qim::read_as_cyrillic(a.at(0)); }},
    {"morse_encode", [](const Args& a) { return qim::morse_encode(a.at(0)); }},
    {"morse_decode", [](const Args& a) { return qim::morse_decode(a.at(0), a.at(1)); }},
    {"morse_table", [](const Args& a) { return qim::morse_table(a.at(0)); }},
    {"looks_like_morse", [](const Args& a) { return std::string(qim::looks_like_morse(a.at(0)) ? "1" : "0"); }},
    {"nato_spell", [](const Args& a) { return qim::nato_spell(a.at(0)); }},
    {"nato_table", [](const Args&) { return qim::nato_table(); }},
    {"qr_matrix", [](const Args& a) { return qim::qr_matrix(a.at(0), a.at(1)); }},
    {"qr_wifi",
     [](const Args& a) { return qim::qr_wifi(a.at(0), a.at(1), a.at(2), a.at(3).empty() || a.at(3) == "0" ? 0 : 1); }},
    {"qr_vcard", [](const Args& a) { return qim::qr_vcard(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4)); }},
    {"estimate_brands", [](const Args& a) { return qim::estimate_brands(a.at(0)); }},
    {"check_password", [](const Args& a) { return qim::check_password(a.at(0), a.at(1)); }},
    {"gen_words_bytes",
     [](const Args& a) {
       ByteStream rng(a.at(0));
       return qim::text_array(qim::make_words(qim::read_word_options(a.at(1)), rng));
     }},
    {"validate_mnemonic", [](const Args& a) { return std::string(qim::validate_mnemonic(a.at(0)) ? "1" : "0"); }},
    {"core_version", [](const Args&) { return qim::core_version(); }},
    {"gen_wallet_bytes",
     [](const Args& a) {
       ByteStream rng(a.at(0));
       return qim::make_wallet(qim::read_wallet_options(a.at(1)), rng).str();
     }},
    {"gen_passwords_bytes",
     [](const Args& a) {
       ByteStream rng(a.at(0));
       return qim::password_items_json(qim::make_passwords(qim::read_password_options(a.at(1)), rng));
     }},
    {"gen_brands_bytes",
     [](const Args& a) {
       ByteStream rng(a.at(0));
       return qim::text_array(qim::make_brands(qim::read_brand_options(a.at(1)), rng));
     }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: core_call_native FUNCTION [ARG ...]\n", stderr);
    return 2;
  }
  const auto fn = functions.find(argv[1]);
  if (fn == functions.end()) {
    std::fprintf(stderr, "unknown function: %s\n", argv[1]);
    return 2;
  }
  Args args(argv + 2, argv + argc);
  args.resize(std::max<std::size_t>(args.size(), 8));
  const std::string answer = fn->second(args);
  std::fwrite(answer.data(), 1, answer.size(), stdout);
  return 0;
}

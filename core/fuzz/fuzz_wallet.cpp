// libFuzzer target over the wallet corner: the phrase check, the wallet
// maker (option record from the input, its bytes too), NFKD and the hash
// layers. The first byte chooses the entry; the rest is its input. Besides
// "does not crash", a few properties are checked and abort when broken.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api.h"
#include "bip39.h"
#include "crypto/hmac.h"
#include "crypto/pbkdf2.h"
#include "nfkd.h"
#include "utf8.h"

namespace {

std::string valid_utf8(std::string_view bytes) { return qim::utf8::encode(qim::utf8::decode(bytes)); }

// The input's bytes first, then a counter, so that a private key's redraws
// always end.
class InputBytes final : public qim::RandomBytes {
 public:
  explicit InputBytes(std::string_view input) : input_(input) {}
  void fill(std::span<std::uint8_t> out) override {
    for (auto& b : out) b = at_ < input_.size() ? static_cast<std::uint8_t>(input_[at_++]) : counter_++;
  }

 private:
  std::string_view input_;
  std::size_t at_ = 0;
  std::uint8_t counter_ = 1;
};

void check(bool ok) {
  if (!ok) std::abort();
}

void wallet(std::string_view input) {
  // Options from the text up to the first 0x00, bytes from the rest.
  const auto cut = input.find('\0');
  const std::string options = valid_utf8(input.substr(0, cut));
  InputBytes source(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));
  const std::string answer = qim::make_wallet(qim::read_wallet_options(options), source).str();
  const auto start = answer.find("\"value\":\"");
  check(start != std::string::npos);
  const auto end = answer.find('"', start + 9);
  const std::string value = answer.substr(start + 9, end - start - 9);
  // A phrase always passes the check; a key never does.
  check(qim::validate_mnemonic(value) == (answer.find("\"seed\":\"\"") == std::string::npos));
}

void nfkd(std::string_view input) {
  const std::string once = qim::unicode::to_nfkd(valid_utf8(input));
  check(qim::unicode::to_nfkd(once) == once);  // NFKD is idempotent
}

void encode(std::string_view input) {
  const auto span = std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  const auto encoded = qim::bip39::entropy_to_phrase(span);
  check(encoded.error.empty() == (input.size() >= 16 && input.size() <= 32 && input.size() % 4 == 0));
  if (encoded.error.empty()) check(qim::validate_mnemonic(encoded.phrase.str()));
}

void derive(std::string_view input) {
  // One round of PBKDF2 is HMAC(P, S || 00000001).
  const auto cut = input.size() / 2;
  const auto password = std::span(reinterpret_cast<const std::uint8_t*>(input.data()), cut);
  std::string salt(input.substr(cut));
  std::uint8_t key[64];
  qim::pbkdf2_hmac_sha512(password, std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()), 1, key);
  salt.append("\0\0\0\1", 4);
  const auto mac = qim::hmac_sha512(password, std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()));
  check(std::equal(mac.begin(), mac.end(), key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: (void)qim::validate_mnemonic(valid_utf8(input)); break;
    case 1: wallet(input); break;
    case 2: nfkd(input); break;
    case 3: encode(input); break;
    case 4: derive(input); break;
  }
  return 0;
}

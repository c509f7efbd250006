/*
 * Builds either a recovery phrase or a secp256k1 private key from random bytes and returns it as
 * compact JSON in a SecretText. gen_wallet parses the options, draws from SystemBytes and hands
 * off to make_wallet, which chooses the key or the phrase path by kind. The phrase path fills
 * entropy_bytes(words) bytes, encodes them with bip39 and derives the seed with the passphrase.
 * The key path redraws until the bytes form a valid key. Each path wipes its local entropy, seed,
 * key and hex buffers once the answer holds its own copy.
 */
#include "wallet.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bip39.h"
#include "json.h"
#include "platform.h"

namespace qim {
namespace {

// The order n of the secp256k1 group (SEC 2), big-endian.
constexpr std::array<std::uint8_t, 32> secp256k1_order = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
    0xBA, 0xAE, 0xDC, 0xE6, 0xAF, 0x48, 0xA0, 0x3B, 0xBF, 0xD2, 0x5E, 0x8C, 0xD0, 0x36, 0x41, 0x41,
};

constexpr char hex_digits[] = "0123456789abcdef";

// Writes two lowercase digits per byte, high nibble first, so 0x3F gives "3f".
void append_hex(std::string& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) out.push_back(hex_digits[b >> 4]), out.push_back(hex_digits[b & 15]);
}

// The answer is written by hand into one allocation large enough for the
// longest result (24 words), so no regrowth leaves a copy of the secret
// behind. Words and hexadecimal digits need no JSON escaping.
constexpr std::size_t answer_room = 640;

SecretText result(std::string_view value, std::span<const std::uint8_t> entropy, std::span<const std::uint8_t> seed,
                  std::uint32_t bits) {
  SecretText answer;
  std::string& out = answer.str();
  out.reserve(answer_room);
  out += R"({"value":")";
  out += value;
  out += R"(","entropy":")";
  append_hex(out, entropy);
  out += R"(","seed":")";
  append_hex(out, seed);
  out += R"(","bits":)";
  // bits is the entropy size in bits: 12 words give 16 bytes, so 128.
  out += std::to_string(bits);
  out += '}';
  return answer;
}

// Unlike result, the error message goes through JsonWriter rather than being written by hand.
SecretText error_result(std::string_view message) {
  JsonWriter out;
  out.begin_object().key("error").text(message).end_object();
  return SecretText(out.take());
}

// The 32-byte buffer fits the largest entropy (24 words, 32 bytes); only its first entropy.size()
// bytes are filled and used. On an encoding error the buffer is wiped before the error is
// returned.
SecretText make_phrase(const WalletOptions& options, RandomBytes& source) {
  std::array<std::uint8_t, 32> buffer;
  const std::span<std::uint8_t> entropy(buffer.data(), entropy_bytes(options.words));
  source.fill(entropy);
  bip39::Encoded encoded = bip39::entropy_to_phrase(entropy);
  if (!encoded.error.empty()) {
    wipe(buffer);
    return error_result(encoded.error);
  }
  bip39::Seed seed;
  bip39::phrase_to_seed(encoded.phrase.str(), options.passphrase, seed);
  SecretText answer = result(encoded.phrase.str(), entropy, seed, static_cast<std::uint32_t>(entropy.size() * 8));
  wipe(buffer);
  wipe(seed);
  return answer;
}

// Rejection sampling: a draw that is zero or not below the order is discarded. The seed span is
// empty, so "seed" is an empty string, and "entropy" repeats the key.
SecretText make_private_key(RandomBytes& source) {
  std::array<std::uint8_t, 32> key;
  do {
    source.fill(key);  // a rejected draw is overwritten whole by the next
  } while (!valid_private_key(key));
  std::array<char, 64> hex;
  // The hex form goes into a fixed stack array so it can be wiped after result copies it.
  for (std::size_t i = 0; i < key.size(); ++i) hex[2 * i] = hex_digits[key[i] >> 4], hex[2 * i + 1] = hex_digits[key[i] & 15];
  SecretText answer = result(std::string_view(hex.data(), hex.size()), key, {}, 256);
  wipe(key);
  wipe(hex);
  return answer;
}

}  // namespace

WalletOptions read_wallet_options(std::string_view json) {
  return read_record<WalletOptions>(json, [](WalletOptions& o) {
    return std::array<Field, 3>{Field("kind", &o.kind), Field("words", &o.words), Field("passphrase", &o.passphrase)};
  });
}

void SystemBytes::fill(std::span<std::uint8_t> bytes) { platform::random_fill(bytes.data(), bytes.size()); }

// Example: 15 words give 15 / 3 * 4 = 20 bytes; 13 or 27 words fail the check and give 16.
std::uint32_t entropy_bytes(std::uint32_t words) {
  return words >= 12 && words <= 24 && words % 3 == 0 ? words / 3 * 4 : 16;
}

bool valid_private_key(std::span<const std::uint8_t, 32> key) {
  const bool zero = std::all_of(key.begin(), key.end(), [](std::uint8_t b) { return b == 0; });
  // On equal-length big-endian arrays, lexicographic order equals numeric order, so a key equal to
  // the order is rejected.
  const bool below_order =
      std::lexicographical_compare(key.begin(), key.end(), secp256k1_order.begin(), secp256k1_order.end());
  return !zero && below_order;
}

SecretText make_wallet(const WalletOptions& options, RandomBytes& source) {
  if (options.kind == "private_key") return make_private_key(source);
  return make_phrase(options, source);
}

SecretText gen_wallet(std::string_view options_json) {
  const WalletOptions options = read_wallet_options(options_json);
  SystemBytes source;
  return make_wallet(options, source);
}

bool validate_mnemonic(std::string_view phrase) { return bip39::phrase_is_valid(phrase); }

std::string core_version() { return "0.1.3"; }

}  // namespace qim

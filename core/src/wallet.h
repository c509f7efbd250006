#pragma once
// Recovery phrases and private keys: `gen_wallet`, `validate_mnemonic` and
// `core_version`. Nothing is kept or logged; every buffer that held entropy,
// a seed, a key, a phrase or a passphrase is wiped before it is released.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crypto/wipe.h"

namespace qim {

// ---- Options and the byte source ----

// The option record of `gen_wallet`, fields in declared order. The
// passphrase is wiped with the record.
struct WalletOptions {
  std::string kind = "mnemonic";  // exactly "private_key" gives a key; anything else a phrase
  std::uint32_t words = 12;       // 12, 15, 18, 21 or 24; any other value gives 12
  std::string passphrase;         // joined to the seed salt after NFKD; unused for a key

  WalletOptions() = default;
  WalletOptions(const WalletOptions&) = default;
  WalletOptions& operator=(const WalletOptions&) = default;
  ~WalletOptions() { wipe(passphrase); }
};

[[nodiscard]] WalletOptions read_wallet_options(std::string_view json);

// Where the wallet's secrets come from: whole runs of bytes, each run one
// draw. The system source stops the call when the platform's source fails.
class RandomBytes {
 public:
  virtual ~RandomBytes() = default;
  virtual void fill(std::span<std::uint8_t> bytes) = 0;
};

class SystemBytes final : public RandomBytes {
 public:
  void fill(std::span<std::uint8_t> bytes) override;
};

// ---- The wallet ----

// Entropy bytes for a phrase of `words` words: words / 3 * 4 for 12, 15, 18,
// 21 or 24, else 16.
[[nodiscard]] std::uint32_t entropy_bytes(std::uint32_t words);

// Whether 32 bytes, read big-endian, are a valid secp256k1 private key:
// not 0 and below the group order n.
[[nodiscard]] bool valid_private_key(std::span<const std::uint8_t, 32> key);

// The WalletResult (or ErrorResult) as compact JSON, from the given source.
[[nodiscard]] SecretText make_wallet(const WalletOptions& options, RandomBytes& source);

// ---- Exported ----

// WalletOptions as JSON in; WalletResult {value, entropy, seed, bits} or
// {error} out, drawn from the system source.
[[nodiscard]] SecretText gen_wallet(std::string_view options_json);

// 1 when the typed text is a valid English BIP39 phrase, else 0. Never fails.
[[nodiscard]] bool validate_mnemonic(std::string_view phrase);

// The core's version, "0.1.3", as plain text.
[[nodiscard]] std::string core_version();

}  // namespace qim

#pragma once
// BIP39 recovery phrases over the English word list: entropy to phrase with
// the SHA-256 checksum, the phrase check, and the seed (PBKDF2-HMAC-SHA512,
// 2,048 rounds, salt "mnemonic" + the NFKD passphrase).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/wipe.h"

namespace qim::bip39 {

// ---- Words ----

// The index of a word in the English list (0 to 2,047), or nothing. Byte for
// byte: no case folding, no normalisation.
[[nodiscard]] std::optional<std::uint32_t> word_index(std::string_view word);

// ---- Encoding ----

// The phrase for 16 to 32 bytes of entropy (a multiple of 4), or the error
// text for any other length.
struct Encoded {
  SecretText phrase;  // words of the English list, single spaces between them
  std::string error;  // empty on success
};
[[nodiscard]] Encoded entropy_to_phrase(std::span<const std::uint8_t> entropy);

// ---- Checking ----

// Whether a typed phrase is valid: trimmed of White_Space, lower-cased by the
// full mapping, normalised to NFKD, split at runs of White_Space into 12, 15,
// 18, 21 or 24 words of the English list whose checksum bits match. Never
// fails; every scratch copy of the phrase is wiped.
[[nodiscard]] bool phrase_is_valid(std::string_view text);

// ---- Seed ----

using Seed = std::array<std::uint8_t, 64>;

// PBKDF2-HMAC-SHA512 with the phrase's UTF-8 bytes as password, 2,048
// rounds, and the salt "mnemonic" followed by the NFKD form of the passphrase
// (otherwise as given: not trimmed, case kept). The caller wipes `seed`.
void phrase_to_seed(std::string_view phrase, std::string_view passphrase, Seed& seed);

}  // namespace qim::bip39

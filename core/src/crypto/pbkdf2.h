#pragma once
// PBKDF2 (RFC 8018, section 5.2) with HMAC-SHA-512 as its pseudorandom
// function: the BIP39 seed derivation.

#include <cstdint>
#include <span>

namespace qim {

// Fills `out` (any length; 64 bytes per output block) from the password, the
// salt and `iterations` rounds per block (0 counts as 1). The key's pad
// states are computed once; each round after the first is two compressions
// on words prepared in place, with no allocation. Every intermediate value is
// wiped before returning.
void pbkdf2_hmac_sha512(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                        std::uint32_t iterations, std::span<std::uint8_t> out);

}  // namespace qim

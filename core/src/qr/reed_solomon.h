#pragma once
// Reed-Solomon error correction over GF(256) as QR codes use it: the field
// built on the polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D) with generator
// α = 2, and generator polynomials (x - α^0)(x - α^1)...(x - α^(n-1)).

#include <cstdint>
#include <span>
#include <vector>

namespace qim::qr {

// The product of two field elements.
[[nodiscard]] std::uint8_t gf_multiply(std::uint8_t a, std::uint8_t b);

// α raised to `power` (any non-negative power; the field's order is 255).
[[nodiscard]] std::uint8_t gf_exp(int power);

// The coefficients of the generator polynomial of `degree` (1 to 255), highest
// power first, without the leading 1: `degree` values.
[[nodiscard]] std::vector<std::uint8_t> rs_generator(int degree);

// The `generator.size()` error-correction codewords of `data`: the remainder
// of data · x^degree divided by the generator polynomial.
[[nodiscard]] std::vector<std::uint8_t> rs_remainder(std::span<const std::uint8_t> data,
                                                     std::span<const std::uint8_t> generator);

}  // namespace qim::qr

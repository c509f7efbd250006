#include "qr/reed_solomon.h"

#include <array>

#include "platform.h"

namespace qim::qr {
namespace {

constexpr unsigned field_polynomial = 0x11D;

struct FieldTables {
  std::array<std::uint8_t, 510> exp;  // α^i for i < 510, so a sum of two logs needs no reduction
  std::array<std::uint8_t, 256> log;  // log[0] is unused
};

constexpr FieldTables make_field_tables() {
  FieldTables t{};
  unsigned x = 1;
  for (int i = 0; i < 255; ++i) {
    t.exp[i] = static_cast<std::uint8_t>(x);
    t.exp[i + 255] = static_cast<std::uint8_t>(x);
    t.log[x] = static_cast<std::uint8_t>(i);
    x <<= 1;
    if (x & 0x100) x ^= field_polynomial;
  }
  return t;
}

constexpr FieldTables field = make_field_tables();

}  // namespace

std::uint8_t gf_multiply(std::uint8_t a, std::uint8_t b) {
  if (a == 0 || b == 0) return 0;
  return field.exp[field.log[a] + field.log[b]];
}

std::uint8_t gf_exp(int power) { return field.exp[power % 255]; }

std::vector<std::uint8_t> rs_generator(int degree) {
  if (degree < 1 || degree > 255) platform::fail("Reed-Solomon degree out of range");
  // Multiply out, one factor (x - α^i) = (x + α^i) at a time; coefficients
  // highest power first, the leading 1 kept implicit.
  std::vector<std::uint8_t> g(degree, 0);
  g[degree - 1] = 1;  // the polynomial 1
  for (int i = 0; i < degree; ++i) {
    const std::uint8_t root = gf_exp(i);
    for (int j = 0; j < degree; ++j) {
      g[j] = gf_multiply(g[j], root);
      if (j + 1 < degree) g[j] ^= g[j + 1];
    }
  }
  return g;
}

std::vector<std::uint8_t> rs_remainder(std::span<const std::uint8_t> data, std::span<const std::uint8_t> generator) {
  const std::size_t n = generator.size();
  std::vector<std::uint8_t> rem(n, 0);
  for (const std::uint8_t b : data) {
    const std::uint8_t factor = b ^ rem[0];
    for (std::size_t i = 0; i + 1 < n; ++i) rem[i] = rem[i + 1];
    rem[n - 1] = 0;
    if (factor == 0) continue;
    const int lf = field.log[factor];
    for (std::size_t i = 0; i < n; ++i)
      if (generator[i] != 0) rem[i] ^= field.exp[lf + field.log[generator[i]]];
  }
  return rem;
}

}  // namespace qim::qr

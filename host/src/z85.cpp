/*
 * Turns bytes into Z85 text, builds the per-launch key from 16 random bytes written that way, and
 * compares keys in a time that depends on their length alone.
 */
#include "z85.h"

#include <sys/random.h>

#include <cerrno>

namespace qim {

namespace {
constexpr char kZ85[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::optional<std::string> z85_encode(std::span<const uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t v = (uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) |
                 (uint32_t{bytes[i + 2]} << 8) | uint32_t{bytes[i + 3]};
    char group[5];
    // Fills the group from its last character: each step takes v's lowest base-85 digit, so the
    // most significant digit ends up first.
    for (int j = 4; j >= 0; --j) {
      group[j] = kZ85[v % 85];
      v /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

std::optional<std::string> make_launch_key() {
  std::array<uint8_t, 16> bytes{};
  size_t got = 0;
  // getrandom may give fewer bytes than asked, or fail with EINTR when a signal arrives; both loop
  // until all 16 bytes are had.
  while (got < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<size_t>(n);
  }
  return z85_encode(bytes);
}

bool keys_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Every byte pair is folded into diff, so the loop never ends early on a mismatch.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace qim

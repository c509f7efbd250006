#pragma once
// HMAC-SHA-512 (RFC 2104, FIPS 198-1). The key's two pad states are worked
// out once; every message under the same key then costs only its own blocks
// plus one outer block.

#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/sha512.h"

namespace qim {

// The SHA-512 states after the key XOR ipad block and the key XOR opad
// block. Keys longer than the 128-byte block are hashed first. Wiped when
// destroyed.
class HmacSha512Key {
 public:
  explicit HmacSha512Key(std::span<const std::uint8_t> key);
  HmacSha512Key(const HmacSha512Key&) = delete;
  HmacSha512Key& operator=(const HmacSha512Key&) = delete;
  ~HmacSha512Key();

  const Sha512State& inner() const { return inner_; }
  const Sha512State& outer() const { return outer_; }

 private:
  Sha512State inner_;
  Sha512State outer_;
};

// One message under a prepared key: `update` any number of times, then
// `finish` once.
class HmacSha512 {
 public:
  explicit HmacSha512(const HmacSha512Key& key);
  void update(std::span<const std::uint8_t> bytes) { inner_.update(bytes); }
  void update(std::string_view text) { inner_.update(text); }
  [[nodiscard]] Sha512Digest finish();

 private:
  const HmacSha512Key& key_;
  Sha512 inner_;
};

[[nodiscard]] Sha512Digest hmac_sha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

}  // namespace qim

/*
 * Turns an HMAC-SHA-512 key into the two SHA-512 chaining states after its ipad and opad blocks,
 * then reuses them for each message. HmacSha512 starts its inner hasher from the inner state with
 * one block already counted, and finish hashes the inner digest starting from the outer state.
 * HmacSha512 keeps only a reference to the key, so the key object must outlive it.
 */
#include "crypto/hmac.h"

#include <algorithm>

#include "crypto/wipe.h"

namespace qim {

HmacSha512Key::HmacSha512Key(std::span<const std::uint8_t> key) {
  std::uint8_t block[Sha512::block_size] = {};
  // A key of exactly 128 bytes is used as it is; a longer key becomes its 64-byte digest followed
  // by zeros.
  if (key.size() > Sha512::block_size) {
    Sha512Digest hashed = sha512(key);
    std::copy(hashed.begin(), hashed.end(), block);
    wipe(hashed);
  } else {
    std::copy(key.begin(), key.end(), block);
  }
  std::uint64_t words[16];
  for (int t = 0; t < 16; ++t) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | block[8 * t + i];
    words[t] = v;
  }
  std::uint64_t pad[16];
  for (int t = 0; t < 16; ++t) pad[t] = words[t] ^ 0x3636363636363636ull;
  inner_ = sha512_initial_state;
  sha512_compress(inner_, pad);
  for (int t = 0; t < 16; ++t) pad[t] = words[t] ^ 0x5c5c5c5c5c5c5c5cull;
  outer_ = sha512_initial_state;
  sha512_compress(outer_, pad);
  wipe(block, sizeof block);
  wipe(words, sizeof words);
  wipe(pad, sizeof pad);
}

HmacSha512Key::~HmacSha512Key() {
  wipe(inner_);
  wipe(outer_);
}

HmacSha512::HmacSha512(const HmacSha512Key& key) : key_(key), inner_(key.inner(), Sha512::block_size) {}

Sha512Digest HmacSha512::finish() {
  Sha512Digest inner_digest = inner_.finish();
  Sha512 outer(key_.outer(), Sha512::block_size);
  outer.update(inner_digest);
  wipe(inner_digest);
  return outer.finish();
}

Sha512Digest hmac_sha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  const HmacSha512Key prepared(key);
  HmacSha512 mac(prepared);
  mac.update(message);
  return mac.finish();
}

}  // namespace qim

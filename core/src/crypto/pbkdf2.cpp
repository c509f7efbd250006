#include "crypto/pbkdf2.h"

#include <algorithm>

#include "crypto/hmac.h"
#include "crypto/wipe.h"

namespace qim {
namespace {

// U(j) = HMAC(P, U(j-1)) for a 64-byte U(j-1) given as 8 words. The inner
// message is one block: U(j-1), the padding byte, zeros and the bit length of
// pad block plus U (1,536); the outer message is one block the same way.
void next_u(const HmacSha512Key& key, std::uint64_t (&block)[16], Sha512State& u) {
  Sha512State state = key.inner();
  std::copy(u.begin(), u.end(), block);
  sha512_compress(state, block);
  std::copy(state.begin(), state.end(), block);
  u = key.outer();
  sha512_compress(u, block);
  wipe(state);
}

}  // namespace

void pbkdf2_hmac_sha512(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                        std::uint32_t iterations, std::span<std::uint8_t> out) {
  const HmacSha512Key key(password);
  std::uint64_t block[16] = {};
  block[8] = 0x8000000000000000ull;
  block[15] = (Sha512::block_size + 64) * 8;

  Sha512State u, t;
  std::uint8_t bytes[64];
  for (std::uint32_t index = 1; !out.empty(); ++index) {
    // U(1) = HMAC(P, S || INT(index)).
    HmacSha512 first(key);
    first.update(salt);
    const std::uint8_t counter[4] = {static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
                                     static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    first.update(counter);
    Sha512Digest u1 = first.finish();
    for (int i = 0; i < 8; ++i) {
      std::uint64_t v = 0;
      for (int j = 0; j < 8; ++j) v = v << 8 | u1[8 * i + j];
      u[i] = t[i] = v;
    }
    wipe(u1);

    for (std::uint32_t round = 1; round < iterations; ++round) {
      next_u(key, block, u);
      for (int i = 0; i < 8; ++i) t[i] ^= u[i];
    }

    sha512_store(t, bytes);
    const std::size_t take = std::min<std::size_t>(out.size(), sizeof bytes);
    std::copy_n(bytes, take, out.data());
    out = out.subspan(take);
  }
  wipe(u);
  wipe(t);
  wipe(bytes, sizeof bytes);
  wipe(block, sizeof block);
}

}  // namespace qim

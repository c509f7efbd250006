/*
 * Runs SHA-512 in two layers. sha512_compress applies the 80 rounds to one 16-word block and adds
 * the result into a state, while the Sha512 hasher gathers bytes into 128-byte blocks, converts
 * them with load_be64 and compresses them. finish appends the padding and the length, then writes
 * the state out through sha512_store. HMAC and PBKDF2 call the compression and the store directly
 * on words they prepare themselves.
 */
#include "crypto/sha512.h"

#include <algorithm>
#include <bit>

#include "crypto/wipe.h"

namespace qim {
namespace {

// First 64 bits of the fractional parts of the cube roots of the first 80 primes.
constexpr std::uint64_t round_constants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

std::uint64_t load_be64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

// The word copy is wiped because the block may be secret, such as a long HMAC key being hashed.
void compress_bytes(Sha512State& state, const std::uint8_t* block) {
  std::uint64_t words[16];
  for (int t = 0; t < 16; ++t) words[t] = load_be64(block + 8 * t);
  sha512_compress(state, words);
  wipe(words, sizeof words);
}

constexpr std::uint64_t big_sigma0(std::uint64_t x) { return std::rotr(x, 28) ^ std::rotr(x, 34) ^ std::rotr(x, 39); }
constexpr std::uint64_t big_sigma1(std::uint64_t x) { return std::rotr(x, 14) ^ std::rotr(x, 18) ^ std::rotr(x, 41); }
constexpr std::uint64_t small_sigma0(std::uint64_t x) { return std::rotr(x, 1) ^ std::rotr(x, 8) ^ (x >> 7); }
constexpr std::uint64_t small_sigma1(std::uint64_t x) { return std::rotr(x, 19) ^ std::rotr(x, 61) ^ (x >> 6); }
// choose takes each bit from y where x has a 1 and from z where x has a 0; majority gives each bit
// the value held by at least two of its three inputs.
constexpr std::uint64_t choose(std::uint64_t x, std::uint64_t y, std::uint64_t z) { return z ^ (x & (y ^ z)); }
constexpr std::uint64_t majority(std::uint64_t x, std::uint64_t y, std::uint64_t z) { return (x & y) | (z & (x | y)); }

}  // namespace

// First 64 bits of the fractional parts of the square roots of the first 8 primes.
const Sha512State sha512_initial_state = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

// The rounds are written out sixteen at a time with the working variables
// renamed instead of moved; the message schedule is a rolling window of 16
// words, each next word computed just before the round that uses it.
void sha512_compress(Sha512State& state, const std::uint64_t (&block)[16]) {
  // The schedule overwrites w in place, so the rounds work on a copy and the caller's block is
  // left as it was.
  std::uint64_t w[16];
  std::copy(std::begin(block), std::end(block), w);
  std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
  // k moves forward 16 per pass, so every round within a pass indexes both k and w with the same i
  // from 0 to 15.
  const std::uint64_t* k = round_constants;

// Only d and h change: d becomes the new e and h becomes the new a. The next round receives the
// names shifted one place, so nothing is copied between rounds.
#define QIM_SHA512_ROUND(a, b, c, d, e, f, g, h, i)                                  \
  {                                                                                  \
    const std::uint64_t t1 = h + big_sigma1(e) + choose(e, f, g) + k[i] + w[i];      \
    d += t1;                                                                         \
    h = t1 + big_sigma0(a) + majority(a, b, c);                                      \
  }
// W[t] for t >= 16, in place of W[t - 16].
#define QIM_SHA512_NEXT(i) \
  w[i] += small_sigma1(w[((i) + 14) & 15]) + w[((i) + 9) & 15] + small_sigma0(w[((i) + 1) & 15]);
// Each call rotates the roles one place. After eight calls they are back in order, so sixteen
// calls leave a to h in their starting roles for the next pass.
#define QIM_SHA512_SIXTEEN(STEP)                            \
  STEP(a, b, c, d, e, f, g, h, 0) STEP(h, a, b, c, d, e, f, g, 1)   \
  STEP(g, h, a, b, c, d, e, f, 2) STEP(f, g, h, a, b, c, d, e, 3)   \
  STEP(e, f, g, h, a, b, c, d, 4) STEP(d, e, f, g, h, a, b, c, 5)   \
  STEP(c, d, e, f, g, h, a, b, 6) STEP(b, c, d, e, f, g, h, a, 7)   \
  STEP(a, b, c, d, e, f, g, h, 8) STEP(h, a, b, c, d, e, f, g, 9)   \
  STEP(g, h, a, b, c, d, e, f, 10) STEP(f, g, h, a, b, c, d, e, 11) \
  STEP(e, f, g, h, a, b, c, d, 12) STEP(d, e, f, g, h, a, b, c, 13) \
  STEP(c, d, e, f, g, h, a, b, 14) STEP(b, c, d, e, f, g, h, a, 15)
// For round t = 16 pass + i, w[i] still holds W[t-16], index (i+14)&15 holds W[t-2], (i+9)&15
// holds W[t-7] and (i+1)&15 holds W[t-15]. Example: i = 0 reads indices 14, 9 and 1.
#define QIM_SHA512_SCHEDULED_ROUND(a, b, c, d, e, f, g, h, i) \
  QIM_SHA512_NEXT(i) QIM_SHA512_ROUND(a, b, c, d, e, f, g, h, i)

  QIM_SHA512_SIXTEEN(QIM_SHA512_ROUND)
  for (int pass = 1; pass < 5; ++pass) {
    k += 16;
    QIM_SHA512_SIXTEEN(QIM_SHA512_SCHEDULED_ROUND)
  }
#undef QIM_SHA512_SCHEDULED_ROUND
#undef QIM_SHA512_SIXTEEN
#undef QIM_SHA512_NEXT
#undef QIM_SHA512_ROUND

  state[0] += a, state[1] += b, state[2] += c, state[3] += d;
  state[4] += e, state[5] += f, state[6] += g, state[7] += h;
}

void sha512_store(const Sha512State& state, std::uint8_t* out) {
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) out[8 * i + j] = static_cast<std::uint8_t>(state[i] >> (56 - 8 * j));
}

Sha512::Sha512() : state_(sha512_initial_state) {}

// length_ starts at bytes_done so the final bit length counts the blocks already folded into
// state. The buffer starts empty, which is why bytes_done must be whole blocks.
Sha512::Sha512(const Sha512State& state, std::uint64_t bytes_done) : state_(state), length_(bytes_done) {}

Sha512::~Sha512() {
  wipe(state_);
  wipe(buffer_);
}

// Fills a partial buffer first, then compresses whole blocks straight from the input, then keeps
// the tail. Example: with 100 bytes buffered and 300 fed, 28 complete the buffer, 256 go through
// as two direct blocks and 16 are kept.
void Sha512::update(std::span<const std::uint8_t> bytes) {
  length_ += bytes.size();
  std::size_t at = 0;
  if (buffered_ > 0) {
    const std::size_t take = std::min(block_size - buffered_, bytes.size());
    std::copy_n(bytes.data(), take, buffer_.data() + buffered_);
    buffered_ += take, at = take;
    if (buffered_ < block_size) return;
    compress_bytes(state_, buffer_.data());
    buffered_ = 0;
  }
  for (; bytes.size() - at >= block_size; at += block_size) compress_bytes(state_, bytes.data() + at);
  std::copy(bytes.begin() + at, bytes.end(), buffer_.begin());
  buffered_ = bytes.size() - at;
}

void Sha512::update(std::string_view text) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Sha512Digest Sha512::finish() {
  // Padding: 0x80, zeros up to 112 bytes modulo 128, the 128-bit bit length
  // big-endian (its high half is 0 for every message this hasher takes).
  const std::uint64_t bits = length_ * 8;
  // update never leaves 128 bytes buffered, so the 0x80 byte always fits.
  buffer_[buffered_++] = 0x80;
  // More than 112 bytes in use leaves no room for the 16-byte length. In that case this block is
  // zero-filled and compressed, and the length goes in a fresh block; exactly 112 bytes still
  // fits.
  if (buffered_ > block_size - 16) {
    std::fill(buffer_.begin() + buffered_, buffer_.end(), 0);
    compress_bytes(state_, buffer_.data());
    buffered_ = 0;
  }
  // The zeros run up to byte 120 and so also form the high half of the length; the low 8 bytes
  // take the bit count big-endian.
  std::fill(buffer_.begin() + buffered_, buffer_.end() - 8, 0);
  for (int i = 0; i < 8; ++i) buffer_[block_size - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  compress_bytes(state_, buffer_.data());
  buffered_ = 0;

  Sha512Digest digest;
  sha512_store(state_, digest.data());
  return digest;
}

Sha512Digest sha512(std::span<const std::uint8_t> bytes) {
  Sha512 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

Sha512Digest sha512(std::string_view text) {
  Sha512 hasher;
  hasher.update(text);
  return hasher.finish();
}

}  // namespace qim

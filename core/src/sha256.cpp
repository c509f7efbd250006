/*
 * Computes SHA-256 incrementally. update tops up a 64-byte buffer and compresses each full block,
 * taking whole blocks straight from the caller's bytes once the buffer is empty. finish pads the
 * tail, compresses the last one or two blocks and writes the eight state words out big-endian.
 * length_ counts every byte fed and supplies the length field of the padding.
 */
#include "sha256.h"

#include <algorithm>
#include <bit>

namespace qim {
namespace {

// First 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<std::uint32_t, 64> round_constants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// First 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::array<std::uint32_t, 8> initial_state = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

std::uint32_t load_be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

Sha256::Sha256() : state_(initial_state) {}

void Sha256::compress(const std::uint8_t* block) {
  std::uint32_t w[64];
  // The first 16 schedule words are the block read big-endian. Each later word mixes w[t−16],
  // w[t−7] and shifted and rotated forms of w[t−15] and w[t−2].
  for (int t = 0; t < 16; ++t) w[t] = load_be32(block + 4 * t);
  for (int t = 16; t < 64; ++t) {
    const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int t = 0; t < 64; ++t) {
    const std::uint32_t big_s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + big_s1 + choose + round_constants[t] + w[t];
    const std::uint32_t big_s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = big_s0 + majority;
    // The eight working words move down one place per round, and only a and e take newly computed
    // values.
    h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
  }
  // The block's result is added to the running state rather than replacing it.
  state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d;
  state_[4] += e, state_[5] += f, state_[6] += g, state_[7] += h;
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
  length_ += bytes.size();
  std::size_t at = 0;
  if (buffered_ > 0) {
    // A partial block is topped up first, and if the new bytes do not fill it they just stay
    // buffered. Example: with 10 bytes buffered and 100 fed, 54 complete the block, which is
    // compressed, and the other 46 are stored.
    const std::size_t take = std::min(block_size - buffered_, bytes.size());
    std::copy_n(bytes.data(), take, buffer_.data() + buffered_);
    buffered_ += take, at = take;
    if (buffered_ < block_size) return;
    compress(buffer_.data());
    buffered_ = 0;
  }
  // Full blocks are hashed in place without copying.
  for (; bytes.size() - at >= block_size; at += block_size) compress(bytes.data() + at);
  std::copy(bytes.begin() + at, bytes.end(), buffer_.begin());
  buffered_ = bytes.size() - at;
}

void Sha256::update(std::string_view text) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Sha256Digest Sha256::finish() {
  // Padding: 0x80, zeros up to 56 bytes modulo 64, the bit length big-endian.
  const std::uint64_t bits = length_ * 8;
  // buffered_ is below 64 after every update, so the 0x80 byte always has room.
  buffer_[buffered_++] = 0x80;
  // With more than 56 bytes used there is no room for the 8-byte length, so this block is closed
  // with zeros and a second one follows. Example: a 55-byte tail reaches 56 and fits, while a
  // 56-byte tail reaches 57 and needs two blocks.
  if (buffered_ > block_size - 8) {
    std::fill(buffer_.begin() + buffered_, buffer_.end(), 0);
    compress(buffer_.data());
    buffered_ = 0;
  }
  std::fill(buffer_.begin() + buffered_, buffer_.end() - 8, 0);
  for (int i = 0; i < 8; ++i) buffer_[block_size - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  compress(buffer_.data());
  buffered_ = 0;

  Sha256Digest digest;
  // Each state word is written high byte first.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
  return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

Sha256Digest sha256(std::string_view text) {
  Sha256 hasher;
  hasher.update(text);
  return hasher.finish();
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The high nibble comes first, so byte 0x0f becomes "0f".
  for (std::uint8_t b : bytes) out.push_back(digits[b >> 4]), out.push_back(digits[b & 15]);
  return out;
}

}  // namespace qim

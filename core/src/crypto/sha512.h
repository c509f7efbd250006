#pragma once
// SHA-512 (FIPS 180-4): a streaming hasher, a one-shot digest, and the block
// function on its own for HMAC and PBKDF2, which run it on prepared words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qim {

using Sha512Digest = std::array<std::uint8_t, 64>;
using Sha512State = std::array<std::uint64_t, 8>;

// ---- Hashing a message ----

// Feed any number of byte runs with `update`, then `finish` once; the hasher
// is spent afterwards. Messages up to 2^61 - 1 bytes; nothing is checked
// beyond that. The hasher wipes its buffer and state when it is destroyed.
class Sha512 {
 public:
  static constexpr std::size_t block_size = 128;

  Sha512();
  // Continues from `state` after `bytes_done` bytes (a multiple of the block
  // size) were hashed: how HMAC starts from its precomputed pad states.
  Sha512(const Sha512State& state, std::uint64_t bytes_done);
  Sha512(const Sha512&) = delete;
  Sha512& operator=(const Sha512&) = delete;
  ~Sha512();

  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view text);
  [[nodiscard]] Sha512Digest finish();

 private:
  Sha512State state_;
  std::array<std::uint8_t, block_size> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes fed so far
};

[[nodiscard]] Sha512Digest sha512(std::span<const std::uint8_t> bytes);
[[nodiscard]] Sha512Digest sha512(std::string_view text);

// ---- The block function ----

// The initial hash value H(0).
extern const Sha512State sha512_initial_state;

// Runs the compression function over one block given as 16 big-endian words
// (word 0 from bytes 0-7) and adds the result into `state`.
void sha512_compress(Sha512State& state, const std::uint64_t (&block)[16]);

// The 64-byte big-endian form of a state, and back.
void sha512_store(const Sha512State& state, std::uint8_t* out);

}  // namespace qim

#pragma once
// The two random sources and the draws every generator makes over them.
// A generator takes its source as a parameter; the methods below fix exactly
// which draws an answer consumes, so a seeded source repeats an answer.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qim {

// ---- Sources ----

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::uint32_t next_u32() = 0;
  virtual std::uint64_t next_u64() = 0;
};

// Fresh bytes from the platform's secure source for every draw: 4 bytes for a
// 32-bit draw, 8 for a 64-bit draw, read little-endian. Nothing is buffered.
class SystemRandom final : public RandomSource {
 public:
  std::uint32_t next_u32() override;
  std::uint64_t next_u64() override;
};

// ChaCha with 12 rounds, keyed from a 64-bit seed by the PCG32 expansion,
// block counter from 0 and stream 0, handing out a 64-word buffer of four
// blocks at a time. Made afresh wherever equal inputs must give equal answers.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 1);
  std::uint32_t next_u32() override;
  std::uint64_t next_u64() override;

 private:
  void refill();
  std::array<std::uint32_t, 8> key_{};
  std::uint64_t counter_ = 0;
  std::array<std::uint32_t, 64> buffer_{};
  std::size_t index_ = 64;
};

// The ChaCha block function: `rounds` rounds (an even number) over the 16
// input words; the output is the state after the rounds plus the input.
void chacha_block(const std::uint32_t (&input)[16], std::uint32_t (&output)[16], int rounds);

// ---- Draws ----

// Uniform in [low, high); low < high. Widening multiply with the rejection
// zone (range << leading zeros) - 1.
std::uint32_t uniform(RandomSource& rng, std::uint32_t low, std::uint32_t high);

// Uniform in [low, high]; low <= high. The whole 32-bit range is the draw itself.
std::uint32_t uniform_inclusive(RandomSource& rng, std::uint32_t low, std::uint32_t high);
std::int32_t uniform_inclusive(RandomSource& rng, std::int32_t low, std::int32_t high);

// Uniform in [low, high) over an 8- or 16-bit integer range: the same
// multiply, with the zone 2^32 - 1 - ((2^32 - range) mod range).
std::uint32_t uniform_small(RandomSource& rng, std::uint32_t low, std::uint32_t high);

// True with probability p: a 64-bit draw below floor(p * 2^64). p >= 1 is
// true without a draw.
bool chance(RandomSource& rng, double p);

// An element at a uniform index, or nullptr for an empty list.
template <class T>
const T* random_element(RandomSource& rng, std::span<const T> list) {
  if (list.empty()) return nullptr;
  return &list[uniform(rng, 0, static_cast<std::uint32_t>(list.size()))];
}

// k distinct indices out of [0, n) by Floyd's method, in the sample's order.
// Precondition: k <= n.
std::vector<std::uint32_t> index_sample(RandomSource& rng, std::uint32_t n, std::uint32_t k);

}  // namespace qim

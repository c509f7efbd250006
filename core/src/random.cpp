/*
 * Two random sources and the draws built on them. SystemRandom reads new platform bytes on every
 * call. SeededRandom turns a 64-bit seed into eight key words and serves 32-bit words from a
 * 64-word buffer, which refill fills with four 12-round ChaCha blocks. The draw helpers work over
 * any RandomSource, and apart from rejection retries each uses a fixed pattern of next_u32 or
 * next_u64 calls, so a seeded source repeats its answers.
 */
#include "random.h"

#include <algorithm>
#include <bit>

#include "platform.h"

namespace qim {

// ---- Sources ----

std::uint32_t SystemRandom::next_u32() {
  std::uint8_t b[4];
  platform::random_fill(b, sizeof b);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

std::uint64_t SystemRandom::next_u64() {
  std::uint8_t b[8];
  platform::random_fill(b, sizeof b);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return v;
}

namespace {

constexpr std::uint32_t rotl(std::uint32_t v, int n) { return std::rotl(v, n); }

void quarter_round(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d) {
  a += b, d ^= a, d = rotl(d, 16);
  c += d, b ^= c, b = rotl(b, 12);
  a += b, d ^= a, d = rotl(d, 8);
  c += d, b ^= c, b = rotl(b, 7);
}

}  // namespace

void chacha_block(const std::uint32_t (&input)[16], std::uint32_t (&output)[16], int rounds) {
  std::uint32_t x[16];
  std::copy(std::begin(input), std::end(input), x);
  // Each pass runs one column round and then one diagonal round, so 12 rounds take six passes.
  for (int i = 0; i < rounds; i += 2) {
    quarter_round(x[0], x[4], x[8], x[12]);
    quarter_round(x[1], x[5], x[9], x[13]);
    quarter_round(x[2], x[6], x[10], x[14]);
    quarter_round(x[3], x[7], x[11], x[15]);
    quarter_round(x[0], x[5], x[10], x[15]);
    quarter_round(x[1], x[6], x[11], x[12]);
    quarter_round(x[2], x[7], x[8], x[13]);
    quarter_round(x[3], x[4], x[9], x[14]);
  }
  for (int i = 0; i < 16; ++i) output[i] = x[i] + input[i];
}

SeededRandom::SeededRandom(std::uint64_t seed) {
  std::uint64_t s = seed;
  // Each of the eight key words takes one step of a 64-bit linear congruential state, then an
  // xorshift and a rotation by the state's top five bits, so equal seeds give equal keys.
  for (auto& word : key_) {
    s = s * 6364136223846793005ull + 11634580027462260723ull;
    const auto x = static_cast<std::uint32_t>(((s >> 18) ^ s) >> 27);
    word = std::rotr(x, static_cast<int>(s >> 59));
  }
}

void SeededRandom::refill() {
  // Words 0 to 3 are fixed constants, 4 to 11 the key, 12 and 13 the block counter (low word, then
  // high), and 14 and 15 zero for stream 0.
  std::uint32_t input[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  std::copy(key_.begin(), key_.end(), input + 4);
  for (int block = 0; block < 4; ++block) {
    input[12] = static_cast<std::uint32_t>(counter_);
    input[13] = static_cast<std::uint32_t>(counter_ >> 32);
    input[14] = input[15] = 0;
    std::uint32_t out[16];
    chacha_block(input, out, 12);
    std::copy(std::begin(out), std::end(out), buffer_.begin() + block * 16);
    ++counter_;
  }
  index_ = 0;
}

std::uint32_t SeededRandom::next_u32() {
  // index_ starts at 64, so the first draw after construction fills the buffer.
  if (index_ >= buffer_.size()) refill();
  return buffer_[index_++];
}

std::uint64_t SeededRandom::next_u64() {
  // The low word comes first, with three cases. With two words left, both are used. With only the
  // last word left, it is the low half and the refilled buffer's word 0 is the high half. With
  // none left, words 0 and 1 of a fresh buffer are used.
  if (index_ + 1 < buffer_.size()) {
    const std::uint64_t low = buffer_[index_], high = buffer_[index_ + 1];
    index_ += 2;
    return high << 32 | low;
  }
  if (index_ + 1 == buffer_.size()) {
    const std::uint64_t low = buffer_[index_];
    refill();
    const std::uint64_t high = buffer_[0];
    index_ = 1;
    return high << 32 | low;
  }
  refill();
  index_ = 2;
  return std::uint64_t{buffer_[1]} << 32 | buffer_[0];
}

// ---- Draws ----

namespace {

std::uint32_t sample_with_zone(RandomSource& rng, std::uint32_t range, std::uint32_t zone) {
  for (;;) {
    // The high 32 bits of draw × range are the result, and the low 32 bits decide rejection: a low
    // part above zone retries with a new draw.
    const std::uint64_t m = std::uint64_t{rng.next_u32()} * range;
    if (static_cast<std::uint32_t>(m) <= zone) return static_cast<std::uint32_t>(m >> 32);
  }
}

// Example: range 3 has 30 leading zeros, 3 << 30 = 0xC0000000, so the zone is 0xBFFFFFFF.
std::uint32_t shifted_zone(std::uint32_t range) { return (range << std::countl_zero(range)) - 1; }

}  // namespace

std::uint32_t uniform(RandomSource& rng, std::uint32_t low, std::uint32_t high) {
  if (low >= high) platform::fail("empty uniform range");
  const std::uint32_t range = high - low;
  return low + sample_with_zone(rng, range, shifted_zone(range));
}

std::uint32_t uniform_inclusive(RandomSource& rng, std::uint32_t low, std::uint32_t high) {
  if (low > high) platform::fail("empty uniform range");
  const std::uint32_t range = high - low + 1;
  // range wraps to 0 only for low 0 and high 0xFFFFFFFF, where the raw draw is already uniform.
  if (range == 0) return rng.next_u32();
  return low + sample_with_zone(rng, range, shifted_zone(range));
}

std::int32_t uniform_inclusive(RandomSource& rng, std::int32_t low, std::int32_t high) {
  if (low > high) platform::fail("empty uniform range");
  const std::uint32_t range = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1;
  if (range == 0) return static_cast<std::int32_t>(rng.next_u32());
  const std::uint32_t offset = sample_with_zone(rng, range, shifted_zone(range));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + offset);
}

std::uint32_t uniform_small(RandomSource& rng, std::uint32_t low, std::uint32_t high) {
  if (low >= high || high - low > 0x10000) platform::fail("bad small uniform range");
  const std::uint32_t range = high - low;
  // Example: range 3 gives (2^32 − 3) mod 3 = 1 and zone 0xFFFFFFFE, so only one low value is
  // rejected.
  const std::uint32_t zone = 0xFFFFFFFFu - static_cast<std::uint32_t>((0x100000000ull - range) % range);
  return low + sample_with_zone(rng, range, zone);
}

bool chance(RandomSource& rng, double p) {
  if (p >= 1.0) return true;
  const double scaled = p * 18446744073709551616.0;
  // Example: p 0.5 gives threshold 2^63. A p of 0 or below gives threshold 0, so the draw is still
  // made but is never below it.
  const std::uint64_t threshold = scaled <= 0 ? 0 : static_cast<std::uint64_t>(scaled);
  return rng.next_u64() < threshold;
}

std::vector<std::uint32_t> index_sample(RandomSource& rng, std::uint32_t n, std::uint32_t k) {
  if (k > n) platform::fail("index sample larger than its range");
  std::vector<std::uint32_t> sample;
  sample.reserve(k);
  for (std::uint32_t j = n - k; j < n; ++j) {
    const std::uint32_t t = uniform_inclusive(rng, 0u, j);
    const auto at = std::find(sample.begin(), sample.end(), t);
    if (at != sample.end()) {
      // A repeated t puts j just before t, which sets the sample's order. Example with n 5 and k
      // 2: j 3 draws 1, giving [1]; j 4 draws 1 again, giving [4, 1].
      sample.insert(at, j);
    } else {
      sample.push_back(t);
    }
  }
  return sample;
}

}  // namespace qim

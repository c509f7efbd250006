#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "random.h"
#include "test_support.h"

namespace qim {
namespace {

using testing::ScriptedRandom;

// ---- ChaCha block function ----

// The 20-round block test of RFC 8439 (section 2.3.2): the block code is the
// one the 12-round generator runs. Counter 1 and the nonce 00 00 00 09 00 00
// 00 4a 00 00 00 00 fill words 12 to 15.
TEST(ChaChaBlock, MatchesRfc8439BlockVector) {
  std::uint32_t input[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  for (int i = 0; i < 8; ++i) {
    const auto b = static_cast<std::uint32_t>(4 * i);
    input[4 + i] = b | (b + 1) << 8 | (b + 2) << 16 | (b + 3) << 24;
  }
  input[12] = 1, input[13] = 0x09000000, input[14] = 0x4a000000, input[15] = 0;
  std::uint32_t out[16];
  chacha_block(input, out, 20);
  const std::uint32_t expected[16] = {0xe4e7f110, 0x15593bd1, 0x1fdd0f50, 0xc47120a3, 0xc7f4d1c7, 0x0368c033,
                                      0x9aaa2204, 0x4e6cd4c3, 0x466482d2, 0x09aa9f07, 0x05d7c214, 0xa2028bd9,
                                      0xd19c12b5, 0xb94e16de, 0xe883d0cb, 0x4e3c50a2};
  EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));
}

// RFC 8439 appendix A.1, test vector 1: all-zero key, nonce and counter.
TEST(ChaChaBlock, MatchesRfc8439ZeroKeyKeystream) {
  std::uint32_t input[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  std::uint32_t out[16];
  chacha_block(input, out, 20);
  const std::uint8_t expected[16] = {0x76, 0xb8, 0xe0, 0xad, 0xa0, 0xf1, 0x3d, 0x90,
                                     0x40, 0x5d, 0x6a, 0xe5, 0x53, 0x86, 0xbd, 0x28};
  for (int i = 0; i < 16; ++i) EXPECT_EQ((out[i / 4] >> (8 * (i % 4))) & 0xFF, expected[i]) << i;
}

// ---- Seeded generator ----

std::array<std::uint32_t, 8> pcg32_key(std::uint64_t seed) {
  std::array<std::uint32_t, 8> key{};
  std::uint64_t s = seed;
  for (auto& k : key) {
    s = s * 6364136223846793005ull + 0xA17654E46FBE17F3ull;
    const auto x = static_cast<std::uint32_t>(((s >> 18) ^ s) >> 27);
    const unsigned rot = static_cast<unsigned>(s >> 59);
    k = (x >> rot) | (x << ((32 - rot) & 31));
  }
  return key;
}

// The words a fresh generator must hand out: 12-round blocks under the PCG32
// key, counters 0, 1, 2, ..., stream 0.
std::vector<std::uint32_t> expected_stream(std::size_t words) {
  const auto key = pcg32_key(1);
  std::vector<std::uint32_t> stream;
  for (std::uint64_t counter = 0; stream.size() < words; ++counter) {
    std::uint32_t input[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    std::copy(key.begin(), key.end(), input + 4);
    input[12] = static_cast<std::uint32_t>(counter), input[13] = static_cast<std::uint32_t>(counter >> 32);
    std::uint32_t out[16];
    chacha_block(input, out, 12);
    stream.insert(stream.end(), std::begin(out), std::end(out));
  }
  return stream;
}

TEST(SeededRandom, HandsOutTheChaCha12StreamUnderThePcg32Key) {
  const auto stream = expected_stream(200);
  SeededRandom rng;
  for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(rng.next_u32(), stream[i]) << i;
  SeededRandom again;
  EXPECT_EQ(again.next_u32(), stream[0]);
}

TEST(SeededRandom, SixtyFourBitDrawsPairWordsLowFirst) {
  const auto stream = expected_stream(200);
  SeededRandom rng;
  for (std::size_t i = 0; i < 32; ++i)
    ASSERT_EQ(rng.next_u64(), std::uint64_t{stream[2 * i + 1]} << 32 | stream[2 * i]) << i;
  // The buffer is now exactly used up: the next pair starts the new buffer.
  EXPECT_EQ(rng.next_u64(), std::uint64_t{stream[65]} << 32 | stream[64]);
}

TEST(SeededRandom, SixtyFourBitDrawStraddlingARefill) {
  const auto stream = expected_stream(200);
  SeededRandom rng;
  for (int i = 0; i < 63; ++i) rng.next_u32();
  // Word 63 is the low half; word 0 of the next buffer (stream word 64) the high half.
  EXPECT_EQ(rng.next_u64(), std::uint64_t{stream[64]} << 32 | stream[63]);
  EXPECT_EQ(rng.next_u32(), stream[65]);
}

// ---- Draws ----

TEST(Uniform, RejectsDrawsInTheZoneAndTakesTheHighHalf) {
  // Range 10: zone = (10 << 28) - 1 = 0x9FFFFFFF. The draw 0xFFFFFFFF gives a
  // low half of 0xFFFFFFF6 (rejected); 0x80000000 gives 5.
  ScriptedRandom rng{0xFFFFFFFF, 0x80000000};
  EXPECT_EQ(uniform(rng, 0, 10), 5u);
  EXPECT_EQ(rng.used(), 2u);
  ScriptedRandom offset{0};
  EXPECT_EQ(uniform(offset, 7, 9), 7u);
}

TEST(Uniform, SmallRangeZoneDiffers) {
  // Range 10, small-integer zone 0xFFFFFFF9: the low half 0xFFFFFFF6 of the
  // draw 0xFFFFFFFF is accepted here, and the answer is its high half 9.
  ScriptedRandom rng{0xFFFFFFFF};
  EXPECT_EQ(uniform_small(rng, 0, 10), 9u);
}

TEST(Uniform, InclusiveRanges) {
  ScriptedRandom whole{0xDEADBEEF};
  EXPECT_EQ(uniform_inclusive(whole, 0u, 0xFFFFFFFFu), 0xDEADBEEFu);
  ScriptedRandom single{0x12345678};
  EXPECT_EQ(uniform_inclusive(single, 4u, 4u), 4u);
  ScriptedRandom negative{0xF0000000};  // range 7: high half 6
  EXPECT_EQ(uniform_inclusive(negative, -3, 3), 3);
  ScriptedRandom signed_whole{0xFFFFFFFF};
  EXPECT_EQ(uniform_inclusive(signed_whole, INT32_MIN, INT32_MAX), -1);
}

TEST(Uniform, StaysInRangeOverManyDraws) {
  SeededRandom rng;
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const auto v = uniform(rng, 3, 10);
    ASSERT_GE(v, 3u);
    ASSERT_LT(v, 10u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
}

TEST(Chance, ThresholdIsFloorOfPTimesTwoToThe64) {
  const std::tuple<double, std::uint64_t> cases[] = {
      {0.3, 0x4CCCCCCCCCCCCC00ull}, {0.12, 0x1EB851EB851EB800ull}, {0.4, 0x6666666666666800ull},
      {0.5, 0x8000000000000000ull}};
  for (const auto& [p, threshold] : cases) {
    ScriptedRandom below{threshold - 1}, at{threshold};
    EXPECT_TRUE(chance(below, p)) << p;
    EXPECT_FALSE(chance(at, p)) << p;
  }
  ScriptedRandom none{};
  EXPECT_TRUE(chance(none, 1.0));
  EXPECT_EQ(none.used(), 0u);
  ScriptedRandom zero{0};
  EXPECT_FALSE(chance(zero, 0.0));
}

TEST(RandomElement, EmptyListHasNone) {
  ScriptedRandom rng{};
  EXPECT_EQ(random_element(rng, std::span<const int>{}), nullptr);
  const int list[] = {10, 20, 30};
  ScriptedRandom pick_last{0xC0000000};  // 0xC0000000 * 3 = 0x2'4000'0000
  EXPECT_EQ(*random_element(pick_last, std::span<const int>(list)), 30);
}

TEST(IndexSample, FloydInsertsRepeatsInFrontOfTheirMatch) {
  // n = 5, k = 3: j runs 2, 3, 4. Draws: t = 2 in [0,2] (append 2);
  // t = 2 in [0,3] (taken: insert 3 before 2); t = 0 in [0,4] (append 0).
  // 0xAAAAAAAB * 3 >> 32 = 2; 0x90000000 * 4 >> 32 = 2; 0 gives 0.
  ScriptedRandom rng{0xAAAAAAAB, 0x90000000, 0};
  EXPECT_EQ(index_sample(rng, 5, 3), (std::vector<std::uint32_t>{3, 2, 0}));
}

TEST(IndexSample, WholeRangeGivesEveryIndexOnce) {
  SeededRandom rng;
  for (std::uint32_t n = 0; n <= 6; ++n) {
    auto sample = index_sample(rng, n, n);
    std::sort(sample.begin(), sample.end());
    std::vector<std::uint32_t> all(n);
    for (std::uint32_t i = 0; i < n; ++i) all[i] = i;
    EXPECT_EQ(sample, all);
  }
}

TEST(SystemRandom, DrawsDiffer) {
  SystemRandom rng;
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 16; ++i) seen.insert(rng.next_u64());
  EXPECT_GT(seen.size(), 14u);
}

}  // namespace
}  // namespace qim

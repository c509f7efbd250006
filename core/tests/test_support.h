#pragma once
// Random sources for tests: a scripted one that hands out given draws (and
// fails the test when it runs dry), and a seeded one for properties that must
// hold whatever is drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "random.h"

namespace qim::testing {

class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom(std::initializer_list<std::uint64_t> draws) : draws_(draws) {}
  std::uint32_t next_u32() override { return static_cast<std::uint32_t>(take()); }
  std::uint64_t next_u64() override { return take(); }
  std::size_t left() const { return draws_.size(); }
  std::size_t used() const { return used_; }

 private:
  std::uint64_t take() {
    ++used_;
    if (draws_.empty()) {
      ADD_FAILURE() << "scripted random source ran dry after " << used_ - 1 << " draws";
      return 0;
    }
    const std::uint64_t v = draws_.front();
    draws_.pop_front();
    return v;
  }
  std::deque<std::uint64_t> draws_;
  std::size_t used_ = 0;
};

// Counts the draws of a wrapped source.
class CountingRandom final : public RandomSource {
 public:
  explicit CountingRandom(RandomSource& inner) : inner_(inner) {}
  std::uint32_t next_u32() override { return ++u32_, inner_.next_u32(); }
  std::uint64_t next_u64() override { return ++u64_, inner_.next_u64(); }
  std::size_t u32_draws() const { return u32_; }
  std::size_t u64_draws() const { return u64_; }

 private:
  RandomSource& inner_;
  std::size_t u32_ = 0, u64_ = 0;
};

}  // namespace qim::testing

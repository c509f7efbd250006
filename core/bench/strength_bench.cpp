// check_password natively: the page calls it 120 ms after each key, so every
// input must be quick, the long random ones included (the target is 5 ms per
// call in the WebAssembly module; see core/bench/wasm_strength_bench.mjs).

#include <benchmark/benchmark.h>

#include <string>

#include "strength/check.h"

namespace {

// A 32-bit xorshift with shifts 13, 17 and 5 picks each character, so a given seed always gives
// the same text. The pool must not be empty, since each index is the state modulo its size. A seed
// of zero would stay zero and repeat pool[0]; every seed below is nonzero.
std::string random_text(std::string_view pool, std::size_t length, std::uint32_t seed) {
  std::string out;
  for (std::size_t k = 0; k < length; ++k) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    out.push_back(pool[seed % pool.size()]);
  }
  return out;
}

// The 94 printable ASCII characters from '!' to '~', with space left out.
const std::string printable = [] {
  std::string s;
  for (char c = 0x21; c < 0x7F; ++c) s.push_back(c);
  return s;
}();

// Every case passes the same JSON list of two words as the second argument, so timings differ only
// by the password.
void check(benchmark::State& state, const std::string& password) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::check_password(password, R"(["olek","kovalenko"])"));
}

void BM_StrengthCommonPassword(benchmark::State& state) { check(state, "P@ssw0rd1990!"); }
void BM_StrengthPassphrase(benchmark::State& state) { check(state, "correct-horse-battery-staple-olek"); }
void BM_StrengthRandom100Printable(benchmark::State& state) { check(state, random_text(printable, 100, 1)); }
void BM_StrengthRandom100Alnum(benchmark::State& state) {
  check(state, random_text("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 100, 2));
}
void BM_StrengthRandom100Substitutes(benchmark::State& state) {
  check(state, random_text("4@8({[<369!1|70$5+%2aeilost", 100, 3));
}
// One letter repeated 100 times, the extreme case for repetition.
void BM_StrengthRepeats100(benchmark::State& state) { check(state, std::string(100, 'a')); }
// Random text over two letters, giving long stretches of alternation.
void BM_StrengthAlternating100(benchmark::State& state) { check(state, random_text("ab", 100, 4)); }
void BM_StrengthDigits100(benchmark::State& state) { check(state, random_text("0123456789", 100, 5)); }
// Ten times the length of the other random cases, to show how the cost grows with input length.
void BM_StrengthRandom1000(benchmark::State& state) { check(state, random_text(printable, 1000, 6)); }

BENCHMARK(BM_StrengthCommonPassword);
BENCHMARK(BM_StrengthPassphrase);
BENCHMARK(BM_StrengthRandom100Printable);
BENCHMARK(BM_StrengthRandom100Alnum);
BENCHMARK(BM_StrengthRandom100Substitutes);
BENCHMARK(BM_StrengthRepeats100);
BENCHMARK(BM_StrengthAlternating100);
BENCHMARK(BM_StrengthDigits100);
BENCHMARK(BM_StrengthRandom1000);

}  // namespace

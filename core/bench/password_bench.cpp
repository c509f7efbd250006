/*
 * Times password generation for 100 random passwords of length 256 and for 100 passwords from a
 * record that sets only the count. Each record is measured twice: once through gen_passwords,
 * which parses the JSON and uses the system random source, and once through make_passwords with
 * options parsed before the loop and a SeededRandom. The gap between the two shows the share taken
 * by parsing and the system source.
 */
#include <benchmark/benchmark.h>

#include "api.h"
#include "password.h"

namespace {

// Both option strings feed both pairs, so the exported and seeded timings compare the same work.
constexpr const char* random_256 = R"({"mode":"random","count":100,"length":256})";
// Only count is set; mode and length come from the option reader's defaults.
constexpr const char* readable_100 = R"({"count":100})";

// Through the exported function: every draw is a getrandom call.
void BM_GenPasswordsRandom100Length256(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_passwords(random_256));
}
BENCHMARK(BM_GenPasswordsRandom100Length256)->Unit(benchmark::kMillisecond);

void BM_GenPasswordsReadable100(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_passwords(readable_100));
}
BENCHMARK(BM_GenPasswordsReadable100)->Unit(benchmark::kMillisecond);

// The core's own work, with the seeded generator as the source.
void BM_MakePasswordsSeededRandom100Length256(benchmark::State& state) {
  const qim::PasswordOptions options = qim::read_password_options(random_256);
  // Created once outside the loop, so each iteration draws on from where the last stopped, and
  // construction is not timed.
  qim::SeededRandom rng;
  for (auto _ : state) benchmark::DoNotOptimize(qim::make_passwords(options, rng));
}
BENCHMARK(BM_MakePasswordsSeededRandom100Length256)->Unit(benchmark::kMillisecond);

void BM_MakePasswordsSeededReadable100(benchmark::State& state) {
  const qim::PasswordOptions options = qim::read_password_options(readable_100);
  qim::SeededRandom rng;
  for (auto _ : state) benchmark::DoNotOptimize(qim::make_passwords(options, rng));
}
BENCHMARK(BM_MakePasswordsSeededReadable100)->Unit(benchmark::kMillisecond);

}  // namespace

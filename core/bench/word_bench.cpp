#include <benchmark/benchmark.h>

#include "api.h"
#include "word.h"

namespace {

// Through the exported function: every draw is a getrandom call.
void BM_GenWordsDefaults(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_words("{}"));
}
BENCHMARK(BM_GenWordsDefaults);

void BM_GenWordsCount100Length128(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_words(R"({"count":100,"length":128})"));
}
BENCHMARK(BM_GenWordsCount100Length128)->Unit(benchmark::kMillisecond);

// The core's own work, with the seeded generator as the source.
void BM_MakeWordsSeededCount100Length128(benchmark::State& state) {
  const qim::WordOptions options = qim::read_word_options(R"({"count":100,"length":128})");
  qim::SeededRandom rng;
  for (auto _ : state) benchmark::DoNotOptimize(qim::make_words(options, rng));
}
BENCHMARK(BM_MakeWordsSeededCount100Length128)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include "api.h"

namespace {

void BM_GenWordsDefaults(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_words("{}"));
}
BENCHMARK(BM_GenWordsDefaults);

void BM_GenWordsCount100Length128(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_words(R"({"count":100,"length":128})"));
}
BENCHMARK(BM_GenWordsCount100Length128);

}  // namespace

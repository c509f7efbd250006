#include <benchmark/benchmark.h>

#include "api.h"

namespace {

// Count 100 in each style, drawing from the system source as the page does
// (one request to the operating system per draw).
void BM_GenRandomNicks(benchmark::State& state, const char* options) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_random_nicks(options));
}
BENCHMARK_CAPTURE(BM_GenRandomNicks, Classic100, R"({"style":"classic","count":100})");
BENCHMARK_CAPTURE(BM_GenRandomNicks, Meme100, R"({"style":"meme","count":100})");
BENCHMARK_CAPTURE(BM_GenRandomNicks, Hacker100, R"({"style":"hacker","count":100})");

// The same over the seeded source: the generator's own share of the time.
void BM_MakeRandomNicksSeeded(benchmark::State& state, const char* style) {
  qim::RandNickOptions options;
  options.style = style;
  options.count = 100;
  qim::SeededRandom rng;
  for (auto _ : state) benchmark::DoNotOptimize(qim::make_random_nicks(options, rng));
}
BENCHMARK_CAPTURE(BM_MakeRandomNicksSeeded, Classic100, "classic");
BENCHMARK_CAPTURE(BM_MakeRandomNicksSeeded, Meme100, "meme");
BENCHMARK_CAPTURE(BM_MakeRandomNicksSeeded, Hacker100, "hacker");

}  // namespace

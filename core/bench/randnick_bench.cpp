#include <benchmark/benchmark.h>

#include "api.h"

namespace {

// Count 100 in each style, drawing from the system source as the page does.
void BM_GenRandomNicks(benchmark::State& state, const char* options) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_random_nicks(options));
}
BENCHMARK_CAPTURE(BM_GenRandomNicks, Classic100, R"({"style":"classic","count":100})");
BENCHMARK_CAPTURE(BM_GenRandomNicks, Meme100, R"({"style":"meme","count":100})");
BENCHMARK_CAPTURE(BM_GenRandomNicks, Hacker100, R"({"style":"hacker","count":100})");

}  // namespace

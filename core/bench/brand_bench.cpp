// Brand names and the variant estimate that the Names view calls after every
// pause in typing.

#include <benchmark/benchmark.h>

#include "api.h"

namespace {

void BM_EstimateBrandsDefaults(benchmark::State& state) {
  // The empty record leaves every option at its default, giving the baseline cost of one estimate.
  for (auto _ : state) benchmark::DoNotOptimize(qim::estimate_brands("{}"));
}
BENCHMARK(BM_EstimateBrandsDefaults)->Unit(benchmark::kMillisecond);

void BM_EstimateBrandsKeywordStyleOneKeyword(benchmark::State& state) {
  // Keyword style with a single keyword.
  for (auto _ : state) benchmark::DoNotOptimize(qim::estimate_brands(R"({"style":"keyword","keywords":"coffee"})"));
}
BENCHMARK(BM_EstimateBrandsKeywordStyleOneKeyword)->Unit(benchmark::kMillisecond);

// Three-word names in Ukrainian, with two comma-separated Cyrillic keywords.
void BM_EstimateBrandsThreeWordsUkrainianTwoKeywords(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(qim::estimate_brands(R"({"words":3,"lang":"uk","keywords":"кава, ключ"})"));
}
BENCHMARK(BM_EstimateBrandsThreeWordsUkrainianTwoKeywords)->Unit(benchmark::kMillisecond);

// With words set to 0 this is blend-only mode, where the estimate counts the accepted blends
// exactly instead of sampling.
void BM_EstimateBrandsBlendsFiveKeywords(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(qim::estimate_brands(R"({"words":0,"keywords":"coffee cloud solar polaris sunset"})"));
}
BENCHMARK(BM_EstimateBrandsBlendsFiveKeywords)->Unit(benchmark::kMillisecond);

// Generates 100 names rather than estimating them, with three space-separated keywords.
void BM_GenBrandsMixedCount100ThreeKeywords(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(qim::gen_brands(R"({"count":100,"keywords":"coffee cloud solar"})"));
}
BENCHMARK(BM_GenBrandsMixedCount100ThreeKeywords)->Unit(benchmark::kMillisecond);

}  // namespace

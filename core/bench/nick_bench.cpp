#include <benchmark/benchmark.h>

#include "api.h"
#include "nick.h"

namespace {

// Six words of 6 to 10 letters, 100 values, digits and leet on.
constexpr const char* six_words =
    R"({"parts":["alexander shadow hunter crystal marina thunder"],"count":100,"digits":true,"leet":true})";

// Through the exported function: the system random source, one request per draw.
void BM_GenNicknamesSixWords(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_nicknames(six_words));
}
BENCHMARK(BM_GenNicknamesSixWords)->Unit(benchmark::kMicrosecond);

// The generator's own work, with the seeded source in place of the system's.
void BM_MakeNicknamesSixWordsSeeded(benchmark::State& state) {
  const qim::NickOptions options = qim::read_nick_options(six_words);
  qim::SeededRandom rng;
  for (auto _ : state) benchmark::DoNotOptimize(qim::make_nicknames(options, rng));
}
BENCHMARK(BM_MakeNicknamesSixWordsSeeded)->Unit(benchmark::kMicrosecond);

void BM_GenNicknamesDefaults(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_nicknames("{}"));
}
BENCHMARK(BM_GenNicknamesDefaults)->Unit(benchmark::kMicrosecond);

}  // namespace

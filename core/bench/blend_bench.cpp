/*
 * Times the brand engine's blend list for one, three and five keywords, and the English and Slavic
 * phrase makers over 10,000 calls per iteration. Each benchmark builds a fresh qim::SeededRandom
 * inside its loop, so that construction is part of the measured time and no iteration carries on
 * another's stream. DoNotOptimize holds every result so the calls are not removed as unused.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "blend.h"
#include "phrase.h"

namespace {

using Words = std::vector<std::string>;

// The blend list is made once per brand call and once per estimate.
void BM_BlendListOneKeyword(benchmark::State& state) {
  const Words keywords = {"Coffee"};
  for (auto _ : state) {
    // Made inside the loop, so each iteration begins its own generator rather than continuing the
    // previous one.
    qim::SeededRandom rng;
    benchmark::DoNotOptimize(qim::blend_list(rng, keywords));
  }
}
BENCHMARK(BM_BlendListOneKeyword)->Unit(benchmark::kMillisecond);

void BM_BlendListThreeKeywords(benchmark::State& state) {
  const Words keywords = {"Coffee", "Cloud", "Solar"};
  for (auto _ : state) {
    qim::SeededRandom rng;
    benchmark::DoNotOptimize(qim::blend_list(rng, keywords));
  }
}
BENCHMARK(BM_BlendListThreeKeywords)->Unit(benchmark::kMillisecond);

void BM_BlendListFiveKeywords(benchmark::State& state) {
  // Five keywords is the largest set that shapes the list, since the engine ignores any past the
  // fifth.
  const Words keywords = {"Coffee", "Cloud", "Polaris", "Matchstick", "Quickphoto"};
  for (auto _ : state) {
    qim::SeededRandom rng;
    benchmark::DoNotOptimize(qim::blend_list(rng, keywords));
  }
}
BENCHMARK(BM_BlendListFiveKeywords)->Unit(benchmark::kMillisecond);

// The estimate samples 10,000 phrases.
void BM_EnglishPhrases10000(benchmark::State& state) {
  const Words keywords = {"Coffee", "Cloud"};
  for (auto _ : state) {
    qim::SeededRandom rng;
    // One iteration covers all 10,000 calls, so the reported milliseconds are the cost of a whole
    // sample.
    for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(qim::english_phrase(rng, keywords, 3, true));
  }
}
BENCHMARK(BM_EnglishPhrases10000)->Unit(benchmark::kMillisecond);

void BM_UkrainianPhrases10000(benchmark::State& state) {
  // Cyrillic keywords, so the Ukrainian table places words in its own script.
  const Words keywords = {"кава", "хмара"};
  for (auto _ : state) {
    qim::SeededRandom rng;
    for (int i = 0; i < 10000; ++i)
      benchmark::DoNotOptimize(qim::slavic_phrase(rng, qim::ukrainian_phrases, 3, keywords));
  }
}
BENCHMARK(BM_UkrainianPhrases10000)->Unit(benchmark::kMillisecond);

void BM_RussianPhrases10000NoKeywords(benchmark::State& state) {
  for (auto _ : state) {
    qim::SeededRandom rng;
    for (int i = 0; i < 10000; ++i)
      benchmark::DoNotOptimize(qim::slavic_phrase(rng, qim::russian_phrases, 3, {}));
  }
}
BENCHMARK(BM_RussianPhrases10000NoKeywords)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Times qr_matrix at error level M for a short text, a 100-byte address and a text long enough to
 * need the largest symbol. Inputs are built before the loops, so only encoding is measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "api.h"

namespace {

// A 100-byte address: version 6 at level M.
const std::string url_100 = "https://example.com/products/catalogue/item?id=1234567890&lang=uk&ref=newsletter-2026-01-31&x=abcd";

// Cycles through a to z, so letters(3) is "abc" and letters(28) ends in "ab".
std::string letters(std::size_t n) {
  std::string out(n, 'a');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

void BM_QrMatrixVersion1(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::qr_matrix("HELLO 2026", "M"));
}
BENCHMARK(BM_QrMatrixVersion1)->Unit(benchmark::kMicrosecond);

void BM_QrMatrixUrl100Bytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::qr_matrix(url_100, "M"));
}
BENCHMARK(BM_QrMatrixUrl100Bytes)->Unit(benchmark::kMicrosecond);

void BM_QrMatrixVersion40(benchmark::State& state) {
  // 2,331 bytes is the byte-mode capacity of version 40 at level M, the largest QR symbol.
  const std::string text = letters(2331);
  for (auto _ : state) benchmark::DoNotOptimize(qim::qr_matrix(text, "M"));
}
BENCHMARK(BM_QrMatrixVersion40)->Unit(benchmark::kMicrosecond);

}  // namespace

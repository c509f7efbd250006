// gen_wallet against OpenSSL's PBKDF2-HMAC-SHA512 (2,048 rounds, 64 bytes),
// the seed derivation that is nearly all of a phrase's cost. The goal: a
// 12-word phrase within 1.3 times OpenSSL's derivation, measured in the same
// run; the "ratio" counter of BM_GenWallet12WordsOverOpenSsl reports it.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "api.h"
#include "crypto/pbkdf2.h"
#include "crypto/sha512.h"

namespace {

const std::string phrase = "legal winner thank year wave sausage worth useful legal winner thank yellow";
const std::string salt = "mnemonic";

void openssl_seed(std::uint8_t (&seed)[64]) {
  PKCS5_PBKDF2_HMAC(phrase.data(), static_cast<int>(phrase.size()), reinterpret_cast<const std::uint8_t*>(salt.data()),
                    static_cast<int>(salt.size()), 2048, EVP_sha512(), 64, seed);
}

void our_seed(std::uint8_t (&seed)[64]) {
  qim::pbkdf2_hmac_sha512(std::span(reinterpret_cast<const std::uint8_t*>(phrase.data()), phrase.size()),
                          std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()), 2048, seed);
}

void BM_OpenSslPbkdf2Sha512_2048(benchmark::State& state) {
  std::uint8_t seed[64];
  for (auto _ : state) {
    openssl_seed(seed);
    benchmark::DoNotOptimize(seed);
  }
}
BENCHMARK(BM_OpenSslPbkdf2Sha512_2048)->Unit(benchmark::kMicrosecond);

void BM_Pbkdf2Sha512_2048(benchmark::State& state) {
  std::uint8_t seed[64];
  for (auto _ : state) {
    our_seed(seed);
    benchmark::DoNotOptimize(seed);
  }
}
BENCHMARK(BM_Pbkdf2Sha512_2048)->Unit(benchmark::kMicrosecond);

void BM_GenWallet12Words(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_wallet("{}"));
}
BENCHMARK(BM_GenWallet12Words)->Unit(benchmark::kMicrosecond);

void BM_GenWalletPrivateKey(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qim::gen_wallet(R"({"kind":"private_key"})"));
}
BENCHMARK(BM_GenWalletPrivateKey)->Unit(benchmark::kMicrosecond);

void BM_ValidateMnemonic24Words(benchmark::State& state) {
  const std::string text =
      "legal winner thank year wave sausage worth useful legal winner thank year wave sausage worth useful legal winner "
      "thank year wave sausage worth title";
  for (auto _ : state) benchmark::DoNotOptimize(qim::validate_mnemonic(text));
}
BENCHMARK(BM_ValidateMnemonic24Words);

// 40 KB of combining marks of two classes after one letter: the phrase check
// normalises the whole text (NFKD puts every mark of the lower class first).
void BM_ValidateMnemonicMixedMarks40KB(benchmark::State& state) {
  std::string text = "a";
  for (int k = 0; k < 10000; ++k) text += "\u0301\u0323";
  for (auto _ : state) benchmark::DoNotOptimize(qim::validate_mnemonic(text));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ValidateMnemonicMixedMarks40KB)->Unit(benchmark::kMicrosecond);

void BM_Sha512_1MiB(benchmark::State& state) {
  const std::string data(1 << 20, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(qim::sha512(data));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(BM_Sha512_1MiB)->Unit(benchmark::kMillisecond);

// The two, interleaved call by call so that both see the same machine load;
// the counters are mean microseconds per call and their ratio.
void BM_GenWallet12WordsOverOpenSsl(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  clock::duration ours{}, theirs{};
  std::uint8_t seed[64];
  for (auto _ : state) {
    const auto t0 = clock::now();
    benchmark::DoNotOptimize(qim::gen_wallet("{}"));
    const auto t1 = clock::now();
    openssl_seed(seed);
    benchmark::DoNotOptimize(seed);
    const auto t2 = clock::now();
    ours += t1 - t0, theirs += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const double ours_us = std::chrono::duration<double, std::micro>(ours).count() / n;
  const double theirs_us = std::chrono::duration<double, std::micro>(theirs).count() / n;
  state.counters["gen_wallet_us"] = ours_us;
  state.counters["openssl_us"] = theirs_us;
  state.counters["ratio"] = ours_us / theirs_us;
}
BENCHMARK(BM_GenWallet12WordsOverOpenSsl)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

// MD5 throughput on 64 MiB: our digest against OpenSSL's in the same run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "foundation/crypto/MD5Checksum.h"

namespace {

constexpr std::size_t kInputSize = 64u << 20;

const std::vector<unsigned char>& Input() {
  static const std::vector<unsigned char> input = [] {
    std::vector<unsigned char> bytes(kInputSize);
    std::mt19937_64 generator(42);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
    return bytes;
  }();
  return input;
}

void BM_Md5_Ours(benchmark::State& state) {
  const auto& input = Input();
  for (auto _ : state) {
    CMD5Checksum checksum;
    checksum.Update(input.data(), input.size());
    benchmark::DoNotOptimize(checksum.Final());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Md5_OpenSsl(benchmark::State& state) {
  const auto& input = Input();
  unsigned char digest[EVP_MAX_MD_SIZE];
  for (auto _ : state) {
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), digest, &size, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

}  // namespace

BENCHMARK(BM_Md5_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Md5_OpenSsl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The stored-text cipher per 4 KiB record, each way.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/crypto/SealTextCipher.h"

namespace {

std::string Record() {
  std::string record;
  while (record.size() < 4096) record += "{\"SealCode\":\"3201000012345\",\"SealName\":\"\xB5\xE7\xD7\xD3\xC7\xA9\xD5\xC2\"}\n";
  record.resize(4096);
  return record;
}

void BM_EncryptSealInfoText_4KiB(benchmark::State& state) {
  const std::string record = Record();
  for (auto _ : state) benchmark::DoNotOptimize(GetSealTextCipher().EncryptSealInfoText(record));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}

void BM_DecryptSealInfoText_4KiB(benchmark::State& state) {
  const std::string stored = GetSealTextCipher().EncryptSealInfoText(Record());
  for (auto _ : state) {
    std::unique_ptr<char[]> plain;
    std::int32_t length = 0;
    GetSealTextCipher().DecryptSealInfoText(stored, plain, length);
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 4096));
}

}  // namespace

BENCHMARK(BM_EncryptSealInfoText_4KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecryptSealInfoText_4KiB)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

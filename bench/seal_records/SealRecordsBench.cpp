// The seal record's stored text: save and load of a record carrying a 1 MB
// picture and of 1,000 small records, and the verification comparison of
// 1,000 records. Time per run and the peak memory one run adds. The loader
// runs on the host's UI thread 0.5 s after a document opens.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <seal/record/SealInfo.h>
#include <seal/verify/SealVerification.h>

#include "PeakMemory.h"

namespace {

constexpr char kDigest[] = "0123456789abcdef0123456789abcdef";

// A new record as stamping leaves it: every text filled, a certificate and
// a signature, the picture's bytes random (PNG bytes do not compress).
std::unique_ptr<SES_ESealInfo2> MakeRecord(int order, std::size_t pictureBytes) {
  auto record = std::make_unique<SES_ESealInfo2>();
  record->DataId = "WLSD&A1_" + std::to_string(order);
  record->AddinVersion = "8.1.1.6";
  record->AppName = record->DocType = "Microsoft Word";
  record->DocName = "contract.docx";
  record->DocId = "{0A1B2C3D-0000-4000-8000-00163E000001}";
  record->SealName = "Seal";
  record->SealCode = "A1";
  record->DocDigest = kDigest;
  const CAesEcbEncryptor digest(kDigest, GetCipherKeySettings().GetDigestKey());
  record->EncryptedDigest = Base64EncodeBytes(digest.GetData(), digest.GetLength(), 0);
  record->ShapesInfo = "Picture 1,13,10.000000,20.000000,30.000000,40.000000,";
  std::mt19937 random(static_cast<unsigned>(order));
  record->ImageBuffer.resize(pictureBytes);
  for (unsigned char& byte : record->ImageBuffer) byte = static_cast<unsigned char>(random());
  record->uImageBufferLength = static_cast<std::uint32_t>(pictureBytes);
  const std::string cert(1200, 'C');
  record->SetCert(cert.data(), cert.size());
  const std::string signature(128, 'S');
  record->SetSignData(signature.data(), signature.size());
  return record;
}

void BM_SaveRecordWithPicture(benchmark::State& state) {
  const auto record = MakeRecord(1, static_cast<std::size_t>(state.range(0)));
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) benchmark::DoNotOptimize(record->Save());
  bench::ReportPeak(state, baseline);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_LoadRecordWithPicture(benchmark::State& state) {
  const std::u16string stored = MakeRecord(1, static_cast<std::size_t>(state.range(0)))->Save();
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) benchmark::DoNotOptimize(MakeSealInfoFromStoredText(stored));
  bench::ReportPeak(state, baseline);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 1,000 records of a 2 KB picture each, as a document with many seals.
constexpr int kSmallRecords = 1000;
constexpr std::size_t kSmallPicture = 2048;

void BM_SaveThousandRecords(benchmark::State& state) {
  std::vector<std::unique_ptr<SES_ESealInfo2>> records;
  for (int i = 0; i < kSmallRecords; ++i) records.push_back(MakeRecord(i, kSmallPicture));
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) {
    for (const auto& record : records) benchmark::DoNotOptimize(record->Save());
  }
  bench::ReportPeak(state, baseline);
  state.SetItemsProcessed(state.iterations() * kSmallRecords);
}

void BM_LoadThousandRecords(benchmark::State& state) {
  std::vector<std::u16string> stored;
  for (int i = 0; i < kSmallRecords; ++i) stored.push_back(MakeRecord(i, kSmallPicture)->Save());
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) {
    std::vector<std::unique_ptr<SES_ESealInfo>> loaded;
    loaded.reserve(stored.size());
    for (const auto& text : stored) loaded.push_back(MakeSealInfoFromStoredText(text));
    benchmark::DoNotOptimize(loaded);
  }
  bench::ReportPeak(state, baseline);
  state.SetItemsProcessed(state.iterations() * kSmallRecords);
}

void BM_VerifyThousandRecords(benchmark::State& state) {
  std::vector<std::unique_ptr<SES_ESealInfo2>> records;
  for (int i = 0; i < kSmallRecords; ++i) records.push_back(MakeRecord(i, 0));
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) {
    for (const auto& record : records) {
      std::int32_t changed = 0;
      benchmark::DoNotOptimize(VerifySealInfo2(*record, {kDigest, kDigest, kDigest}, changed));
    }
  }
  bench::ReportPeak(state, baseline);
  state.SetItemsProcessed(state.iterations() * kSmallRecords);
}

}  // namespace

BENCHMARK(BM_SaveRecordWithPicture)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRecordWithPicture)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThousandRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThousandRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyThousandRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

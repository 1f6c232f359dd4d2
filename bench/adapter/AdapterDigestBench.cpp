// The whole-document digest through the adapter (every digest part read
// from the simulated host, joined and hashed) beside MD5 of the same number
// of bytes in the same run. Text-heavy .docx files of 1, 10 and 50 MB of
// text and a 100,000-cell workbook. The counters give the bytes digested
// and the ratio to MD5 (goal: linear in size, within 3 times MD5 on the
// text-heavy document).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <winsim/module_testing.h>

#include "foundation/crypto/MD5Checksum.h"
#include "foundation/text/StringUtility.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/adapter/SealFieldHash.h"
#include "seal/verifyflow/SealDocumentDigest.h"
#include "office/testing/host_testing.h"
#include "seal/record/SealInfo.h"

namespace {

using winsim::office::HostKind;

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    // ADAPTER_BENCH_DIR: documents make_documents.py made beforehand, kept,
    // so that several builds are timed on the same files.
    if (const char* given = std::getenv("ADAPTER_BENCH_DIR"); given != nullptr && *given != '\0') {
      return std::filesystem::path(given);
    }
    const auto made = std::filesystem::temp_directory_path() / ("adapter-bench-" + std::to_string(getpid()));
    // ADAPTER_BENCH_MB narrows the sizes for a quick run ("1 10").
    const char* sizes = std::getenv("ADAPTER_BENCH_MB");
    const std::string command = std::string(WINSIM_PYTHON) + " '" WINSIM_ADAPTER_BENCH "/make_documents.py' '" +
                                made.string() + "' " + (sizes != nullptr ? sizes : "1 10 50");
    if (std::system(command.c_str()) != 0) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return folder;
}

struct OpenHost {
  std::unique_ptr<winsim::office::Host> host;
  COfficeDocAdapter adapter;
};

std::unique_ptr<OpenHost> Open(HostKind kind, const std::filesystem::path& file) {
  winsim::testing::SetMainModulePath(kind == HostKind::Word ? u"C:\\Office16\\WINWORD.EXE" : u"C:\\Office16\\EXCEL.EXE");
  auto open = std::make_unique<OpenHost>();
  open->host = winsim::office::testing::CreateHost(kind, u"16.0", false);
  open->adapter.AttachHost(open->host->Model().Application());
  if (FAILED(open->host->Model().Open(file))) std::abort();
  return open;
}

// The parts are moved in: a list initialiser would copy each of them, and a
// part can be the whole document.
std::vector<std::u16string> WordParts(COfficeDocAdapter& a) {
  std::vector<std::u16string> parts;
  parts.reserve(8);
  parts.push_back(a.BuildDocumentFingerprint());
  parts.push_back(a.DigestShapes(""));
  parts.push_back(a.DigestInlineShapes(""));
  parts.push_back(a.DigestSealShapes("WLSD&C1_001", 0, 0, 0, 0));
  parts.push_back(a.GetContentText());
  parts.push_back(a.DigestFrameTexts());
  parts.push_back(a.GetDocumentVariable(nullptr));
  parts.push_back(a.DigestShapeTexts());
  return parts;
}

std::vector<std::u16string> SheetParts(COfficeDocAdapter& a) {
  std::vector<std::u16string> parts;
  parts.reserve(5);
  parts.push_back(a.DigestSheetProperties("Sheet1"));
  parts.push_back(a.DigestSheetShapes("Sheet1", ""));
  parts.push_back(a.DigestSheetSealShapes("Sheet1", "WLSD&C1_001", 0, 0, 0, 0));
  parts.push_back(a.DigestSheetCells("Sheet1"));
  parts.push_back(a.DigestSheetShapeTexts("Sheet1"));
  return parts;
}

std::size_t AnsiBytes(const std::vector<std::u16string>& parts) {
  std::size_t bytes = 0;
  for (const auto& part : parts) bytes += GetStringUtility().WideToMultiByte(CP_ACP, part).size();
  return bytes;
}

// Seconds of one MD5 over `bytes` bytes, the best of a few runs.
double Md5Seconds(std::size_t bytes) {
  const std::string buffer(bytes, 'x');
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Md5HexOfBuffer(buffer.data(), buffer.size()));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void Report(benchmark::State& state, std::size_t bytes, double digestSeconds) {
  state.counters["bytes"] = static_cast<double>(bytes);
  const double md5 = Md5Seconds(bytes);
  state.counters["md5_ms"] = md5 * 1e3;
  state.counters["ratio_to_md5"] = digestSeconds / md5;
}

// Times `digest` (reading the parts and hashing them); the MD5 of as many
// bytes as the parts' ANSI forms hold is measured beside it for the ratio.
template <class Digest, class ReadParts>
void TimeDigest(benchmark::State& state, COfficeDocAdapter& adapter, Digest digest, ReadParts readParts) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(digest(adapter));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, AnsiBytes(readParts(adapter)), seconds);
}

// The text-heavy document of the size the run names, open in Word; null
// (the run skipped) when that size was not made.
std::unique_ptr<OpenHost> OpenTextDocument(benchmark::State& state) {
  const auto file = Folder() / ("text-" + std::to_string(state.range(0)) + "mb.docx");
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("size not made (ADAPTER_BENCH_MB)");
    return nullptr;
  }
  return Open(HostKind::Word, file);
}

void BM_WordDigest(benchmark::State& state) {
  auto open = OpenTextDocument(state);
  if (!open) return;
  // The document's text streamed into the hash, as verification reads it.
  TimeDigest(
      state, open->adapter,
      [](COfficeDocAdapter& a) {
        SES_ESealInfo2 record;
        record.DataId = "WLSD&C1_001";
        return CDocumentDigestSession(a).Digest(record);
      },
      WordParts);
}

// The same digest from the eight parts read as texts first (each text part
// a copy of the document's text), for comparison.
void BM_WordDigestOfTexts(benchmark::State& state) {
  auto open = OpenTextDocument(state);
  if (!open) return;
  TimeDigest(
      state, open->adapter, [](COfficeDocAdapter& a) { return host_adapter::DigestOfParts(WordParts(a)); },
      WordParts);
}

void BM_SheetDigest(benchmark::State& state) {
  auto open = Open(HostKind::Excel, Folder() / "cells-100k.xlsx");
  TimeDigest(
      state, open->adapter, [](COfficeDocAdapter& a) { return host_adapter::DigestOfParts(SheetParts(a)); },
      SheetParts);
}

}  // namespace

BENCHMARK(BM_WordDigest)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WordDigestOfTexts)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SheetDigest)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();

// The add-in's start reading "seal_config.ini" (its twelve keys) when the
// file is 1 MB of damage: random bytes, one endless line, a million empty
// lines, a million section headers. Each run changes a byte first, as a
// fresh start finds a file nobody read yet.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <winsim/machine.h>

#include "../common/PeakMemory.h"
#include "foundation/settings/SealConfig.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 1 << 20;

const fs::path& RunFolder() {
  static const fs::path folder = fs::temp_directory_path() / ("seal-config-bench-" + std::to_string(getpid()));
  return folder;
}

enum Damage { kRandomBytes, kOneLine, kEmptyLines, kSectionHeaders };

std::string Damaged(Damage damage) {
  std::string text = "[SealConfig]\r\nAtomizePower=35\r\n";
  std::mt19937 random(7);
  while (text.size() < kFileBytes) {
    switch (damage) {
      case kRandomBytes: text.push_back(static_cast<char>(random())); break;
      case kOneLine: text.push_back('x'); break;
      case kEmptyLines: text.push_back('\n'); break;
      case kSectionHeaders: text += "[S]\n"; break;
    }
  }
  return text + "\r\n[EPS]\r\nDataServerIp=10.0.0.1\r\n";
}

void StartReading(benchmark::State& state) {
  const std::string text = Damaged(static_cast<Damage>(state.range(0)));
  const fs::path install = winsim::ToHostPath(std::u16string_view(u"C:\\Program Files\\Vantrel\\seal_config.ini"));
  fs::create_directories(install.parent_path());
  std::ofstream(install, std::ios::binary) << text;
  CSealConfig config;
  config.EnsureSealConfigFileFrom(u"C:\\Program Files\\Vantrel\\PAVO18.ocx");
  if (config.GetFilePath().empty()) {
    state.SkipWithError("the settings file was not brought into place");
    return;
  }
  const fs::path user = winsim::ToHostPath(config.GetFilePath());
  std::string bytes = text;
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    bytes[bytes.size() - 3] ^= 1;  // in the last value: the file is new to the reader
    std::ofstream(user, std::ios::binary | std::ios::trunc) << bytes;
    state.ResumeTiming();
    config.LoadSealConfig();
    benchmark::DoNotOptimize(config.GetFilePath());
  }
  bench::ReportPeak(state, baseline);
}
BENCHMARK(StartReading)
    ->ArgName("damage")
    ->Arg(kRandomBytes)
    ->Arg(kOneLine)
    ->Arg(kEmptyLines)
    ->Arg(kSectionHeaders)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  fs::create_directories(RunFolder() / "machine");
  fs::create_directories(RunFolder() / "tmp");
  setenv("WINSIM_ROOT", (RunFolder() / "machine").c_str(), 1);
  setenv("TMPDIR", (RunFolder() / "tmp").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(RunFolder(), ignored);
  return 0;
}

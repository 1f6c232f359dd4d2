// The main job on a fresh machine per iteration, each step's wall time as
// a counter (seconds per iteration): the steps are stateful and run in
// order, so one run of the whole job times all of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mainjob/MainJob.h"

namespace {

using Step = mainjob::StepResult (mainjob::MainJob::*)();

struct TimedStep {
  const char* counter;
  Step step;
};

const TimedStep kSteps[] = {{"1_pack", &mainjob::MainJob::Pack},
                            {"2_install", &mainjob::MainJob::Install},
                            {"3_server", &mainjob::MainJob::StartSealServer},
                            {"4_usb_key", &mainjob::MainJob::PlugKey},
                            {"5_word_stamp_verify", &mainjob::MainJob::WordFlow},
                            {"6_excel_stamp_verify", &mainjob::MainJob::ExcelFlow},
                            {"7_logs", &mainjob::MainJob::CollectLogs},
                            {"8_uninstall", &mainjob::MainJob::Uninstall}};

void BM_MainJob(benchmark::State& state) {
  char pattern[] = "/tmp/bench-job-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  double seconds[std::size(kSteps)] = {};
  for (auto _ : state) {
    mainjob::JobOptions options;
    options.bin = MAINJOB_BIN;
    options.samples = MAINJOB_SAMPLES_DIR;
    options.work = root / "work";
    options.out = root / "out";
    mainjob::MainJob job(options);
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const mainjob::StepResult result = (job.*kSteps[i].step)();
      seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!result.ok) {
        state.SkipWithError((result.name + ": " + result.failure).c_str());
        std::filesystem::remove_all(root);
        return;
      }
    }
  }
  for (std::size_t i = 0; i < std::size(kSteps); ++i)
    state.counters[kSteps[i].counter] = benchmark::Counter(seconds[i], benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MainJob)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

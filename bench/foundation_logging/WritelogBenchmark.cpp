// Writelog lines per second against spdlog's basic file sink writing the
// same text, with 1 and 8 threads, in the same run. Writelog flushes every
// line, so the spdlog logger is set to flush every line too.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include "common/rudezed/RudeZed.h"

namespace {

namespace fs = std::filesystem;

const std::string kText = "RefreshDeivce: device 3 arrived, key HLVNAPP ready, list size 4";

const fs::path& BenchFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "bench-logging-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

void BM_Writelog(benchmark::State& state) {
  if (state.thread_index() == 0) log_init(BenchFolder().string() + "/", "bench", true, 10, 2, 1);
  for (auto _ : state) Writelog(kText);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Writelog)->Threads(1)->Threads(8)->UseRealTime();

std::shared_ptr<spdlog::logger> g_spdlog;

void BM_SpdlogBasicFileSink(benchmark::State& state) {
  if (state.thread_index() == 0 && !g_spdlog) {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((BenchFolder() / "spdlog.log").string(), true);
    g_spdlog = std::make_shared<spdlog::logger>("bench", std::move(sink));
    g_spdlog->set_level(spdlog::level::debug);
    g_spdlog->flush_on(spdlog::level::trace);
  }
  for (auto _ : state) g_spdlog->error("{}", kText);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpdlogBasicFileSink)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_spdlog.reset();
  std::error_code ignored;
  fs::remove_all(BenchFolder(), ignored);
  return 0;
}

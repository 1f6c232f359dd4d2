// Verifying every seal of a ten-page Word document that holds 1, 10 or 100
// seals (the batch command, the dialog library absent). Every seal is
// digested over the whole document, so the time should grow linearly with
// the number of seals; the counters give the time per seal and the peak
// memory of the run. Each seal's digest also compares the record's shape
// list with every shape of the document, and each seal adds two shapes, so
// the time per seal grows with the number of seals too.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <winsim/module_testing.h>

#include "PeakMemory.h"
#include "SealPlacement.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "office/testing/host_testing.h"
#include "seal/adapter/SealDocumentAdapter.h"
#include "seal/controller/SealOperationController.h"

namespace {

using winsim::office::HostKind;

// ten_pages.docx, written once per run by make_document.py.
const std::filesystem::path& TenPages() {
  static const std::filesystem::path file = [] {
    const auto folder = std::filesystem::temp_directory_path() / ("verifyflow-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string command =
        std::string(WINSIM_PYTHON) + " '" WINSIM_VERIFYFLOW_BENCH "/make_document.py' '" + folder.string() + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    std::atexit([] { std::filesystem::remove_all(TenPages().parent_path()); });
    return folder / "ten_pages.docx";
  }();
  return file;
}

void BM_VerifyAllSeals(benchmark::State& state) {
  const auto seals = static_cast<int>(state.range(0));
  winsim::testing::SetMainModulePath(u"C:\\Office16\\WINWORD.EXE");
  auto host = winsim::office::testing::CreateHost(HostKind::Word, u"16.0", false);
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (!adapter.AttachHost(host->Model().Application())) state.SkipWithError("the adapter did not attach");
  BindThreadSealDocumentAdapter(&adapter);
  if (FAILED(host->Model().Open(TenPages()))) state.SkipWithError("the document did not open");
  for (int i = 0; i < seals; ++i) verifyflow_testing::PlaceSeal(verifyflow_testing::SealRequest("B").Order(i + 1));

  // The simulated host logs every member call for tests: start each run
  // with an empty log so that the log does not count as the flow's memory.
  winsim::office::testing::ClearCalls();
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    winsim::office::testing::ClearCalls();
    state.ResumeTiming();
    GetThreadSealController().VerifyAllSeals(nullptr);
  }
  // The calls one run made of the host, each kept in the test log.
  state.counters["host_calls"] = static_cast<double>(winsim::office::testing::Calls().size());
  bench::ReportPeak(state, baseline);
  state.counters["seals"] = seals;
  state.counters["ms_per_seal"] = benchmark::Counter(static_cast<double>(seals) * 1e-3,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  BindThreadSealDocumentAdapter(nullptr);
}

}  // namespace

BENCHMARK(BM_VerifyAllSeals)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

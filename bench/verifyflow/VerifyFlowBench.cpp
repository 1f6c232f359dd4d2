// Verifying every seal of a Word document of 10 or 100 pages that holds 1,
// 10 or 100 seals (the batch command, the dialog library absent). Every
// seal is digested over the whole document, so the time should grow
// linearly with the number of seals and with the pages; the counters give
// the time per seal, the host calls of one verification and its memory
// (resident-set high-water mark of the runs, and the most heap one run
// held, the host's call log for tests included). Each seal's digest also
// compares the record's shape list with every shape of the document, and
// each seal adds two shapes, so the time per seal grows with the number of
// seals too.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <winsim/module_testing.h>

#include "HeapPeak.h"
#include "PagedDocuments.h"
#include "PeakMemory.h"
#include "SealPlacement.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "office/testing/host_testing.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"

namespace {

using winsim::office::HostKind;

// pages-<n>.docx in a folder of the run, removed at its end.
std::filesystem::path DocumentOfPages(int pages) {
  static const std::filesystem::path folder = [] {
    const auto made = std::filesystem::temp_directory_path() / ("verifyflow-bench-" + std::to_string(getpid()));
    std::atexit([] { std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                                 ("verifyflow-bench-" + std::to_string(getpid()))); });
    return made;
  }();
  return bench::DocumentOfPages(folder, pages);
}

void BM_VerifyAllSeals(benchmark::State& state) {
  const auto seals = static_cast<int>(state.range(0));
  const auto pages = static_cast<int>(state.range(1));
  winsim::testing::SetMainModulePath(u"C:\\Office16\\WINWORD.EXE");
  auto host = winsim::office::testing::CreateHost(HostKind::Word, u"16.0", false);
  COfficeDocAdapter& adapter = GetThreadDocContext();
  if (!adapter.AttachHost(host->Model().Application())) state.SkipWithError("the adapter did not attach");
  if (FAILED(host->Model().Open(DocumentOfPages(pages)))) state.SkipWithError("the document did not open");
  for (int i = 0; i < seals; ++i) verifyflow_testing::PlaceSeal(verifyflow_testing::SealRequest("B").Order(i + 1));

  // The simulated host logs every member call for tests: start each run
  // with an empty log so that the log does not count as the flow's memory.
  winsim::office::testing::ClearCalls();
  const long long baseline = bench::ResetPeak();
  long long heapPeak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    winsim::office::testing::ClearCalls();
    heap::Start();
    state.ResumeTiming();
    GetThreadSealController().VerifyAllSeals(nullptr);
    state.PauseTiming();
    heapPeak = std::max(heapPeak, heap::Stop());
    state.ResumeTiming();
  }
  // The calls one run made of the host, each kept in the test log.
  state.counters["host_calls"] = static_cast<double>(winsim::office::testing::Calls().size());
  bench::ReportPeak(state, baseline);
  state.counters["peak_heap_MiB"] = static_cast<double>(heapPeak) / (1024.0 * 1024.0);
  state.counters["pages"] = pages;
  state.counters["seals"] = seals;
  state.counters["ms_per_seal"] = benchmark::Counter(static_cast<double>(seals) * 1e-3,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  GetThreadSealInfoStore().RemoveDocumentSeals();
}

}  // namespace

BENCHMARK(BM_VerifyAllSeals)
    ->ArgNames({"seals", "pages"})
    ->ArgsProduct({{1, 10, 100}, {10, 100}})
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

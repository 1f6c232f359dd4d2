// Stamping one seal by a click into a Word document of 10 and of 100 pages:
// the set-up (dialog, unlock, cursor) and the stamp (picture, digest,
// signature through the local seal server, record shape, protection). The
// document is opened afresh, untimed, before each stamp. The digest reads
// the whole document, so the time should grow with the pages, linearly.
#include <benchmark/benchmark.h>

#include "StampBenchSession.h"
#include "seal/controller/SealOperationController.h"

namespace {

using stamp_bench::StampSession;

void BM_StampSeal(benchmark::State& state) {
  const auto pages = static_cast<int>(state.range(0));
  StampSession::Get().SetPagingOptions(Json::Value());
  stamp_bench::MeasureStamps(state, stamp_bench::DocumentOfPages(pages), SealMode_SingleSeal);
  state.counters["pages"] = pages;
}

}  // namespace

BENCHMARK(BM_StampSeal)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return stamp_bench::RunBenchmarks(argc, argv); }

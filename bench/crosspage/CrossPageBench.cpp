// A cross-page seal stamped by a click into Word documents of 10, 100 and
// 300 pages, cut in halves (two pictures per page boundary) and in equal
// pieces (one per page): the set-up with its cut and the stamp with one
// selection move, one or two pictures and one message per page, then the
// digest and signature. The document is opened afresh, untimed, before each
// stamp. Every page costs the same, so the time should grow linearly with
// the pages; the counters give the pictures placed and the memory.
//
// Equal pieces need a picture at least as many pixels wide as the document
// has pages: the seal picture of the local seal server (120 pixels) cannot
// be cut for 300 pages, so equal pieces run on 10 and 100 pages only.
#include <benchmark/benchmark.h>

#include "StampBenchSession.h"
#include "seal/controller/SealOperationController.h"

namespace {

using stamp_bench::StampSession;

enum Cut { kHalves = 0, kEqualPieces = 1 };

Json::Value OptionsOf(Cut cut) {
  Json::Value options(Json::objectValue);
  options["IsSplitHalf"] = cut == kHalves ? 1 : 0;
  options["IsSingleSide"] = cut == kEqualPieces ? 1 : 0;
  options["IsOnePageChildFirst"] = 0;
  return options;
}

void BM_CrossPageSeal(benchmark::State& state) {
  const auto cut = static_cast<Cut>(state.range(0));
  const auto pages = static_cast<int>(state.range(1));
  StampSession::Get().SetPagingOptions(OptionsOf(cut));
  stamp_bench::MeasureStamps(state, stamp_bench::DocumentOfPages(pages), SealMode_PagingSeal);
  state.SetLabel(cut == kHalves ? "halves" : "equal pieces");
  state.counters["pages"] = pages;
}

}  // namespace

BENCHMARK(BM_CrossPageSeal)
    ->ArgNames({"cut", "pages"})
    ->Args({kHalves, 10})
    ->Args({kHalves, 100})
    ->Args({kHalves, 300})
    ->Args({kEqualPieces, 10})
    ->Args({kEqualPieces, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) { return stamp_bench::RunBenchmarks(argc, argv); }

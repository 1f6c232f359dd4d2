// SetProgressWindowPercent as the stamp flow calls it: 1,000 steps on a
// full-HD and a 4K screen. Reported per call: time, paints (one is the goal:
// the bar shows every step at once, and no more), fonts made, and the
// process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <windows.h>

#include "ui/progress/ProgressWindow.h"
#include "ui/progress/WndProgressBar.h"
#include "ui/resources/ResourceManager.h"
#include "ui/text/GdiplusManager.h"
#include "winsim/gdi_testing.h"
#include "winsim/testing.h"

namespace {

constexpr int kCallsPerRun = 1000;

WNDPROC g_pageProcedure = nullptr;
std::int64_t g_paints = 0;

LRESULT CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_paints;
  return CallWindowProcW(g_pageProcedure, window, message, wParam, lParam);
}

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SetProgressWindowPercent(benchmark::State& state) {
  winsim::testing::SetScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 96);
  GetThreadGdiplusManager()->Startup();
  if (!GetThreadResourceManager().GetCore().Initialize()) {
    state.SkipWithError("the resource table is missing");
    return;
  }
  ShowProgressWindow(nullptr, "");
  if (GetProgressWindow() == nullptr) {
    state.SkipWithError("the progress window did not open");
    return;
  }
  HWND window = GetProgressWindow()->GetWindowHandle();
  winsim::testing::PumpMessages();
  g_pageProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountPaints)));
  g_paints = 0;
  const std::size_t fontsBefore = winsim::gdi::FontsCreatedCount();

  std::int64_t calls = 0;
  for (auto _ : state) {
    for (int step = 1; step <= kCallsPerRun; ++step) {
      SetProgressWindowPercent(static_cast<float>(step) / kCallsPerRun);
    }
    calls += kCallsPerRun;
  }

  state.SetItemsProcessed(calls);
  state.counters["paints_per_call"] = static_cast<double>(g_paints) / static_cast<double>(calls);
  state.counters["fonts_created"] = static_cast<double>(winsim::gdi::FontsCreatedCount() - fontsBefore);
  state.counters["peak_MiB"] = PeakMemoryMiB();
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pageProcedure));
  CloseProgressWindow();
}

BENCHMARK(BM_SetProgressWindowPercent)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

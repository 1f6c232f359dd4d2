// Atomization and PNG encoding of seal pictures of 300, 1000 and 3000
// pixels square: time per picture and the peak memory one call adds
// (resident-set high-water mark, reset before each run). Build optimised
// without sanitizers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <atlimage/CImage.h>
#include <gdiplus/gdiplus.h>
#include <ui/image/WLImageUtility.h>

#include "PeakMemory.h"

namespace {

// A red seal on white: an outer ring, an inner ring and a filled star, the
// kind of picture the seal server hands out.
std::unique_ptr<CImage> MakeSealPicture(int size) {
  auto image = std::make_unique<CImage>();
  if (!image->Create(size, size, 32, CImage::createAlphaChannel)) return nullptr;
  const double centre = size / 2.0;
  const double outer = size * 0.47;
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<BYTE*>(image->GetBits()) + static_cast<std::ptrdiff_t>(y) * image->GetPitch();
    for (int x = 0; x < size; ++x) {
      const double dx = x - centre;
      const double dy = y - centre;
      const double r = std::sqrt(dx * dx + dy * dy) / outer;
      const double angle = std::atan2(dy, dx);
      const double starEdge = 0.22 + 0.13 * std::cos(5 * angle);
      const bool ink = (r > 0.9 && r <= 1.0) || (r > 0.74 && r <= 0.77) || r < starEdge;
      BYTE* p = row + x * 4;
      p[0] = ink ? 40 : 255;
      p[1] = ink ? 30 : 255;
      p[2] = ink ? 210 : 255;
      p[3] = 255;
    }
  }
  return image;
}

void BM_Atomization(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto pristine = MakeSealPicture(size);
  auto work = MakeSealPicture(size);
  const std::size_t bytes = static_cast<std::size_t>(size) * size * 4;
  auto* from = static_cast<BYTE*>(pristine->GetBits()) + (pristine->GetPitch() < 0 ? (size - 1) * pristine->GetPitch() : 0);
  auto* to = static_cast<BYTE*>(work->GetBits()) + (work->GetPitch() < 0 ? (size - 1) * work->GetPitch() : 0);
  const long long baseline = bench::ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(to, from, bytes);
    state.ResumeTiming();
    benchmark::DoNotOptimize(GetImageUtility().ApplyImageAtomization(work.get(), 50));
  }
  bench::ReportPeak(state, baseline);
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(size) * size);
}

void BM_PngEncoding(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto picture = MakeSealPicture(size);
  GetImageUtility().ApplyTransparentColor_32bit(picture.get(), 0xFFFFFF);
  const long long baseline = bench::ResetPeak();
  std::size_t encoded = 0;
  for (auto _ : state) {
    HGLOBAL block = GetImageUtility().BitmapToPngBlock(*picture);
    if (block == nullptr) {
      state.SkipWithError("PNG encoding failed");
      break;
    }
    encoded = GlobalSize(block);
    GlobalFree(block);
  }
  bench::ReportPeak(state, baseline);
  state.counters["png_KiB"] = static_cast<double>(encoded) / 1024.0;
}

BENCHMARK(BM_Atomization)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncoding)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The add-in starts GDI+ when it connects; encoding needs it.
  ULONG_PTR token = 0;
  const Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}

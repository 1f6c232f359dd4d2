// Drawing costs that matter to the add-in: repainting a full-screen layered
// window (UpdateLayeredWindow plus composing the screen) and encoding seal
// pictures as PNG.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>

#include "atlimage/CImage.h"
#include "common/bitmap/BitmapPixels.h"
#include "gdi/gdi.h"
#include "objidl.h"
#include "windows.h"
#include "winsim/gdi_testing.h"

namespace {

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// A seal-like picture: a red ring with text-like strokes and soft edges,
// premultiplied, so the encoder sees realistic runs.
void PaintSeal(CImage& image) {
  const int size = image.GetWidth();
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<std::uint8_t*>(image.GetPixelAddress(0, y));
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - centre, y - centre) / centre;
      const bool ring = d > 0.85 && d < 0.95;
      const bool stroke = d < 0.7 && ((x * 7 + y * 3) / (size / 40 + 1)) % 5 == 0;
      const std::uint8_t a = ring || stroke ? 230 : 0;
      std::uint8_t* p = row + 4 * x;
      p[0] = static_cast<std::uint8_t>(a * 20 / 255);
      p[1] = static_cast<std::uint8_t>(a * 20 / 255);
      p[2] = a;
      p[3] = a;
    }
  }
}

void BM_PngEncodeSeal(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CImage image;
  image.Create(size, size, 32, CImage::createAlphaChannel);
  PaintSeal(image);
  std::size_t bytes = 0;
  for (auto _ : state) {
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(image.Save(stream, Gdiplus::ImageFormatPNG))) state.SkipWithError("encoding failed");
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    bytes = stat.cbSize.QuadPart;
    stream->Release();
  }
  state.counters["png_KiB"] = bytes / 1024.0;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_PngEncodeSeal)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_LayeredFullScreenRepaint(benchmark::State& state) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExW(WS_EX_LAYERED, u"BenchLayered", u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO info = TopDown32BitInfo(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH brush = CreateSolidBrush(RGB(30, 90, 200));
  int frame = 0;
  for (auto _ : state) {
    // A frame: clear to a translucent veil, draw a moving panel, push it.
    std::memset(bits, 0x40, static_cast<std::size_t>(width) * height * 4);
    const RECT panel{(frame * 13) % (width - 400), 200, (frame * 13) % (width - 400) + 400, 600};
    FillRect(memory, &panel, brush);
    POINT at{0, 0};
    SIZE size{width, height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, &at, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    benchmark::DoNotOptimize(winsim::gdi::ScreenPixel(width / 2, height / 2));  // composes the screen
    ++frame;
  }
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteObject(brush);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DestroyWindow(window);
}
BENCHMARK(BM_LayeredFullScreenRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

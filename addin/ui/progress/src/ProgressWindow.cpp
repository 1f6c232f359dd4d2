#include "ui/progress/ProgressWindow.h"

#include <cmath>
#include <limits>

#include <foundation/logging/Log.h>

#include "ui/progress/WndProgressBar.h"

WL_LOG_SOURCE("WndProgressBar")

namespace {

// One window for the whole module; all callers run on the host's UI thread.
CWndProgressBar* progressWindow = nullptr;

// float -> int truncated toward zero; a non-number or a value beyond the
// int range cannot be converted and saturates (0 for a non-number).
int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

void ShowProgressWindow(HWND parent, std::string nodeName) {
  CloseProgressWindow();
  auto* window = new CWndProgressBar(std::move(nodeName));
  if (window->Create(parent, 0) == nullptr) {
    // Without a window there is nothing to drive: the operations below then
    // behave as with no window open.
    WL_LOG(Warning, "progress window could not be created");
    delete window;
    return;
  }
  progressWindow = window;
  ShowWindow(window->GetWindowHandle(), SW_SHOW);
}

void CloseProgressWindow() {
  if (progressWindow == nullptr) return;
  CWndProgressBar* window = progressWindow;
  progressWindow = nullptr;
  window->DestroyWindow();
  delete window;
}

void SetProgressWindowText(std::u16string text) {
  if (progressWindow != nullptr) progressWindow->SetDescription(text);
}

void SetProgressWindowPercent(float fraction) {
  if (progressWindow != nullptr) progressWindow->SetPercent(fraction);
}

void AddProgressWindowPercent(float delta) {
  if (progressWindow != nullptr) progressWindow->AddPercent(delta);
}

float GetProgressWindowPercent() { return progressWindow != nullptr ? progressWindow->GetPercent() : 0.0f; }

CWndProgressBar* GetProgressWindow() { return progressWindow; }

std::uint16_t PackProgressRange(float from, float to) {
  const int start = TruncateToInt(from * 100.0f);
  const int span = TruncateToInt((to - from) * 100.0f);
  return static_cast<std::uint16_t>(static_cast<unsigned>(start) * 256u + static_cast<unsigned>(span));
}

void SetProgressInRange(std::uint16_t packedRange, std::uint32_t percent) {
  SetProgressInRangeF(packedRange, static_cast<float>(percent) / 100.0f);
}

void SetProgressInRangeF(std::uint16_t packedRange, float fraction) {
  const float start = static_cast<float>((packedRange & 0xFF00u) >> 8) / 100.0f;
  const float span = static_cast<float>(packedRange & 0xFFu) / 100.0f;
  SetProgressWindowPercent(start + span * fraction);
}

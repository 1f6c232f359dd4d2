// Controls that tests use to drive the Win32 stand-in: the machine folder,
// the performance counter, the foreground window, message-box answers and the
// screen. Production code never includes this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace winsim::testing {

// Points the simulated machine at a folder (created when missing) for this
// process; children inherit it through WINSIM_ROOT.
void SetMachineRoot(const std::filesystem::path& root);

// The performance counter: by default it follows the monotonic clock; once a
// test sets it, it stands still until set or advanced again.
void SetPerformanceCounter(std::int64_t counts);
void AdvancePerformanceCounter(std::int64_t counts);
void UseRealPerformanceCounter();
constexpr std::int64_t kPerformanceFrequency = 10'000'000;

// The foreground window answered by GetForegroundWindow.
void SetForegroundWindowForTest(HWND window);

struct MessageBoxCall {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};
void QueueMessageBoxAnswer(int answer);
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();

// The virtual screen.
void SetScreen(int width, int height, int dpi);

}  // namespace winsim::testing

// The application's main window ("OpusApp" / "XLMAIN"): it covers the
// screen, is the foreground window, and carries the ribbon strip (160 px at
// 96 dpi) or, in version 11, the command-bar strip (50 px); the rest of its
// client area is the model's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "office/host/host_kind.h"
#include "win32/types.h"

namespace winsim::office::host {

// One label the strip draws, left to right.
using StripLabels = std::function<std::vector<std::u16string>()>;

class MainWindow {
 public:
  // labels: what the strip shows when painted (ribbon buttons or bar buttons).
  // deferred: runs when the window takes the message PostDeferred posts
  // (a Quit asked for inside an event, once the outermost event returned).
  MainWindow(HostKind kind, bool commandBars, StripLabels labels, std::function<void()> deferred);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return main_; }
  HWND Strip() const { return strip_; }
  RECT DocumentArea() const;
  void RepaintStrip() const;
  void PostDeferred() const;

 private:
  HWND main_ = nullptr;
  HWND strip_ = nullptr;
  int stripHeight_ = 0;
  StripLabels labels_;
  std::function<void()> deferred_;
};

}  // namespace winsim::office::host

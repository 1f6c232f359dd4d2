/*
 * Makes the full-screen main window and the strip at its top that draws the add-ins' buttons. Each
 * window keeps a pointer to one of the MainWindow's callbacks in its user data: the strip asks for
 * its labels at every paint, and the main window runs the deferred callback when the message from
 * PostDeferred arrives. The destructor clears those pointers before it destroys the windows.
 * Posted work and painting both need the thread to pump messages.
 */
#include "host/main_window.h"

#include "gdi/gdi.h"
#include "package/office_log.h"
#include "win32/message.h"
#include "win32/user.h"
#include "win32/window.h"

namespace winsim::office::host {
namespace {

constexpr int kRibbonHeight = 160;      // pixels at 96 dpi
constexpr int kCommandBarHeight = 50;   // version 11
constexpr char16_t kStripClass[] = u"MsoCommandBarDock";

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Falls back to 96, at which the heights above apply unscaled.
  return dpi > 0 ? dpi : 96;
}

// The WM_APP range is left to applications, so this number cannot clash with a system message.
constexpr UINT kDeferredMessage = WM_APP + 0x51;

LRESULT MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDeferredMessage) {
    const auto* deferred = reinterpret_cast<const std::function<void()>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The pointer is null for messages that arrive while the window is being created or after the
    // destructor has cleared it.
    if (deferred != nullptr && *deferred) (*deferred)();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Draws the strip: a light band with the labels as a row of buttons.
LRESULT StripProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint{};
  // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH band = CreateSolidBrush(RGB(0xF3, 0xF3, 0xF3));
  FillRect(dc, &client, band);
  DeleteObject(band);
  const auto* labels = reinterpret_cast<const StripLabels*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (labels != nullptr && *labels) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    HBRUSH frame = CreateSolidBrush(RGB(0xA0, 0xA0, 0xA0));
    int x = 8;
    // Labels are fetched anew at each paint, so RepaintStrip is enough to show a change in the
    // add-ins.
    for (const std::u16string& label : (*labels)()) {
      SIZE size{};
      GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
      // Padding is 8 pixels at each side and 6 above and below the text. A first label 40 wide and
      // 16 high gets a box from 8,8 to 64,36 with its text at 16,14, and the next box starts at
      // 72.
      RECT box{x, 8, x + size.cx + 16, 8 + size.cy + 12};
      FrameRect(dc, &box, frame);
      TextOutW(dc, x + 8, 14, label.c_str(), static_cast<int>(label.size()));
      x = box.right + 8;
    }
    DeleteObject(frame);
  }
  EndPaint(window, &paint);
  return 0;
}

void RegisterOnce(const char16_t* name, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // A class stays registered after its windows are gone, and registering the name again would fail
  // for a second host.
  if (GetClassInfoExW(nullptr, name, &existing) != FALSE) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  if (RegisterClassExW(&windowClass) == 0) Log().error("the window class cannot be registered");
}

}  // namespace

MainWindow::MainWindow(HostKind kind, bool commandBars, StripLabels labels, std::function<void()> deferred)
    : labels_(std::move(labels)), deferred_(std::move(deferred)) {
  const char16_t* mainClass = IsWordLike(kind) ? u"OpusApp" : u"XLMAIN";
  RegisterOnce(mainClass, MainProcedure);
  RegisterOnce(kStripClass, StripProcedure);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const std::u16string title = std::u16string(HostName(kind));
  main_ = CreateWindowExW(0, mainClass, title.c_str(), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                          nullptr, nullptr, nullptr, nullptr);
  if (main_ == nullptr) {
    Log().error("the main window cannot be made");
    // Both handles stay null; RepaintStrip and PostDeferred test for that and do nothing.
    return;
  }
  // The address of a member is stored, so the object must stay where it is; its deleted copy
  // operations see to that.
  SetWindowLongPtrW(main_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&deferred_));
  // Multiplies before dividing to keep the fraction as long as possible: at 144 dpi 160 becomes
  // 240, and at 120 dpi 50 becomes 62, rounded down.
  stripHeight_ = (commandBars ? kCommandBarHeight : kRibbonHeight) * ScreenDpi() / 96;
  strip_ = CreateWindowExW(0, kStripClass, commandBars ? u"Command Bars" : u"Ribbon", WS_CHILD | WS_VISIBLE, 0, 0,
                           width, stripHeight_, main_, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(strip_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&labels_));
  SetForegroundWindow(main_);
  SetActiveWindow(main_);
}

MainWindow::~MainWindow() {
  // DestroyWindow sends messages to the procedures, so the pointers are cleared first. IsWindow
  // covers a window that was destroyed already.
  if (strip_ != nullptr && IsWindow(strip_)) SetWindowLongPtrW(strip_, GWLP_USERDATA, 0);
  if (main_ != nullptr && IsWindow(main_)) {
    SetWindowLongPtrW(main_, GWLP_USERDATA, 0);
    // Destroys the strip too, as it is a child of this window.
    DestroyWindow(main_);
  }
}

RECT MainWindow::DocumentArea() const {
  RECT client{};
  GetClientRect(main_, &client);
  // The rectangle is in client coordinates and starts right below the strip.
  client.top = stripHeight_;
  return client;
}

void MainWindow::PostDeferred() const {
  // Returns at once; the callback runs later from the message loop, outside the call that asked
  // for it.
  if (main_ != nullptr) PostMessageW(main_, kDeferredMessage, 0, 0);
}

void MainWindow::RepaintStrip() const {
  if (strip_ != nullptr) InvalidateRect(strip_, nullptr, TRUE);
}

}  // namespace winsim::office::host

// The one monitor of the virtual screen and its work area.
#include "dc_object.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/window.h"

namespace {

constexpr int kTaskBarHeight = 40;
const HMONITOR kPrimaryMonitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x50000001));

RECT ScreenRect() {
  const auto screen = winsim::detail::Screen();
  return RECT{0, 0, screen.width, screen.height};
}

RECT WorkArea() {
  RECT area = ScreenRect();
  area.bottom = std::max(area.top, area.bottom - kTaskBarHeight);
  return area;
}

}  // namespace

extern "C" HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const RECT screen = ScreenRect();
  if (!PtInRect(&screen, point) && flags == MONITOR_DEFAULTTONULL) return nullptr;
  return kPrimaryMonitor;
}

extern "C" HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimaryMonitor;
  const RECT screen = ScreenRect();
  RECT overlap{};
  if (!IntersectRect(&overlap, &rect, &screen) && flags == MONITOR_DEFAULTTONULL) return nullptr;
  return kPrimaryMonitor;
}

extern "C" BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != kPrimaryMonitor || info == nullptr || info->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = ScreenRect();
  info->rcWork = WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

extern "C" BOOL SystemParametersInfoW(UINT action, UINT, LPVOID value, UINT) {
  if (action == SPI_GETWORKAREA && value != nullptr) {
    *static_cast<RECT*>(value) = WorkArea();
    return TRUE;
  }
  winsim::detail::Log().warn("SystemParametersInfoW: action {:#x} is not modelled", action);
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

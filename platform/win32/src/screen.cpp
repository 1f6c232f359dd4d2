// The virtual screen and the DCs that report its capabilities.
#include <mutex>
#include <unordered_map>

#include "dc_object.h"
#include "log.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "winsim/testing.h"

namespace winsim::detail {

namespace {
// Guards g_screen, so a reader gets width, height and dpi from one and the same SetScreen call.
std::mutex g_screenMutex;
// Width and height in pixels, then dpi; these values hold until SetScreen replaces them.
ScreenState g_screen{1920, 1080, 96};
}  // namespace

ScreenState Screen() {
  std::lock_guard lock(g_screenMutex);
  return g_screen;
}

void SetScreen(ScreenState screen) {
  std::lock_guard lock(g_screenMutex);
  g_screen = screen;
}

// Keyed by the handle's numeric value. The map owns the DcObjects, and they leave it only through
// Remove.
struct DcTable::State {
  std::unordered_map<std::uintptr_t, std::unique_ptr<DcObject>> dcs;
  // Handle values start here and rise by 4, so the first two DCs get 0x60000000 and 0x60000004,
  // and a removed DC's value is not handed out again soon.
  std::uintptr_t next = 0x60000000;
};

DcTable& DcTable::Instance() {
  static DcTable* const table = new DcTable;
  return *table;
}

// The caller must hold mutex_, because the returned reference is used without further locking. The
// State is allocated once and never destroyed, so DC calls made during static destruction still
// find it.
DcTable::State& DcTable::StateLocked() const {
  static State* const state = new State;
  return *state;
}

HDC DcTable::Insert(std::unique_ptr<DcObject> dc) {
  std::lock_guard lock(mutex_);
  State& state = StateLocked();
  const auto handle = reinterpret_cast<HDC>(state.next);
  state.next += 4;
  // The handle is stored in the object before the map takes ownership, so the copies Find returns
  // carry it too.
  dc->handle = handle;
  state.dcs.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(dc));
  return handle;
}

// Returns a copy, so the caller can read it after the lock is gone and even after another thread
// removes the DC. Changes to the copy do not reach the table; lasting drawing state goes through
// AttachState.
std::unique_ptr<DcObject> DcTable::Find(HDC dc) const {
  std::lock_guard lock(mutex_);
  State& state = StateLocked();
  const auto found = state.dcs.find(reinterpret_cast<std::uintptr_t>(dc));
  return found == state.dcs.end() ? nullptr : std::make_unique<DcObject>(*found->second);
}

std::shared_ptr<void> DcTable::AttachState(HDC dc, std::shared_ptr<void> state) {
  std::lock_guard lock(mutex_);
  auto& dcs = StateLocked().dcs;
  const auto found = dcs.find(reinterpret_cast<std::uintptr_t>(dc));
  if (found == dcs.end()) return nullptr;
  // The first state attached wins. A later caller's state is dropped and it receives the existing
  // one, so callers must use the returned pointer and not the one they passed in.
  if (!found->second->drawingState) found->second->drawingState = std::move(state);
  return found->second->drawingState;
}

std::size_t DcTable::Count() const {
  std::lock_guard lock(mutex_);
  return StateLocked().dcs.size();
}

bool DcTable::Remove(HDC dc) {
  std::lock_guard lock(mutex_);
  return StateLocked().dcs.erase(reinterpret_cast<std::uintptr_t>(dc)) != 0;
}

}  // namespace winsim::detail

using winsim::detail::DcKind;
using winsim::detail::DcObject;
using winsim::detail::DcTable;
using winsim::detail::Log;

extern "C" HDC GetDC(HWND window) {
  if (window != nullptr && !winsim::detail::CheckWindow(window, "GetDC")) return nullptr;
  auto dc = std::make_unique<DcObject>();
  // A null window asks for the whole screen and skips the window check above; any other value must
  // pass CheckWindow first.
  dc->kind = window == nullptr ? DcKind::Screen : DcKind::Window;
  dc->window = window;
  return DcTable::Instance().Insert(std::move(dc));
}

extern "C" int ReleaseDC(HWND window, HDC dc) {
  const auto found = DcTable::Instance().Find(dc);
  // The window must be the one given to GetDC, with null matching a screen DC. Memory DCs are
  // refused by kind, even when their window field happens to match.
  if (found == nullptr || found->kind == DcKind::Memory || found->window != window) {
    Log().warn("ReleaseDC: {} is not a DC GetDC gave for window {}", static_cast<const void*>(dc),
               static_cast<const void*>(window));
    return 0;
  }
  DcTable::Instance().Remove(dc);
  return 1;
}

extern "C" int GetDeviceCaps(HDC dc, int index) {
  if (DcTable::Instance().Find(dc) == nullptr) {
    Log().warn("GetDeviceCaps: {} is not a DC", static_cast<const void*>(dc));
    return 0;
  }
  // The DC only has to exist; the answers come from the current screen. A DC obtained before
  // SetScreen therefore reports the new size and dpi afterwards.
  const auto screen = winsim::detail::Screen();
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return screen.dpi;
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return 32;
    default: Log().warn("GetDeviceCaps: index {} is not modelled", index); return 0;
  }
}

extern "C" int GetSystemMetrics(int index) {
  const auto screen = winsim::detail::Screen();
  switch (index) {
    case SM_CXSCREEN: return screen.width;
    case SM_CYSCREEN: return screen.height;
    default: Log().warn("GetSystemMetrics: index {} is not modelled", index); return 0;
  }
}

namespace winsim::testing {

void SetScreen(int width, int height, int dpi) { winsim::detail::SetScreen({width, height, dpi}); }

}  // namespace winsim::testing

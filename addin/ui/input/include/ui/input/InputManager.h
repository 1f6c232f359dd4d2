// The thread's hub for pointer input: the pages post events as their mouse
// messages arrive, and the frame step hands them, oldest first, to every
// active input delegate. Delegates may come and go at any time, even during
// a delivery; the registry defers both so that delivery never calls one that
// is being added or has been removed.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <windows.h>

#include "foundation/timing/AsyncContainer.h"
#include "ui/geometry/Vector2f.h"
#include "ui/input/PointerEvent.h"

class CWLInputDelegate;

class CWLInputManager {
 public:
  CWLInputManager() = default;
  ~CWLInputManager() = default;
  CWLInputManager(const CWLInputManager&) = delete;
  CWLInputManager& operator=(const CWLInputManager&) = delete;

  // Queues an event of any kind, stamped with the application clock, even
  // while posting is disabled.
  void PostPointerEvent(std::int32_t kind, const Vector2f& point);

  // The pages' posts; dropped while the manager is disabled.
  void PostLeftButtonDown(const Vector2f& point);
  void PostRightButtonDown(const Vector2f& point);
  void PostLeftButtonUp(const Vector2f& point);
  void PostRightButtonUp(const Vector2f& point);
  void PostPointerMove(const Vector2f& point);

  // The frame step: registrations take effect, the queued events are
  // delivered (also those posted during the delivery), removals are erased.
  void Tick(float frameSeconds);

  void RegisterDelegate(CWLInputDelegate* inputDelegate);
  void UnregisterDelegate(CWLInputDelegate* inputDelegate);

  // Hands the text and the value to every active delegate's OnText.
  void BroadcastText(std::string text, std::uint32_t value);

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

  // For tests and diagnostics.
  std::int32_t GetDelegateState(CWLInputDelegate* inputDelegate) const { return delegates_.GetState(inputDelegate); }
  std::size_t GetQueuedEventCount() const { return events_.size(); }

 private:
  void Deliver(const PointerEvent& event);

  bool enabled_ = true;
  CAsyncContainer<CWLInputDelegate, 0> delegates_;
  std::deque<std::unique_ptr<PointerEvent>> events_;
};

// The calling thread's manager, made on first use and kept until the module
// unloads.
CWLInputManager* GetThreadInputManager();

namespace ui {

// The screen point of a mouse message's lParam: client coordinates read as
// signed 16-bit values (a captured pointer left or above the window is
// negative), converted with ClientToScreen.
Vector2f PointerScreenPoint(HWND window, LPARAM lParam);

// Posts the pointer event of a mouse message (WM_LBUTTONDOWN, WM_RBUTTONDOWN,
// WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE) to the thread's manager; answers
// false for any other message.
bool PostPointerMessage(HWND window, UINT message, LPARAM lParam);

}  // namespace ui

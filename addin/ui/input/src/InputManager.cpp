/*
 * Queues pointer events for a thread and delivers them to its active delegates. Window messages
 * pass through PostPointerMessage to the posting methods, and nothing reaches a delegate until
 * Tick drains the queue. Tick commits registrations first and purges removals last, so the
 * delegate set is settled around the deliveries. Text skips the queue and is handed over at once
 * by BroadcastText.
 */
#include "ui/input/InputManager.h"

#include <foundation/ThreadInstanceRegistry.h>

#include "foundation/environment/AppEnvironment.h"
#include "ui/input/InputDelegate.h"

void CWLInputManager::PostPointerEvent(std::int32_t kind, const Vector2f& point) {
  auto event = std::make_unique<PointerEvent>();
  event->kind = kind;
  event->point = point;
  event->time = GetAppEnvironment().GetClockSeconds();
  events_.push_back(std::move(event));
}

void CWLInputManager::PostLeftButtonDown(const Vector2f& point) {
  // Disabling stops new posts only; events already queued are still delivered by Tick.
  if (enabled_) PostPointerEvent(PointerLeftDown, point);
}

void CWLInputManager::PostRightButtonDown(const Vector2f& point) {
  if (enabled_) PostPointerEvent(PointerRightDown, point);
}

void CWLInputManager::PostLeftButtonUp(const Vector2f& point) {
  if (enabled_) PostPointerEvent(PointerLeftUp, point);
}

void CWLInputManager::PostRightButtonUp(const Vector2f& point) {
  if (enabled_) PostPointerEvent(PointerRightUp, point);
}

void CWLInputManager::PostPointerMove(const Vector2f& point) {
  if (enabled_) PostPointerEvent(PointerMove, point);
}

void CWLInputManager::Tick(float /*frameSeconds*/) {
  // Must come before the deliveries, or delegates registered since the last step would miss the
  // events now waiting.
  delegates_.CommitPending();
  // Events posted by a listener join the queue and are delivered in this
  // same step, after the ones already waiting.
  while (!events_.empty()) {
    // Copied and popped before delivery, so a listener that posts more, or even runs a nested
    // Tick, never meets this event again.
    const PointerEvent event = *events_.front();
    events_.pop_front();
    Deliver(event);
  }
  delegates_.PurgeRemoved();
}

void CWLInputManager::Deliver(const PointerEvent& event) {
  // The snapshot fixes who may be called; the live state, read before each
  // call, drops a delegate that an earlier call unregistered or re-added.
  const auto snapshot = delegates_.Snapshot();
  for (const auto& entry : snapshot) {
    CWLInputDelegate* target = entry.first;
    // Must precede any use of target: the delegate may have been destroyed by an earlier listener,
    // and its destructor unregisters it.
    if (delegates_.GetState(target) != async_item_state::kActive) continue;
    switch (event.kind) {
      case PointerLeftDown: target->OnPointerDown(event.point); break;
      case PointerRightDown: target->OnRightPointerDown(event.point); break;
      case PointerLeftUp: target->OnPointerUp(event.point); break;
      case PointerRightUp: target->OnRightPointerUp(event.point); break;
      case PointerMove: target->OnPointerMove(event.point); break;
      // PostPointerEvent accepts any kind, so an unknown one ends here without effect.
      default: break;
    }
  }
}

void CWLInputManager::RegisterDelegate(CWLInputDelegate* inputDelegate) { delegates_.Add(inputDelegate); }

void CWLInputManager::UnregisterDelegate(CWLInputDelegate* inputDelegate) { delegates_.Remove(inputDelegate); }

void CWLInputManager::BroadcastText(std::string text, std::uint32_t value) {
  const auto snapshot = delegates_.Snapshot();
  for (const auto& entry : snapshot) {
    if (entry.second != async_item_state::kActive) continue;
    CWLInputDelegate* target = entry.first;
    if (!delegates_.BeginUse(target)) continue;  // left the active state during this broadcast
    // Each delegate receives its own copy of the text, so one cannot change what the next one
    // sees.
    target->OnText(text, value);
    delegates_.EndUse(target, true);
  }
}

// Events posted from another thread would land in that thread's own manager.
CWLInputManager* GetThreadInputManager() { return &GetThreadInstanceOf<CWLInputManager>(); }

namespace ui {

Vector2f PointerScreenPoint(HWND window, LPARAM lParam) {
  // An lParam of 0x0010FFFB gives x -5 and y 16.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(window, &point);
  return Vector2f(point);
}

// True means the message was recognised, even if a disabled manager dropped the event.
bool PostPointerMessage(HWND window, UINT message, LPARAM lParam) {
  CWLInputManager* manager = GetThreadInputManager();
  switch (message) {
    case WM_LBUTTONDOWN: manager->PostLeftButtonDown(PointerScreenPoint(window, lParam)); return true;
    case WM_RBUTTONDOWN: manager->PostRightButtonDown(PointerScreenPoint(window, lParam)); return true;
    case WM_LBUTTONUP: manager->PostLeftButtonUp(PointerScreenPoint(window, lParam)); return true;
    case WM_RBUTTONUP: manager->PostRightButtonUp(PointerScreenPoint(window, lParam)); return true;
    case WM_MOUSEMOVE: manager->PostPointerMove(PointerScreenPoint(window, lParam)); return true;
    default: return false;
  }
}

}  // namespace ui

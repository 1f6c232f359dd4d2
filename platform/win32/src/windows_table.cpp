#include <unordered_map>

#include "window_object.h"

namespace winsim::detail {

struct WindowTable::State {
  std::unordered_map<std::uintptr_t, std::unique_ptr<WindowObject>> windows;
  std::vector<HWND> topLevel;
  std::uintptr_t next = 0x40000010;  // apart from kernel handles and registry keys
  HWND desktop = nullptr;
};

WindowTable& WindowTable::Instance() {
  static WindowTable* const table = new WindowTable;  // windows may be destroyed during exit
  return *table;
}

WindowTable::State& WindowTable::StateLocked() const {
  static State* const state = new State;
  return *state;
}

HWND WindowTable::InsertLocked(std::unique_ptr<WindowObject> window) {
  State& state = StateLocked();
  const auto handle = reinterpret_cast<HWND>(state.next);
  state.next += 0x10;
  window->handle = handle;
  // The caller has checked the parent; a desktop parent makes a top-level window.
  if (window->parent == state.desktop) window->parent = nullptr;
  if (WindowObject* parent = FindLocked(window->parent)) {
    parent->children.push_back(handle);
  } else {
    window->parent = nullptr;
    state.topLevel.push_back(handle);
  }
  state.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(window));
  return handle;
}

WindowObject* WindowTable::FindLocked(HWND handle) const {
  if (handle == nullptr) return nullptr;
  State& state = StateLocked();
  const auto found = state.windows.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == state.windows.end() ? nullptr : found->second.get();
}

std::vector<HWND> WindowTable::RemoveTreeLocked(HWND handle) {
  State& state = StateLocked();
  std::vector<HWND> removed;
  WindowObject* window = FindLocked(handle);
  if (window == nullptr || handle == state.desktop) return removed;
  const std::vector<HWND> children = window->children;
  for (const HWND child : children) {
    const auto below = RemoveTreeLocked(child);
    removed.insert(removed.end(), below.begin(), below.end());
  }
  auto unlink = [handle](std::vector<HWND>& list) { std::erase(list, handle); };
  if (WindowObject* parent = FindLocked(window->parent)) unlink(parent->children);
  unlink(state.topLevel);
  state.windows.erase(reinterpret_cast<std::uintptr_t>(handle));
  removed.push_back(handle);
  return removed;
}

std::vector<HWND> WindowTable::TopLevelLocked() const { return StateLocked().topLevel; }

HWND WindowTable::DesktopLocked() {
  State& state = StateLocked();
  if (state.desktop == nullptr) {
    auto desktop = std::make_unique<WindowObject>();
    desktop->className = u"#32769";
    const auto handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x40000000));
    desktop->handle = handle;
    state.desktop = handle;
    state.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(desktop));
  }
  return state.desktop;
}

}  // namespace winsim::detail

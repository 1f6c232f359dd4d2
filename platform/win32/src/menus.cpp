// Menus as item lists; TrackPopupMenu is answered from the test's queue.
#include <cstring>
#include <optional>
#include <map>
#include <mutex>

#include "log.h"
#include "text.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/menu.h"
#include "win32/window.h"
#include "winsim/answered_calls.h"
#include "winsim/testing.h"

using winsim::detail::Log;
using winsim::detail::CheckWindow;

namespace {

// Menus refer to their submenus by handle, not by pointer, so an entry whose submenu was destroyed
// leads to a failed lookup instead of freed memory.
struct MenuItem {
  UINT flags = 0;   // MF_ state and kind bits
  UINT_PTR id = 0;  // the submenu's handle for MF_POPUP
  std::u16string text;
};

// The mutex is not recursive: code that holds it uses the helpers taking a MenuState and must not
// call the exported functions, which lock it themselves.
struct MenuState {
  std::mutex mutex;
  // Adding or erasing other menus does not move a map entry, so a pointer to an item list survives
  // that, though not the erasing of its own menu.
  std::map<std::uintptr_t, std::vector<MenuItem>> menus;
  // Goes up by 0x10 for each menu and is never turned back, so the handle of a destroyed menu
  // stays unknown.
  std::uintptr_t next = 0x5A000010;
};

MenuState& State() {
  static MenuState* const state = new MenuState;
  return *state;
}

// The one store of queued answers and recorded calls, shared by TrackPopupMenuEx and the testing
// functions at the end.
auto& Popups() { return winsim::StandInAnswers<winsim::testing::PopupMenuCall, UINT>(); }

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;

// The pointer may be used only while the caller still holds the mutex.
std::vector<MenuItem>* FindLocked(MenuState& state, HMENU menu) {
  const auto found = state.menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return found == state.menus.end() ? nullptr : &found->second;
}

// The list holding the item and its index: by position in this menu, or
// by command anywhere below it.
std::pair<std::vector<MenuItem>*, std::size_t> Locate(MenuState& state, HMENU menu, UINT item, UINT flags) {
  std::vector<MenuItem>* items = FindLocked(state, menu);
  if (items == nullptr) return {nullptr, 0};
  // A position counts in this menu alone and may name a submenu or a separator; one past the end
  // finds nothing.
  if ((flags & MF_BYPOSITION) != 0) return item < items->size() ? std::pair{items, std::size_t{item}} : std::pair{nullptr, std::size_t{0}};
  // The command search goes depth first and the first match wins: with id 5 both inside a submenu
  // at position 0 and directly at position 1, the one in the submenu is found. Submenu entries are
  // not matched themselves, because their id is a handle.
  for (std::size_t i = 0; i < items->size(); ++i) {
    const MenuItem& entry = (*items)[i];
    if ((entry.flags & MF_POPUP) != 0) {
      const auto below = Locate(state, reinterpret_cast<HMENU>(entry.id), item, flags);
      if (below.first != nullptr) return below;
    } else if ((entry.flags & MF_SEPARATOR) == 0 && entry.id == item) {
      return {items, i};
    }
  }
  return {nullptr, 0};
}

HMENU Create() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto handle = reinterpret_cast<HMENU>(state.next);
  state.next += 0x10;
  state.menus.emplace(reinterpret_cast<std::uintptr_t>(handle), std::vector<MenuItem>{});
  return handle;
}

void DestroyLocked(MenuState& state, HMENU menu) {
  const auto found = state.menus.find(reinterpret_cast<std::uintptr_t>(menu));
  if (found == state.menus.end()) return;
  // The items are moved out and the menu erased before the recursion, so a menu reached a second
  // time is already unknown and the descent stops there.
  const std::vector<MenuItem> items = std::move(found->second);
  state.menus.erase(found);
  for (const MenuItem& item : items)
    if ((item.flags & MF_POPUP) != 0) DestroyLocked(state, reinterpret_cast<HMENU>(item.id));
}

// Without a place the item goes to the end. Otherwise the pair holds the position and the flags
// that tell whether it is an index or a command id.
BOOL Insert(HMENU menu, std::optional<std::pair<UINT, UINT>> where, UINT flags, UINT_PTR id, LPCWSTR text) {
  if ((flags & (MF_BITMAP | MF_OWNERDRAW)) != 0) {
    Log().warn("menus: bitmap and owner-drawn items are not modelled");
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<MenuItem>* items = FindLocked(state, menu);
  // A submenu has to exist before it can be attached, which is why LoadMenuIndirectW creates it
  // first.
  if (items == nullptr || ((flags & MF_POPUP) != 0 && FindLocked(state, reinterpret_cast<HMENU>(id)) == nullptr)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // MF_BYPOSITION tells how to find the place and is no property of the item, so it is not stored.
  MenuItem item{flags & ~MF_BYPOSITION, id, std::u16string(winsim::detail::WideView(text))};
  std::vector<MenuItem>* target = items;
  std::size_t index = items->size();
  if (where) {
    const auto [position, byFlags] = *where;
    if ((byFlags & MF_BYPOSITION) != 0) {
      // An index beyond the end is brought back to it: position 10 in a menu of three items
      // inserts at 3. The value 0xFFFFFFFF, -1 as a UINT, asks for the end outright.
      index = position == 0xFFFFFFFFu ? items->size() : std::min<std::size_t>(position, items->size());
    } else {
      const auto found = Locate(state, menu, position, MF_BYCOMMAND);
      if (found.first == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      // The command may sit in a submenu; the new item then goes into that submenu's list, just
      // before the item found.
      target = found.first;
      index = found.second;
    }
  }
  target->insert(target->begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return TRUE;
}

// Flattens the menu into the commands a user could pick: a File submenu with items 1 and 2, a
// separator and item 3 come out as 1, 2, 3. Whether an item is enabled depends on its own flags
// alone.
void Snapshot(MenuState& state, HMENU menu, std::vector<winsim::testing::PopupMenuItem>& out) {
  const std::vector<MenuItem>* items = FindLocked(state, menu);
  if (items == nullptr) return;
  for (const MenuItem& item : *items) {
    if ((item.flags & MF_SEPARATOR) != 0) continue;
    if ((item.flags & MF_POPUP) != 0) {
      Snapshot(state, reinterpret_cast<HMENU>(item.id), out);
      continue;
    }
    out.push_back({static_cast<UINT>(item.id), item.text, (item.flags & (MF_GRAYED | MF_DISABLED)) == 0,
                   (item.flags & MF_CHECKED) != 0});
  }
}

}  // namespace

// Menu bars and popup menus are the same thing in this table, so a handle from either call can
// serve as a submenu.
extern "C" HMENU CreateMenu() { return Create(); }
extern "C" HMENU CreatePopupMenu() { return Create(); }

extern "C" BOOL DestroyMenu(HMENU menu) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (FindLocked(state, menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Submenus are destroyed too. An entry in a parent menu that names this handle stays in place
  // and finds nothing from then on.
  DestroyLocked(state, menu);
  return TRUE;
}

extern "C" BOOL IsMenu(HMENU menu) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return FindLocked(state, menu) != nullptr ? TRUE : FALSE;
}

extern "C" BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  return Insert(menu, std::nullopt, flags, id, text);
}

extern "C" BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  // The flags are passed twice: once to interpret position, once as the new item's own bits.
  return Insert(menu, std::pair{position, flags}, flags, id, text);
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto [items, index] = Locate(state, menu, position, flags);
  if (items == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Copied because the erase destroys the entry, while its flags and id are still needed below.
  const MenuItem item = (*items)[index];
  items->erase(items->begin() + static_cast<std::ptrdiff_t>(index));
  // DeleteMenu destroys the detached submenu. After RemoveMenu its handle stays valid, so the
  // caller can attach it elsewhere or must destroy it.
  if (destroySubmenu && (item.flags & MF_POPUP) != 0) DestroyLocked(state, reinterpret_cast<HMENU>(item.id));
  return TRUE;
}

}  // namespace

extern "C" BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }
extern "C" BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }

extern "C" DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto [items, index] = Locate(state, menu, item, flags);
  if (items == nullptr) return static_cast<DWORD>(-1);
  MenuItem& entry = (*items)[index];
  const DWORD previous = entry.flags & (MF_GRAYED | MF_DISABLED);
  // Only the two enabling bits change. As MF_ENABLED is 0, flags without either bit enable the
  // item: 0x9 (checked and grayed) becomes 0x8, and the answer is the old 0x1.
  entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

extern "C" DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto [items, index] = Locate(state, menu, item, flags);
  if (items == nullptr) return static_cast<DWORD>(-1);
  MenuItem& entry = (*items)[index];
  const DWORD previous = entry.flags & MF_CHECKED;
  // MF_UNCHECKED is 0, so flags without MF_CHECKED clear the mark and leave the other bits alone.
  entry.flags = (entry.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

extern "C" UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto [items, index] = Locate(state, menu, item, flags);
  if (items == nullptr) return static_cast<UINT>(-1);
  const MenuItem& entry = (*items)[index];
  if ((entry.flags & MF_POPUP) != 0) {
    const auto* sub = FindLocked(state, reinterpret_cast<HMENU>(entry.id));
    // For a submenu the item count goes above the low byte of flags: three items with MF_POPUP
    // (0x10) give 0x310. A destroyed submenu counts as 0 items. This branch is reached by position
    // only, since Locate does not match submenus by command.
    return (static_cast<UINT>(sub != nullptr ? sub->size() : 0) << 8) | (entry.flags & 0xFFu);
  }
  return entry.flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
}

extern "C" int GetMenuItemCount(HMENU menu) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto* items = FindLocked(state, menu);
  if (items == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(items->size());
}

extern "C" UINT GetMenuItemID(HMENU menu, int position) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto* items = FindLocked(state, menu);
  if (items == nullptr || position < 0 || static_cast<std::size_t>(position) >= items->size()) return 0xFFFFFFFFu;
  const MenuItem& item = (*items)[static_cast<std::size_t>(position)];
  // A submenu has no command id, so it gives the same answer as a position out of range.
  return (item.flags & MF_POPUP) != 0 ? 0xFFFFFFFFu : static_cast<UINT>(item.id);
}

extern "C" HMENU GetSubMenu(HMENU menu, int position) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto* items = FindLocked(state, menu);
  if (items == nullptr || position < 0 || static_cast<std::size_t>(position) >= items->size()) return nullptr;
  const MenuItem& item = (*items)[static_cast<std::size_t>(position)];
  return (item.flags & MF_POPUP) != 0 ? reinterpret_cast<HMENU>(item.id) : nullptr;
}

extern "C" int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxChars, UINT flags) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto [items, index] = Locate(state, menu, item, flags);
  if (items == nullptr) return 0;
  const std::u16string& label = (*items)[index].text;
  // Without a usable buffer the answer is the full length, not counting the terminator, so that a
  // caller can size its buffer first.
  if (text == nullptr || maxChars <= 0) return static_cast<int>(label.size());
  // One place is kept for the terminator: "Open" with maxChars 4 is cut to "Ope" and answers 3.
  const std::size_t count = std::min(label.size(), static_cast<std::size_t>(maxChars - 1));
  label.copy(text, count);
  text[count] = u'\0';
  return static_cast<int>(count);
}

// Builds the menu by walking the template in memory. No length is passed in, so the template must
// be complete: each text ends with a zero unit and each level with an item marked MF_END.
extern "C" HMENU LoadMenuIndirectW(const void* menuTemplate) {
  if (menuTemplate == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto* at = static_cast<const unsigned char*>(menuTemplate);
  WORD version = 0;
  WORD offset = 0;
  // Copied bytewise because the template need not be aligned for WORD access.
  std::memcpy(&version, at, 2);
  std::memcpy(&offset, at + 2, 2);
  if (version != 0) {
    Log().warn("LoadMenuIndirectW: only MENUITEMTEMPLATE (version 0) is modelled");
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The header takes 4 bytes, and the offset counts from its end to the first item.
  at += 4 + offset;
  // Moves the shared position on, so a nested level goes on reading where its parent stopped and
  // the parent resumes after it.
  const auto take = [&at]() {
    WORD value = 0;
    std::memcpy(&value, at, 2);
    at += 2;
    return value;
  };
  // Items are read depth first; MF_END (0x80) closes a level.
  const auto readLevel = [&](auto&& self, HMENU menu) -> void {
    for (;;) {
      const WORD option = take();
      WORD id = 0;
      // A submenu entry has no id word; its text follows the option word directly.
      if ((option & MF_POPUP) == 0) id = take();
      std::u16string text;
      for (WORD unit = take(); unit != 0; unit = take()) text.push_back(static_cast<char16_t>(unit));
      // The end mark describes the template's layout and would otherwise be stored as a state bit
      // of the item. MF_POPUP is put back below, where the submenu's handle is known.
      const UINT flags = option & ~0x80u & ~MF_POPUP;
      if ((option & MF_POPUP) != 0) {
        const HMENU sub = CreatePopupMenu();
        // The submenu's items follow its entry in the template, so they are read before anything
        // else of this level.
        self(self, sub);
        AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
      } else if (id == 0 && text.empty()) {
        // An item with neither id nor text is how the template writes a separator.
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(menu, flags, id, text.c_str());
      }
      // option belongs to this round of this level, so after a nested level it still tells whether
      // the submenu was the last entry here.
      if ((option & 0x80u) != 0) return;
    }
  };
  const HMENU menu = CreateMenu();
  // Runs without the mutex, since CreatePopupMenu and AppendMenuW each lock it themselves.
  readLevel(readLevel, menu);
  return menu;
}

extern "C" BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!CheckWindow(owner, "TrackPopupMenuEx")) return FALSE;
  const bool notify = (flags & TPM_NONOTIFY) == 0;
  if (notify) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    // Sent before the snapshot and with no lock held, so the owner's handler can still add, enable
    // or check items and the recorded menu shows the result.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  }
  winsim::testing::PopupMenuCall shown{menu, flags, x, y, owner, {}, 0};
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    Snapshot(state, menu, shown.items);
  }
  const winsim::testing::PopupMenuCall call = Popups().Take<UINT>([&](std::optional<UINT> queued) {
    // With no answer queued, chosen stays 0, as if the user had dismissed the menu.
    if (!queued) return shown;
    const UINT wanted = *queued;
    const auto item = std::find_if(shown.items.begin(), shown.items.end(),
                                   [&](const winsim::testing::PopupMenuItem& i) { return i.id == wanted; });
    // An answer of 0 is accepted as a dismissal. Any other must be an enabled item of the
    // flattened list, or the warning is logged and nothing is chosen.
    if (wanted != 0 && (item == shown.items.end() || !item->enabled)) {
      Log().warn("TrackPopupMenu: the queued answer {} is not an enabled item of this menu", wanted);
    } else {
      shown.chosen = wanted;
    }
    return shown;
  });
  if (notify) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // The caller gets the command id itself, 0 when nothing was chosen, and no WM_COMMAND is posted.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(call.chosen);
  if (call.chosen == 0) return FALSE;
  // Posted rather than sent, so the owner handles the command from its message queue and not
  // inside this call.
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(call.chosen, 0), 0);
  return TRUE;
}

// The reserved number and the rectangle are ignored; the rest goes through TrackPopupMenuEx, so
// both calls take answers from the same queue.
extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

namespace winsim::testing {

// Queue the answer before the menu is shown; an id of 0 plays a user who dismisses it.
void QueuePopupMenuAnswer(UINT itemId) { Popups().Queue(itemId); }
std::vector<PopupMenuCall> PopupMenuCalls() { return Popups().Calls(); }
void ClearPopupMenuCalls() { Popups().Clear(); }

}  // namespace winsim::testing

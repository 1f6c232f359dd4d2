/*
 * Swaps an edit's window procedure for EditSubclassWndProc and keeps the old one in an entry of
 * the thread's map. A message then runs through the page's first hook, the saved procedure and the
 * page's Done hook. A negative answer from the first hook ends the message there, and a negative
 * one from the second replaces the result. The window procedure looks its entry up in the map of
 * the thread it runs on, so an edit must be registered on the thread that handles its messages.
 */
#include "ui/resources/EditSubclassMap.h"

#include <foundation/ThreadInstanceRegistry.h>

namespace {

constexpr WPARAM kDeleteKey = 0x2E;

bool IsCharMessage(UINT message) { return message == WM_CHAR || message == WM_IME_CHAR; }

}  // namespace

void CEditSubclassMap::Subclass(CWLEditHooks* page, HWND edit) {
  // A second registration would read back EditSubclassWndProc as the saved procedure, and every
  // message would then call itself without end.
  if (edit == nullptr || IsSubclassed(edit)) return;
  auto entry = std::make_unique<EditSubclassEntry>();
  entry->page = page;
  const LONG_PTR previous =
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclassWndProc));
  if (previous == 0) return;  // not a window of ours: nothing was installed
  entry->savedProc = reinterpret_cast<WNDPROC>(previous);
  entries_[edit] = std::move(entry);
}

void CEditSubclassMap::Restore(HWND edit, const EditSubclassEntry& entry) {
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry.savedProc));
}

// The edit alone selects the entry; the page argument plays no part.
void CEditSubclassMap::Unsubclass(CWLEditHooks* /*page*/, HWND edit) {
  const auto found = entries_.find(edit);
  if (found == entries_.end()) return;
  Restore(edit, *found->second);
  entries_.erase(found);
}

void CEditSubclassMap::RemoveAllForPage(CWLEditHooks* page) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second->page == page) {
      Restore(it->first, *it->second);
      // erase gives the next valid position, so the loop advances by itself only for entries it
      // keeps.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// The marks are flags, not counts: two calls before one character still skip a single after-hook.
// Each message clears only its own mark, so after a WM_CHAR the one for WM_IME_CHAR remains.
void CEditSubclassMap::SuppressNextChar(HWND edit) {
  EditSubclassEntry* entry = Find(edit);
  if (entry == nullptr) return;
  entry->suppressed[WM_CHAR] = true;
  entry->suppressed[WM_IME_CHAR] = true;
}

void CEditSubclassMap::SuppressNextItemChar(HWND dialog, int id) { SuppressNextChar(GetDlgItem(dialog, id)); }

int CEditSubclassMap::InvokeEditExtra(HWND edit) {
  EditSubclassEntry* entry = Find(edit);
  return entry != nullptr && entry->page != nullptr ? entry->page->OnEditExtra(edit) : 0;
}

int CEditSubclassMap::InvokeEditExtraDone(HWND edit) {
  EditSubclassEntry* entry = Find(edit);
  return entry != nullptr && entry->page != nullptr ? entry->page->OnEditExtraDone(edit) : 0;
}

EditSubclassEntry* CEditSubclassMap::Find(HWND edit) {
  const auto found = entries_.find(edit);
  return found == entries_.end() ? nullptr : found->second.get();
}

CEditSubclassMap& GetThreadEditSubclassMap() { return GetThreadInstanceOf<CEditSubclassMap>(); }

LRESULT EditSubclassWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  CEditSubclassMap& map = GetThreadEditSubclassMap();
  EditSubclassEntry* entry = map.Find(edit);
  if (entry == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
  CWLEditHooks* page = entry->page;
  // Copied out before any hook runs, because a hook may unregister the edit and so destroy the
  // entry.
  const WNDPROC savedProc = entry->savedProc;
  const WCHAR c = static_cast<WCHAR>(wParam);

  int before = 0;
  if (page != nullptr) {
    if (IsCharMessage(message))
      before = page->OnEditChar(edit, c);
    else if (message == WM_LBUTTONUP)
      before = page->OnEditLButtonUp(edit);
  }
  // The edit never sees a message its page refused here.
  if (before < 0) return 0;

  const LRESULT result = CallWindowProcW(savedProc, edit, message, wParam, lParam);
  if (result < 0) return result;

  // The edit's procedure may have ended its registration (its page gone):
  // look the entry up again rather than trust the one from before.
  entry = map.Find(edit);
  if (entry == nullptr || entry->page == nullptr) return result;
  int after = 0;
  if (IsCharMessage(message)) {
    const auto suppressed = entry->suppressed.find(message);
    if (suppressed != entry->suppressed.end())
      entry->suppressed.erase(suppressed);
    else
      after = entry->page->OnEditCharDone(edit, c);
  } else if (message == WM_KEYDOWN && wParam == kDeleteKey) {
    // Delete arrives as a key-down without a WM_CHAR, so it is reported here under its key code,
    // and only after the edit has handled it.
    after = entry->page->OnEditCharDone(edit, static_cast<WCHAR>(kDeleteKey));
  } else if (message == WM_LBUTTONUP) {
    after = entry->page->OnEditLButtonUpDone(edit);
  }
  return after < 0 ? after : result;
}

// The thread's registry of subclassed edit controls: while an edit is
// registered its window procedure is EditSubclassWndProc, which offers the
// edit's characters, its Delete key and its left-button releases to the
// registering page's edit hooks, once before and once after the edit's own
// procedure.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <windows.h>

#include "ui/resources/EditHooks.h"

struct EditSubclassEntry {
  CWLEditHooks* page = nullptr;  // not owned
  WNDPROC savedProc = nullptr;   // the edit's procedure before subclassing
  std::map<std::uint32_t, bool> suppressed;  // messages whose next after-hook is skipped once
};

class CEditSubclassMap {
 public:
  CEditSubclassMap() = default;
  CEditSubclassMap(const CEditSubclassMap&) = delete;
  CEditSubclassMap& operator=(const CEditSubclassMap&) = delete;

  // The first page to register an edit keeps it.
  void Subclass(CWLEditHooks* page, HWND edit);
  // Puts the saved procedure back and forgets the edit.
  void Unsubclass(CWLEditHooks* page, HWND edit);
  // The same for every edit of the page; every page's destructor calls it.
  void RemoveAllForPage(CWLEditHooks* page);
  bool IsSubclassed(HWND edit) const { return entries_.count(edit) != 0; }

  // The edit's next WM_CHAR and next WM_IME_CHAR skip the after-hook once.
  void SuppressNextChar(HWND edit);
  void SuppressNextItemChar(HWND dialog, int id);

  // The registered page's OnEditExtra / OnEditExtraDone; 0 for an edit that
  // is not registered.
  int InvokeEditExtra(HWND edit);
  int InvokeEditExtraDone(HWND edit);

  EditSubclassEntry* Find(HWND edit);

 private:
  void Restore(HWND edit, const EditSubclassEntry& entry);

  std::map<HWND, std::unique_ptr<EditSubclassEntry>> entries_;
};

CEditSubclassMap& GetThreadEditSubclassMap();

LRESULT EditSubclassWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

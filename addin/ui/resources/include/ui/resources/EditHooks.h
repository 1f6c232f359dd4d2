// The edit hooks a page offers the edits it registers: the registry's
// window procedure calls them around the edit's own procedure. A hook that
// answers a negative value swallows the message (before) or makes it the
// procedure's result (after). The page base derives from this.
#pragma once

#include <windows.h>

class CWLEditHooks {
 public:
  virtual ~CWLEditHooks() = default;

  // WM_CHAR and WM_IME_CHAR before the edit's procedure.
  virtual int OnEditChar(HWND edit, WCHAR c) { return 0; }
  // WM_CHAR and WM_IME_CHAR after it (unless suppressed once), and the
  // Delete key's WM_KEYDOWN with the character 0x2E.
  virtual int OnEditCharDone(HWND edit, WCHAR c) { return 0; }
  virtual int OnEditLButtonUp(HWND edit) { return 0; }
  virtual int OnEditLButtonUpDone(HWND edit) { return 0; }
  // Reached through InvokeEditExtra / InvokeEditExtraDone only.
  virtual int OnEditExtra(HWND edit) { return 0; }
  virtual int OnEditExtraDone(HWND edit) { return 0; }
};

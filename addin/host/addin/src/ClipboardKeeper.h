// Keeps the user's clipboard across the toolbar's face pasting: the text
// and the bitmap on it are copied when the keeper is made and put back when
// it ends. The clipboard owns whatever SetClipboardData took; the keeper
// frees only what the clipboard refused.
#pragma once

#include "win32/types.h"

class ClipboardKeeper {
 public:
  ClipboardKeeper();
  ~ClipboardKeeper();
  ClipboardKeeper(const ClipboardKeeper&) = delete;
  ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

 private:
  HGLOBAL text_ = nullptr;    // a copy of CF_UNICODETEXT
  HBITMAP bitmap_ = nullptr;  // a copy of CF_BITMAP
};

/*
 * Copies the clipboard's text and bitmap in the constructor and offers the copies back in the
 * destructor, so the object's scope brackets the work that overwrites the clipboard. Real copies
 * are needed because handles from GetClipboardData belong to the clipboard and are gone after the
 * next EmptyClipboard. Other formats are not kept.
 */
#include "ClipboardKeeper.h"

#include <cstring>
#include <optional>

#include <common/bitmap/BitmapPixels.h>
#include "foundation/logging/Log.h"
#include "win32/clipboard.h"
#include "win32/global_memory.h"

WL_LOG_SOURCE("CSealAddin")

namespace {

// The copy is allocated GMEM_MOVEABLE because SetClipboardData requires movable memory. Null comes
// back when the source is null or cannot be locked.
HGLOBAL CopyGlobal(HANDLE source) {
  if (source == nullptr) return nullptr;
  const SIZE_T size = GlobalSize(source);
  const void* from = GlobalLock(source);
  if (from == nullptr) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (void* to = copy != nullptr ? GlobalLock(copy) : nullptr) {
    std::memcpy(to, from, size);
    GlobalUnlock(copy);
  }
  GlobalUnlock(source);
  return copy;
}

// Rebuilds the picture as a top-down 32-bit DIB section from its pixels; null when they cannot be
// read.
HBITMAP CopyBitmap(HANDLE source) {
  const std::optional<BitmapPixels> read = ReadBitmapPixels(static_cast<HBITMAP>(source));
  if (!read) return nullptr;
  BITMAPINFO info = TopDown32BitInfo(read->width, read->height);
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (copy != nullptr && bits != nullptr) std::memcpy(bits, read->pixels.data(), read->pixels.size() * sizeof(std::uint32_t));
  return copy;
}

}  // namespace

ClipboardKeeper::ClipboardKeeper() {
  if (OpenClipboard(nullptr) == FALSE) {
    WL_LOG(Warning, "clipboard busy: the user's content cannot be kept");
    return;
  }
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE) text_ = CopyGlobal(GetClipboardData(CF_UNICODETEXT));
  if (IsClipboardFormatAvailable(CF_BITMAP) != FALSE) bitmap_ = CopyBitmap(GetClipboardData(CF_BITMAP));
  CloseClipboard();
}

ClipboardKeeper::~ClipboardKeeper() {
  // With nothing kept, the clipboard is left as it stands, not emptied.
  if (text_ == nullptr && bitmap_ == nullptr) return;
  if (OpenClipboard(nullptr) == FALSE) {
    if (text_ != nullptr) GlobalFree(text_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    return;
  }
  EmptyClipboard();
  if (text_ != nullptr && SetClipboardData(CF_UNICODETEXT, text_) == nullptr) GlobalFree(text_);
  if (bitmap_ != nullptr && SetClipboardData(CF_BITMAP, bitmap_) == nullptr) DeleteObject(bitmap_);
  CloseClipboard();
}

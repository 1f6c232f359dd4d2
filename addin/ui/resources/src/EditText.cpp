/*
 * Reads and changes an edit by sending it messages and waiting for each answer. The item forms
 * find the child with GetDlgItem and hand it to the edit forms, and the single-ended selection
 * getters go through GetSel. Positions and lengths count UTF-16 units.
 */
#include "ui/resources/EditText.h"

#include <algorithm>
#include <vector>

namespace ui {

std::u16string GetEditText(HWND edit) {
  const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  // WM_GETTEXTLENGTH leaves out the terminator, while WM_GETTEXT counts it in the buffer size:
  // "abc" answers 3 and needs 4.
  std::vector<WCHAR> buffer(static_cast<std::size_t>(length) + 1, 0);
  const LRESULT copied =
      SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(buffer.size()), reinterpret_cast<LPARAM>(buffer.data()));
  if (copied <= 0) return {};
  return std::u16string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(copied), buffer.size() - 1));
}

std::u16string GetItemText(HWND dialog, int id) { return GetEditText(GetDlgItem(dialog, id)); }

void SetEditText(HWND edit, const std::u16string& text) {
  const std::u16string copy = text;  // the edit sees a terminated copy that outlives the call
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

void SetItemText(HWND dialog, int id, const std::u16string& text) { SetEditText(GetDlgItem(dialog, id), text); }

void SetSel(HWND edit, int start, int length) {
  // EM_SETSEL wants an end position, not a length: start 2 with length 3 sends 2 and 5.
  const int end = start >= 0 ? start + length : 0;
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void SetItemSel(HWND dialog, int id, int start, int length) { SetSel(GetDlgItem(dialog, id), start, length); }

void GetSel(HWND edit, int* start, int* end) {
  // Read through pointers because the message's return value has only 16 bits for each end.
  DWORD from = 0;
  DWORD to = 0;
  if (start != nullptr) *start = 0;
  if (end != nullptr) *end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  if (start != nullptr) *start = static_cast<int>(from);
  if (end != nullptr) *end = static_cast<int>(to);
}

int GetSelStart(HWND edit) {
  int start = 0;
  GetSel(edit, &start, nullptr);
  return start;
}

int GetSelEnd(HWND edit) {
  int end = 0;
  GetSel(edit, nullptr, &end);
  return end;
}

int GetTextLength(HWND edit) { return static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)); }

// The limit holds for what the user enters; SetEditText can still put in longer text.
void LimitText(HWND edit, int count) { SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(count), 0); }

void LimitItemText(HWND dialog, int id, int count) { LimitText(GetDlgItem(dialog, id), count); }

}  // namespace ui

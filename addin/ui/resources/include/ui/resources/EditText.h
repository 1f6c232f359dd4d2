// Text and selection of an edit control, through its messages. The item
// forms take the dialog's child control with the given id first.
#pragma once

#include <string>

#include <windows.h>

namespace ui {

std::u16string GetEditText(HWND edit);
std::u16string GetItemText(HWND dialog, int id);
void SetEditText(HWND edit, const std::u16string& text);
void SetItemText(HWND dialog, int id, const std::u16string& text);

// Selects length characters from start; a start of -1 removes the selection.
void SetSel(HWND edit, int start, int length);
void SetItemSel(HWND dialog, int id, int start, int length);
void GetSel(HWND edit, int* start, int* end);
int GetSelStart(HWND edit);
int GetSelEnd(HWND edit);
int GetTextLength(HWND edit);

// The edit takes at most count characters.
void LimitText(HWND edit, int count);
void LimitItemText(HWND dialog, int id, int count);

}  // namespace ui

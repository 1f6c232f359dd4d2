// The module's one progress window, driven by the seal operations on the
// host's UI thread while they stamp or verify.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

class CWndProgressBar;

// Closes a window that is still open, then makes and shows a new one owned
// by parent.
void ShowProgressWindow(HWND parent, std::string nodeName);
// Destroys and deletes the open window; nothing when none is open.
void CloseProgressWindow();
// The new line shows at the window's next repaint.
void SetProgressWindowText(std::u16string text);
void SetProgressWindowPercent(float fraction);
void AddProgressWindowPercent(float delta);
// 0 when no window is open.
float GetProgressWindowPercent();
// The open window, or null.
CWndProgressBar* GetProgressWindow();

// A sub-range of the bar packed into 16 bits: the start percentage in the
// high byte, the span percentage in the low byte.
std::uint16_t PackProgressRange(float from, float to);
void SetProgressInRange(std::uint16_t packedRange, std::uint32_t percent);
void SetProgressInRangeF(std::uint16_t packedRange, float fraction);

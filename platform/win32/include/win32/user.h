// The small part of the window system the foundation needs: windows as
// handles with a class and a parent, the foreground window, message boxes and
// the screen's device capabilities.
#pragma once

#include "win32/types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_TOPMOST 0x00040000u
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12

extern "C" {

// Windows. A window here has a class name, a title, a parent and a
// rectangle; the full window manager builds on the same table.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
HWND GetDesktopWindow();
int GetClassNameW(HWND window, LPWSTR className, int maxChars);
int GetWindowTextW(HWND window, LPWSTR text, int maxChars);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM param);
// Every descendant of the parent, depth first in creation order.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);

HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);

// Message boxes have no screen here: each call is recorded and answered from
// the queue of answers a test set (winsim/testing.h); with no answer queued
// the call answers the box's default button (IDOK, IDYES, IDABORT or IDRETRY).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The virtual screen (1920x1080 at 96 dpi unless a test sets it).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// The whole window's DC; released with ReleaseDC.
HDC GetWindowDC(HWND window);
int GetDeviceCaps(HDC dc, int index);
int GetSystemMetrics(int index);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

}  // extern "C"

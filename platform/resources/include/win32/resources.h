// Embedded resources of a module: find, load and lock resources by type and
// name, string tables, and bitmaps from resources or files.
#pragma once

#include "win32/types.h"

// An integer resource name or type travels in the pointer's low 16 bits.
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#endif
#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEW(i)
#endif

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

#define IMAGE_BITMAP 0u
#define IMAGE_ICON 1u
#define IMAGE_CURSOR 2u

#define LR_DEFAULTCOLOR 0x00000000u
#define LR_MONOCHROME 0x00000001u
#define LR_LOADFROMFILE 0x00000010u
#define LR_LOADTRANSPARENT 0x00000020u
#define LR_DEFAULTSIZE 0x00000040u
#define LR_LOADMAP3DCOLORS 0x00001000u
#define LR_CREATEDIBSECTION 0x00002000u
#define LR_SHARED 0x00008000u

#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))

extern "C" {

// A null module is the program itself. The first resource of the type and
// name is found, whatever its language. Missing: null with
// ERROR_RESOURCE_TYPE_NOT_FOUND (no resource of the type) or
// ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes; they belong to the module and stay valid while it is
// loaded.
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources need no freeing; answers FALSE, as the system does.
BOOL FreeResource(HGLOBAL loaded);

// String tables: blocks of 16 counted strings, block (id / 16) + 1. Copies at
// most bufferMax - 1 characters and a terminator and answers the characters
// copied; with bufferMax 0 stores a read-only pointer to the string (not
// terminated) in *buffer and answers its length. A missing string answers 0.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

// Bitmaps: IMAGE_BITMAP from a module's bitmap resource, or from a .bmp file
// with LR_LOADFROMFILE (instance null). The answer is an HBITMAP (a DIB
// section) that the caller deletes with DeleteObject. Icons and cursors are
// not modelled and fail loudly.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);

// A menu from the module's MENU resource (a standard menu template), built
// by LoadMenuIndirectW: a menu whose items are the template's top level, a
// POPUP becoming a submenu. The caller destroys it with DestroyMenu. A
// template that runs past its resource is refused (ERROR_INVALID_DATA).
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);

}  // extern "C"

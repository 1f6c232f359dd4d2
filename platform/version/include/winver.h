// File version resources: GetFileVersionInfoSizeW, GetFileVersionInfoW and
// VerQueryValueW. ELF files carry no version resource, so a file's resource
// is the VS_VERSIONINFO block kept beside it in "<file>.version"; a file
// without one has no version resource.
#pragma once

#include "win32/types.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

extern "C" {

// The size of the file's version resource, 0 when the file is missing
// (ERROR_FILE_NOT_FOUND) or has none (ERROR_RESOURCE_TYPE_NOT_FOUND). The
// handle is always set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);

// Copies the version resource into `data`; fails with
// ERROR_INSUFFICIENT_BUFFER when `length` is below its size and with
// ERROR_INVALID_DATA when the stored block is malformed.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);

// "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the
// (language, code page) pairs, "\StringFileInfo\<lang><cp>\<name>" a text.
// `length` is in bytes for binary values and in characters for texts.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);

}  // extern "C"

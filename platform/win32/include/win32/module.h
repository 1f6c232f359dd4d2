// Loading libraries over dlopen. A module handle is the library's dlopen
// handle; the null module is the program itself.
#pragma once

#include "win32/types.h"

#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100u
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000u

extern "C" {

// A name without a folder is searched in the folder set by SetDllDirectoryW,
// then in the program's own folder; a path is loaded as it stands.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL SetDllDirectoryW(LPCWSTR path);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The full path of the module file (the program's for a null module).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD bufferChars);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD bufferChars);
// Flag 4 (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS): the module holding an address.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module);
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u

}  // extern "C"

// Files, folders and module paths. Paths may use "\" or "/"; a drive letter
// ("C:\...") maps into the simulated machine's folder (winsim/machine.h).
#pragma once

#include "win32/types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
// Meant to stand alone: it says that no other attribute is set.
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// Has every bit set, so compare with it before testing single attributes; a failed query would
// otherwise look like a folder.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
// The dispositions are alternatives, not bits to combine.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
// Can also be the low half of a valid position when the high half is in use; the last error then
// tells the two apart.
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// Without this flag a move onto an existing file fails.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  // The size is high x 2^32 + low: high 1 and low 0 mean 4294967296 bytes.
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  // The bare name without its folder, which the caller has to put in front again.
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

extern "C" {

// The user's temporary folder ($TMPDIR, else /tmp), with a trailing separator.
DWORD GetTempPathW(DWORD bufferChars, LPWSTR buffer);
// Answers the length without the terminating zero, or, if the buffer is too small, the needed size
// with it: 5 and 6 for "C:\ab".
DWORD GetCurrentDirectoryW(DWORD bufferChars, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectoryW(LPCWSTR path);  // only an empty folder
// Creates the folder and every missing parent; answers ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS, ERROR_FILE_EXISTS (a file is in the way) or another code.
int SHCreateDirectoryExW(HWND window, LPCWSTR path, const SECURITY_ATTRIBUTES* attributes);

BOOL CopyFileW(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
BOOL MoveFileExW(LPCWSTR source, LPCWSTR target, DWORD flags);
BOOL MoveFileW(LPCWSTR source, LPCWSTR target);
BOOL DeleteFileW(LPCWSTR path);
BOOL DeleteFileA(LPCSTR path);

DWORD GetFileAttributesW(LPCWSTR path);
DWORD GetFileAttributesA(LPCSTR path);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);

// Failure is INVALID_HANDLE_VALUE, not null, so a null test misses it.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// At the end of a file it succeeds with 0 bytes read, so a read loop must look at the count as
// well.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

// Already delivers the first match, so use `data` before calling FindNextFileW. The handle is
// closed with FindClose, not CloseHandle.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

}  // extern "C"

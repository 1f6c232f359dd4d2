// Shell folders, shell links and ShellExecute for the Linux build. The desktop
// and the program menu are folders of the simulated machine; a link is a
// symbolic link; a program is started detached from its own file.
#pragma once

#include <windows.h>

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PERSONAL 0x0005
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0u

// ShellExecute's failure values (32 or below).
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5

#define SEE_MASK_DEFAULT 0x00000000u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  HANDLE hProcess;
};

extern "C" {

// The desktop (CSIDL_DESKTOPDIRECTORY), the program menu (CSIDL_PROGRAMS)
// and the documents (CSIDL_PERSONAL, <machine>/documents) of the machine's
// one user; created on first use. S_OK, or E_INVALIDARG for any other folder.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
// The same folders answering TRUE or FALSE; made only when create is TRUE.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int folder, BOOL create);

// Starts a program file detached (verb null, "open" or "runas"; the machine
// has no elevation prompt, so "runas" starts it as it is). Parameters are not
// supported: a non-empty one fails loudly. Answers a value above 32 on success.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

}  // extern "C"

// The shell-link operation: a link file at linkPath that opens target. Here a
// symbolic link in the machine's folders. Fails when the link's folder is
// missing or a file is in the way.
HRESULT CreateShellLinkW(LPCWSTR target, LPCWSTR linkPath);

// Processes of the simulated machine: the programs started under the same
// WINSIM_ROOT. Snapshots, opening and ending them, and starting a program with
// an argument list (never a command line a shell would parse).
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#define TH32CS_SNAPPROCESS 0x00000002u
#define PROCESS_TERMINATE 0x0001u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define SYNCHRONIZE_PROCESS 0x00100000u

struct PROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
};

extern "C" {

// Handles from these functions are the shell's own: close them with
// CloseShellHandle (the kernel's CloseHandle does not know them).
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
BOOL CloseShellHandle(HANDLE handle);

}  // extern "C"

namespace winsim::shell {

struct LaunchRequest {
  std::u16string program;             // Windows or host path; "cmd.exe" is the batch runner
  std::vector<std::u16string> args;   // passed one by one, never through a shell
  std::u16string workingFolder;       // empty: the caller's
};

// Starts the program and answers its handle (wait with WaitForProcess, close
// with CloseShellHandle), or null with GetLastError set.
HANDLE StartProcess(const LaunchRequest& request);
// Starts the program in its own session and forgets it.
bool StartDetached(const LaunchRequest& request);
// WAIT_OBJECT_0 when the process ended within the time, WAIT_TIMEOUT otherwise.
DWORD WaitForProcess(HANDLE process, DWORD milliseconds);
// Ends the process and every program it started.
bool KillProcessTree(HANDLE process);

// "cmd.exe" "/c" <batch file>: the machine's batch runner interprets the file
// with /bin/sh, given as a file argument. Waits at most timeoutMs and ends a
// batch that runs longer. Answers false when it could not be started.
bool RunBatchFile(const std::u16string& batchPath, const std::u16string& workingFolder, DWORD timeoutMs);

}  // namespace winsim::shell

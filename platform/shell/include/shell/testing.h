// Test controls of the shell stand-in: the Windows version and administrator
// answers, the call log and injected faults. Production code never includes
// this header.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace winsim::shell::testing {

void SetWindowsVersion(DWORD major, DWORD minor);
void SetUserIsAdmin(bool admin);

// Calls of the entries that start programs, make links and folders or end
// processes, in order: ShellExecuteW, ShellExecuteA, ShellExecuteExW,
// SHGetFolderPathW, CreateShellLinkW, OpenProcess and TerminateProcess.
struct Call {
  std::string function;
  std::u16string file;       // the program, folder, link or process id the call is about
  std::u16string verb;       // ShellExecute*
  std::u16string directory;  // ShellExecute*: the working folder
  int show = 0;              // ShellExecute*
  bool succeeded = false;    // ShellExecute*: the program was started
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
void ClearCalls();

// The n-th call (from 1, counted from now) of one of the logged entries fails
// with `code`, once or from then on: ShellExecuteW/A answer it as their
// instance value (keep it at 32 or below), SHGetFolderPathW and
// CreateShellLinkW as their HRESULT, the others fail with it as the last
// error.
void FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn = false);
void ClearFaults();

}  // namespace winsim::shell::testing

// Controls for tests of the shell stand-in.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace winsim::shell::testing {

void SetWindowsVersion(DWORD major, DWORD minor);
void SetUserIsAdmin(bool admin);

struct ShellExecuteCall {
  std::u16string verb;
  std::u16string file;
  std::u16string directory;
  int show;
  bool started;
};
std::vector<ShellExecuteCall> ShellExecuteCalls();
void ClearShellExecuteCalls();

}  // namespace winsim::shell::testing

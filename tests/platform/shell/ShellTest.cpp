/*
 * Runs the shell, process and version calls against a simulated machine folder and real child
 * processes. The helpers put programs, scripts and batch files into a scratch folder, and the
 * tests look for real effects, such as a link on disk, a file written by a child or a name in the
 * process snapshot. The call log, the planned faults, the Windows version and the environment
 * variables are state of the whole process, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "shell/process.h"
#include "shell/shellapi.h"
#include "shell/testing.h"
#include "shell/version.h"
#include "test_environment.h"
#include "winsim/machine.h"

namespace {

namespace fs = std::filesystem;
using winsim::shell::LaunchRequest;

// Creates the scratch folder itself but not the named entry in it; a caller that wants a subfolder
// has to make it.
fs::path Scratch(const std::string& name) {
  const fs::path dir = winsim::testing::Sandbox() / "scratch";
  fs::create_directories(dir);
  return dir / name;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text, bool executable = false) {
  // The temporary stream closes the file at the end of this statement. A script still open for
  // writing could not be executed.
  std::ofstream(path) << text;
  if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

// A copy of sleep(1) under a Windows program name.
fs::path NamedProgram(const std::string& name) {
  // The copy's file name is what the process snapshot lists, so it must stay the plain program
  // name.
  const fs::path copy = Scratch("bin") / name;
  fs::create_directories(copy.parent_path());
  fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);
  return copy;
}

std::vector<std::u16string> SnapshotNames() {
  std::vector<std::u16string> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  // Process32FirstW refuses an entry whose size field is not set.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    names.emplace_back(entry.szExeFile);
  CloseShellHandle(snapshot);
  return names;
}

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ShellFolders, DesktopAndProgramMenuLiveInTheMachine) {
  WCHAR path[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  const fs::path desktop = winsim::ToHostPath(std::u16string_view(path));
  EXPECT_TRUE(fs::is_directory(desktop));
  // The desktop is a direct child of the machine folder, not a folder of the real user.
  EXPECT_EQ(desktop.parent_path(), winsim::MachineRoot());
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_NE(winsim::ToHostPath(std::u16string_view(path)), desktop);
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x1234, nullptr, 0, path), E_INVALIDARG);
}

TEST(ShellFolders, DocumentsAreMadeOnlyWhenAsked) {
  WCHAR path[MAX_PATH] = {};
  // The lookups build on each other: the first must find no folder, the second makes it and the
  // last finds it. A documents folder already in the machine root would break the first step.
  const fs::path documents = winsim::MachineRoot() / "documents";
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE)) << "not there and not to be made";
  EXPECT_FALSE(fs::exists(documents));
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, TRUE));
  EXPECT_EQ(winsim::ToHostPath(std::u16string_view(path)), documents);
  EXPECT_TRUE(fs::is_directory(documents));
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(winsim::ToHostPath(std::u16string_view(path)), documents);
}

TEST(ShellLink, IsASymbolicLinkAndReplacesAnOlderOne) {
  WCHAR desktop[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
  const fs::path target = winsim::ToHostPath(std::u16string_view(u"C:\\App\\app.exe"));
  fs::create_directories(target.parent_path());
  Write(target, "x");
  const std::u16string link = std::u16string(desktop) + u"/应用.lnk";
  ASSERT_EQ(CreateShellLinkW(u"C:\\App\\app.exe", link.c_str()), S_OK);
  // A symbolic link cannot be created over an existing name, so success here means that the older
  // link gave way.
  ASSERT_EQ(CreateShellLinkW(u"C:\\App\\app.exe", link.c_str()), S_OK);
  EXPECT_EQ(fs::read_symlink(winsim::ToHostPath(std::u16string_view(link))), target);
  // A missing folder is an error and is not created for the link.
  EXPECT_NE(CreateShellLinkW(u"C:\\App\\app.exe", u"C:\\NoFolder\\x.lnk"), S_OK);
}

TEST(Processes, SnapshotSeesOnlyThisMachineAndTerminateEndsOne) {
  // The program sleeps for 30 seconds, long enough to be still running when the snapshot is taken.
  HANDLE word = winsim::shell::StartProcess({NamedProgram("WINWORD.EXE").u16string(), {u"30"}, {}});
  ASSERT_NE(word, nullptr);
  // A program of another machine (another test beside this one) is not listed.
  const std::string otherRoot = (winsim::testing::Sandbox() / "other-machine").string();
  // The root is switched only while the second program starts. It must be back before the
  // snapshot, which lists the programs of the current machine.
  setenv("WINSIM_ROOT", otherRoot.c_str(), 1);
  HANDLE foreign = winsim::shell::StartProcess({NamedProgram("EXCEL.EXE").u16string(), {u"30"}, {}});
  setenv("WINSIM_ROOT", (winsim::testing::Sandbox() / "machine").c_str(), 1);
  ASSERT_NE(foreign, nullptr);

  const auto names = SnapshotNames();
  EXPECT_TRUE(Contains(names, u"WINWORD.EXE"));
  EXPECT_FALSE(Contains(names, u"EXCEL.EXE"));

  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // StartProcess gives a handle, but OpenProcess needs an id, so the id is looked up by program
  // name.
  DWORD pid = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (std::u16string(entry.szExeFile) == u"WINWORD.EXE") pid = entry.th32ProcessID;
  CloseShellHandle(snapshot);
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(TerminateProcess(process, 0));
  CloseShellHandle(process);
  // Waits on the handle from the start, not on the one used to terminate. Without the wait the
  // next snapshot could still list the dying process.
  EXPECT_EQ(winsim::shell::WaitForProcess(word, 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(Contains(SnapshotNames(), u"WINWORD.EXE"));

  // The program belongs to the other machine and was left running, so it has to be ended here or
  // it would sleep on after the test.
  winsim::shell::KillProcessTree(foreign);
  CloseShellHandle(foreign);
  CloseShellHandle(word);
  EXPECT_FALSE(CloseShellHandle(word));  // closed twice: refused
  // The refusal depends on the access asked for: the test below opens this same process with
  // PROCESS_QUERY_INFORMATION.
  EXPECT_EQ(OpenProcess(0x1F0FFF, FALSE, static_cast<DWORD>(getpid())), nullptr);
}

TEST(ShellTestControls, TheNthCallFailsWithThePlannedCodeAndTheLogShowsIt) {
  namespace testing = winsim::shell::testing;
  WCHAR folder[MAX_PATH] = {};
  // Only the second call from here fails, so the three calls below answer S_OK, E_FAIL and S_OK.
  testing::FailCall("SHGetFolderPathW", 2, static_cast<DWORD>(E_FAIL));
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, folder), S_OK);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, folder), E_FAIL);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, folder), S_OK);

  const fs::path program = NamedProgram("SETUP.EXE");
  testing::FailCall("ShellExecuteW", 1, SE_ERR_ACCESSDENIED, true);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", program.u16string().c_str(), nullptr, nullptr,
                                                      SW_SHOWNORMAL)),
              SE_ERR_ACCESSDENIED);
  // OpenProcess returns a handle, so the planned code arrives as the last error. For the two
  // entries above it was the return value.
  testing::FailCall("OpenProcess", 1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(getpid())), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  testing::ClearFaults();
  HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(getpid()));
  EXPECT_NE(self, nullptr);
  CloseShellHandle(self);

  const auto calls = testing::Calls();
  // Three folder lookups, two ShellExecuteW and two OpenProcess calls. The log must be empty when
  // this test starts, and clearing the faults does not shorten it.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].function, "SHGetFolderPathW");
  // The folder buffer still holds the path from the last successful lookup, which is the same as
  // that of the first.
  EXPECT_EQ(calls[0].file, std::u16string(folder));
  EXPECT_FALSE(calls[1].succeeded);
  EXPECT_EQ(calls[3].function, "ShellExecuteW");
  EXPECT_EQ(calls[3].verb, u"open");
  EXPECT_FALSE(calls[4].succeeded);
  EXPECT_EQ(testing::CallsOf("OpenProcess").size(), 2u);
  EXPECT_TRUE(calls[6].succeeded);
  testing::ClearCalls();
  EXPECT_TRUE(testing::Calls().empty());
}

TEST(Processes, ArgumentsReachTheProgramUnparsed) {
  const fs::path out = Scratch("args.txt");
  const fs::path script = Scratch("args.sh");
  // Prints each argument in brackets on its own line, so that a split, joined or expanded argument
  // would show.
  Write(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$OUT\"\n", true);
  setenv("OUT", out.c_str(), 1);
  // A shell in between would split the first argument, run the commands in the second and expand
  // the third to file names.
  HANDLE process = winsim::shell::StartProcess({script.u16string(), {u"a b", u"$(touch pwned); `x`", u"*"}, {}});
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(winsim::shell::WaitForProcess(process, 10000), WAIT_OBJECT_0);
  CloseShellHandle(process);
  EXPECT_EQ(Read(out), "[a b]\n[$(touch pwned); `x`]\n[*]\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(Processes, MissingProgramFailsLoudly) {
  EXPECT_EQ(winsim::shell::StartProcess({u"C:\\absent\\x.exe", {}, {}}), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(winsim::shell::StartDetached({u"C:\\absent\\x.exe", {}, {}}));
}

TEST(BatchFiles, RunInTheirFolderAndALongOneIsEnded) {
  const fs::path folder = Scratch("batch");
  fs::create_directories(folder);
  Write(folder / "ok.bat", "echo done > here.txt\n");
  ASSERT_TRUE(winsim::shell::RunBatchFile((folder / "ok.bat").u16string(), folder.u16string(), 10000));
  // The batch file names its output without a folder, so finding it here proves the working
  // folder. Reading it straight away also relies on RunBatchFile waiting for the end.
  EXPECT_EQ(Read(folder / "here.txt"), "done\n");

  // Has one sleeping child in the background and one in the foreground, both far longer than the
  // limit of 300 ms.
  Write(folder / "long.bat", "sleep 30 &\nsleep 30\necho late > late.txt\n");
  // Reaching the limit still counts as true; the missing file below gives false.
  ASSERT_TRUE(winsim::shell::RunBatchFile((folder / "long.bat").u16string(), folder.u16string(), 300));
  // If only the sleeping child had been ended, the batch would go on to its echo at once. The
  // pause gives such a late file time to appear.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(folder / "late.txt"));
  EXPECT_FALSE(winsim::shell::RunBatchFile((folder / "absent.bat").u16string(), folder.u16string(), 300));
}

TEST(ShellExecute, StartsDetachedInTheGivenFolderAndRecordsTheVerb) {
  const fs::path folder = Scratch("work");
  fs::create_directories(folder);
  const fs::path program = Scratch("where.sh");
  Write(program, "#!/bin/sh\npwd > \"$TMPDIR/where.txt\"\n", true);
  // Makes the runas call the first entry of the log read at the end.
  winsim::shell::testing::ClearCalls();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.lpVerb = u"runas";
  const std::u16string file = program.u16string();
  const std::u16string dir = folder.u16string();
  info.lpFile = file.c_str();
  info.lpDirectory = dir.c_str();
  info.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExW(&info));
  // The script writes to TMPDIR and not to its working folder, so the file is found even if the
  // folder was wrong.
  const fs::path where = fs::path(getenv("TMPDIR")) / "where.txt";
  // ShellExecuteExW does not wait for the program, so this polls for up to 500 times 10 ms, or 5
  // seconds. It waits for content, because the shell creates the file empty before pwd writes to
  // it.
  for (int i = 0; i < 500 && Read(where).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Read(where), folder.string() + "\n");
  // ShellExecuteW reports success by a value above 32. The print verb is refused here, and so is
  // the call with a parameter string below.
  EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"print", file.c_str(), nullptr, nullptr, 1)), 32);
  EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, file.c_str(), u"/x", nullptr, 1)), 32);
  const auto calls = winsim::shell::testing::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].verb, u"runas");
  EXPECT_TRUE(calls[0].succeeded);
  EXPECT_FALSE(calls[1].succeeded);
}

TEST(SystemVersion, AdministratorOnlyMattersUpToVersion5) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwMajorVersion, 6u);
  EXPECT_TRUE(IsUserAnAdmin());
  // Has to follow the checks above, which rely on the default version 6.
  winsim::shell::testing::SetWindowsVersion(5, 1);
  winsim::shell::testing::SetUserIsAdmin(false);
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwMajorVersion, 5u);
  EXPECT_FALSE(IsUserAnAdmin());
  // The size field is 0, and a structure without its size is refused.
  OSVERSIONINFOW bad{};
  EXPECT_FALSE(GetVersionExW(&bad));
}

}  // namespace

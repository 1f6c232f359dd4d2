#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SetupTestSupport.h"
#include "setup/MachinePath.h"
#include "shell/process.h"

namespace {

using namespace setuptest;

DWORD FindProcess(const QString& exeName) {
  DWORD found = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (QString::fromUtf16(entry.szExeFile) == exeName) found = entry.th32ProcessID;
  CloseShellHandle(snapshot);
  return found;
}

// The real program, started from the install folder: it copies itself into
// the temporary folder, starts the copy there with the install folder as its
// working folder, and ends; the copy shows the window and stays.
TEST(VantrelUnInstallProgram, RelaunchesOnceFromTheTemporaryFolder) {
  EnsureApp(true);
  const QString folder = InstallFolderHost();
  const QString program = folder + QStringLiteral("VantrelUnInstall.exe");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SETUP_UNINSTALLER_PROGRAM), program));
  HANDLE first = winsim::shell::StartProcess({program.toStdU16String(), {}, {}});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(winsim::shell::WaitForProcess(first, 60000), WAIT_OBJECT_0);
  CloseShellHandle(first);

  EXPECT_TRUE(QFileInfo(QDir::tempPath() + QStringLiteral("/$$VantrelUnInstall$$.exe")).isFile());
  DWORD copy = 0;
  ASSERT_TRUE(WaitUntil([&] { return (copy = FindProcess(QStringLiteral("$$VantrelUnInstall$$.exe"))) != 0; }, 30000));
  const QString cwd = QFileInfo(QStringLiteral("/proc/%1/cwd").arg(copy)).symLinkTarget();
  EXPECT_EQ(QFileInfo(cwd).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
  // The copy does not copy itself again: no process of a doubled name appears.
  EXPECT_EQ(FindProcess(QStringLiteral("$$$$VantrelUnInstall$$$$.exe")), 0u);
  HANDLE running = OpenProcess(PROCESS_TERMINATE, FALSE, copy);
  ASSERT_NE(running, nullptr);
  TerminateProcess(running, 0);
  CloseShellHandle(running);
}

}  // namespace

/*
 * Checks how the uninstaller decides whether to run again from the temporary folder, and how it
 * does so. The decision is tested as a plain function of two paths; the relaunch itself is run
 * with a shell script in place of the program. Recorded shell calls and a file the script writes
 * then show what was started and where.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SetupTestSupport.h"
#include "shell/testing.h"
#include "uninstaller/Relaunch.h"

namespace {

using namespace setuptest;

TEST(Relaunch, DecisionFollowsTheFolderNotItsSpelling) {
  EnsureApp(true);
  const QString temp = QDir::tempPath();
  const QString install = Scratch(QStringLiteral("VantrelSoft"));
  QDir().mkpath(install);
  const QString alias = Scratch(QStringLiteral("temp-alias"));
  // The link gives the temporary folder a second path, which a comparison of path strings would
  // take for another folder.
  QFile::link(temp, alias);
  struct Case {
    QString program;
    QString tempFolder;
    bool relaunch;
  };
  // Only the first row relaunches. The next ones reach the temporary folder by its plain path,
  // with a trailing slash, with "/./" and through the link.
  const Case cases[] = {
      {install + QStringLiteral("/VantrelUnInstall.exe"), temp, true},
      {temp + QStringLiteral("/$$VantrelUnInstall$$.exe"), temp, false},
      {temp + QStringLiteral("/$$VantrelUnInstall$$.exe"), temp + QStringLiteral("/"), false},
      {temp + QStringLiteral("/VantrelUnInstall.exe"), temp + QStringLiteral("/./"), false},
      {alias + QStringLiteral("/VantrelUnInstall.exe"), temp, false},
      // A copy never copies itself again, even when the temporary folder moved.
      {install + QStringLiteral("/$$VantrelUnInstall$$.exe"), temp, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uninstaller::shouldRelaunch(c.program, c.tempFolder), c.relaunch) << c.program.toStdString();
}

TEST(Relaunch, CopiesItselfAndStartsTheCopyInTheInstallFolder) {
  EnsureApp(true);
  const QString install = Scratch(QStringLiteral("VantrelSoft"));
  QDir().mkpath(install);
  const QString program = install + QStringLiteral("/VantrelUnInstall.exe");
  // The "uninstaller" writes where it runs, so the working folder can be seen.
  WriteFile(program, "#!/bin/sh\npwd > \"$TMPDIR/relaunched-in.txt\"\n");
  // The script must be executable before it is copied, as the copy is what gets started.
  QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
  // Drops calls recorded earlier, so that the count of one below belongs to this relaunch.
  winsim::shell::testing::ClearCalls();

  ASSERT_TRUE(uninstaller::relaunchFromTemp(program, QDir::tempPath()));
  const QString copy = QDir::tempPath() + QStringLiteral("/$$VantrelUnInstall$$.exe");
  EXPECT_EQ(ReadFile(copy), ReadFile(program));
  const auto calls = winsim::shell::testing::CallsOf("ShellExecuteW");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(calls[0].file), copy);
  EXPECT_EQ(QString::fromStdU16String(calls[0].directory), install + u'/');
  const QString marker = QDir::tempPath() + QStringLiteral("/relaunched-in.txt");
  // The copy runs on its own after the call returns. The shell creates the marker before pwd
  // writes to it, so the wait is for content, not just for the file.
  ASSERT_TRUE(WaitUntil([&] { return !ReadFile(marker).isEmpty(); }, 15000));
  // Both sides are made canonical because the folder may be reported through a different path than
  // the one used to start the copy.
  EXPECT_EQ(QFileInfo(QString::fromUtf8(ReadFile(marker)).trimmed()).canonicalFilePath(),
            QFileInfo(install).canonicalFilePath());
}

}  // namespace

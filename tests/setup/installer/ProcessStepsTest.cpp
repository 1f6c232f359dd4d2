/*
 * Runs real processes to check two steps of the engine: ending the programs a configuration lists
 * before an install, and starting the ones it lists after it. Copies of a system program and small
 * shell scripts play the part of Windows programs. Whether a process runs or has ended is read
 * from timed waits and from marker files in the install folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "InstallTestSupport.h"
#include "shell/process.h"

namespace {

using namespace setuptest;

// A program of the machine under a Windows name: a copy of sleep(1).
HANDLE StartNamed(const QString& exeName) {
  const QString copy = Scratch(QStringLiteral("bin-") + exeName) + u'/' + exeName;
  QDir().mkpath(QFileInfo(copy).absolutePath());
  // QFile::copy doesn't overwrite, so a second call with the same name leaves the first copy in
  // place and both processes run the same file.
  QFile::copy(QStringLiteral("/bin/sleep"), copy);
  // The sleep of 30 seconds outlasts the waits of the test, yet ends by itself if the test breaks
  // off early.
  return winsim::shell::StartProcess({copy.toStdU16String(), {u"30"}, {}});
}

bool Ended(HANDLE process) { return winsim::shell::WaitForProcess(process, 5000) == WAIT_OBJECT_0; }

TEST(KillListedProcesses, EndsTheFirstInstanceOfEachListedName) {
  EnsureApp();
  HANDLE first = StartNamed(QStringLiteral("Helper.exe"));
  HANDLE second = StartNamed(QStringLiteral("Helper.exe"));  // same file, started later
  HANDLE protectedOne = StartNamed(QStringLiteral("QuorvelProUnInstall.exe"));
  ASSERT_TRUE(first && second && protectedOne);
  InstallPack engine;
  // The first entry has a path, mixed separators and other letter case, so only its file name,
  // compared without case, can match. The empty entry must match nothing, and the last is a name
  // the engine spares even when listed.
  engine.parseSetupConfig(
      "<P><KillBeforeInstall><i>D:/Programs\\x/HELPER.EXE</i><i></i><i>QuorvelProUnInstall.exe</i></KillBeforeInstall></P>");
  engine.killListedProcesses();
  EXPECT_TRUE(Ended(first));
  // A timeout is the wanted result here: the process is still running.
  EXPECT_EQ(winsim::shell::WaitForProcess(second, 200), WAIT_TIMEOUT);
  EXPECT_EQ(winsim::shell::WaitForProcess(protectedOne, 0), WAIT_TIMEOUT);
  for (HANDLE h : {second, protectedOne}) {
    winsim::shell::KillProcessTree(h);
    CloseShellHandle(h);
  }
  CloseShellHandle(first);
}

TEST(RunServer, BatchFilesAreWaitedForOthersStartDetached) {
  EnsureApp();
  const QString product = MakeProductFolder();
  // ".bat" runs through the batch runner, in the install folder, and is waited for.
  WriteFile(product + QStringLiteral("/setup.bat"), "echo batch > ran-batch.txt\n");
  // ".BAT" is no batch here: started as a program, detached; it waits for "go".
  WriteFile(product + QStringLiteral("/Start.BAT"),
            "#!/bin/sh\nn=0\nwhile [ ! -f go ] && [ $n -lt 500 ]; do sleep 0.02; n=$((n+1)); done\n"
            "echo direct > ran-direct.txt\n");
  // The absent program stands between the two others, so the last one starts only if a missing
  // file is skipped.
  const QByteArray config = ShippedConfig(QStringLiteral(
      "<RunServer><i>setup.bat</i><i>absent.exe</i><i>Start.BAT</i></RunServer>"));
  ASSERT_FALSE(BuildPackage(Scratch(QStringLiteral("run.pkg")), {product}, config).isEmpty());
  InstallPack engine;
  ASSERT_TRUE(engine.readPackage(Scratch(QStringLiteral("run.pkg"))));
  engine.setPauseMs(0);
  SignalLog log;
  Record(engine, log);
  const QString host = InstallFolderHost();
  ASSERT_TRUE(engine.StartInstall(Dir()));
  EXPECT_EQ(log.values, (QVector<int>{1, 10, 20, 50, 60, 70, 80, 82, 100}));
  EXPECT_EQ(ReadFile(host + QStringLiteral("ran-batch.txt")), QByteArray("batch\n"));
  // The script can't have got past its loop, as "go" doesn't exist yet, so the install returned
  // without waiting for it.
  EXPECT_FALSE(QFileInfo::exists(host + QStringLiteral("ran-direct.txt")));
  // The script looks for "go" by a relative name, so it is found only if the program was started
  // in the install folder. Its loop gives up after 500 rounds of 0.02 s, about 10 s.
  WriteFile(host + QStringLiteral("go"), "");
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(host + QStringLiteral("ran-direct.txt")); }, 15000));
}

}  // namespace

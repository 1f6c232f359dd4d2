// Both setup programs as a deploying user or CI runs them: a package made by
// VantrelPack, "VantrelInstall --unattended --dir" and "VantrelUnInstall
// --unattended", each a process of its own in the test's fresh machine; the
// results are read from the disk and from the machine's registry file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "SetupTestSupport.h"
#include "packer/ZipWriter.h"
#include "setup/MachinePath.h"
#include "setup/Unattended.h"
#include "shell/shellapi.h"
#include "winver.h"

namespace {

using namespace setuptest;
namespace exitcode = setup::exitcode;

struct ProgramRun {
  int code = -1;
  QString errors;  // standard error
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& workingFolder = QString()) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.start();
  ProgramRun run;
  if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) return run;
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

QString RegistryFile() {
  return QString::fromUtf8(ReadFile(QString::fromLocal8Bit(qgetenv("WINSIM_ROOT")) + QStringLiteral("/registry.txt")));
}

// Folders nested until their full path is longer than the system takes
// (PATH_MAX), with a log file at the bottom: what names files by their path
// cannot remove them, as a path beyond MAX_PATH or a file held open stays
// behind on Windows. Made and removed here through folder handles.
constexpr int kTooDeep = 20;
const std::string kLongName(240, 'd');

bool MakeTooDeep(const QString& hostFolder) {
  int folder = open(hostFolder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < kTooDeep && folder >= 0; ++i) {
    mkdirat(folder, kLongName.c_str(), 0755);
    const int inner = openat(folder, kLongName.c_str(), O_RDONLY | O_DIRECTORY);
    close(folder);
    folder = inner;
  }
  if (folder < 0) return false;
  const int file = openat(folder, "Seal_01.log", O_WRONLY | O_CREAT, 0644);
  close(folder);
  if (file < 0) return false;
  close(file);
  return true;
}

void RemoveTooDeep(const QString& hostFolder) {
  std::vector<int> chain{open(hostFolder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY)};
  for (int i = 0; i < kTooDeep && chain.back() >= 0; ++i)
    chain.push_back(openat(chain.back(), kLongName.c_str(), O_RDONLY | O_DIRECTORY));
  if (chain.back() >= 0) unlinkat(chain.back(), "Seal_01.log", 0);
  for (std::size_t i = chain.size() - 1; i > 0; --i) {
    if (chain[i] >= 0) close(chain[i]);
    if (chain[i - 1] >= 0) unlinkat(chain[i - 1], kLongName.c_str(), AT_REMOVEDIR);
  }
  if (chain[0] >= 0) close(chain[0]);
}

// A file no one can remove or rename while it lasts, as a file another
// program holds open without sharing its deletion is on Windows: the file
// system's immutable flag. Taking it needs the right to set that flag.
class Undeletable {
 public:
  explicit Undeletable(const QString& hostPath) : path_(hostPath.toLocal8Bit()) { held_ = setImmutable(true); }
  ~Undeletable() { release(); }
  Undeletable(const Undeletable&) = delete;
  Undeletable& operator=(const Undeletable&) = delete;
  bool held() const { return held_; }
  void release() {
    if (held_) setImmutable(false);
    held_ = false;
  }

 private:
  bool setImmutable(bool on) const {
    const int fd = open(path_.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }

  QByteArray path_;
  bool held_ = false;
};

const QString kUninstallSection =
    QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel]");

// The installer beside its package, as it is shipped, in a folder of its own.
class UnattendedPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp(true);
    bin_ = Scratch(QStringLiteral("dist"));
    QDir().mkpath(bin_);
    installer_ = bin_ + QStringLiteral("/VantrelInstall");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SETUP_INSTALLER_PROGRAM), installer_));
  }

  // The product with the real uninstaller in it, packed by VantrelPack.
  void Pack(const QByteArray& config = ShippedConfig(QStringLiteral(
                "<ShowExe><Item name=\"签章\">DLV.xml</Item></ShowExe>"
                "<ShowMenu><Item name=\"卸载\">VantrelUnInstall.exe</Item></ShowMenu>"))) {
    const QString product = MakeProductFolder();
    QFile::remove(product + QStringLiteral("/VantrelUnInstall.exe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SETUP_UNINSTALLER_PROGRAM), product + QStringLiteral("/VantrelUnInstall.exe")));
    WriteFile(Scratch(QStringLiteral("config.xml")), config);
    WriteFile(Scratch(QStringLiteral("licence.txt")), "最终用户许可协议\n请仔细阅读。\n");
    const ProgramRun pack = RunProgram(QStringLiteral(SETUP_PACKER_PROGRAM),
                                {installer_ + QStringLiteral(".pkg"), QStringLiteral("--config"),
                                 Scratch(QStringLiteral("config.xml")), QStringLiteral("--licence-text"),
                                 Scratch(QStringLiteral("licence.txt")), QStringLiteral("--part"), product});
    ASSERT_EQ(pack.code, 0) << pack.errors.toStdString();
  }

  ProgramRun Install(const QString& dir) { return RunProgram(installer_, {QStringLiteral("--unattended"), QStringLiteral("--dir"), dir}); }

  // The uninstaller the install left, started from the install folder as the
  // uninstall entry starts it; the caller's own folder does not matter.
  ProgramRun Uninstall(const QString& windowsFolder) {
    return RunProgram(setup::hostPath(windowsFolder + QStringLiteral("\\VantrelUnInstall.exe")),
                      {QStringLiteral("--unattended")}, QDir::tempPath());
  }

  QString bin_;
  QString installer_;
};

TEST_F(UnattendedPrograms, InstallAndUninstallEndToEnd) {
  Pack();
  const ProgramRun install = Install(QStringLiteral("C:\\VantrelSoft"));
  ASSERT_EQ(install.code, exitcode::kOk) << install.errors.toStdString();
  EXPECT_TRUE(install.errors.contains(QStringLiteral("100% 安装完成"))) << install.errors.toStdString();

  const QString host = setup::hostPath(QStringLiteral("C:\\VantrelSoft\\"));
  for (const char* file : {"PAVO18.ocx", "DLV.xml", "config.ini", "Resources/img/a.png", "VantrelUnInstall.exe",
                           "SetupCfg.xml", "SetupFiles.lst"})
    EXPECT_TRUE(QFileInfo(host + QLatin1String(file)).isFile()) << file;
  EXPECT_FALSE(QFileInfo::exists(host + QStringLiteral("$$temp$$.zip")));
  const QString registry = RegistryFile();
  EXPECT_TRUE(registry.contains(kUninstallSection));
  EXPECT_TRUE(registry.contains(QStringLiteral("\"InstallLocation\"=sz:\"C:\\\\VantrelSoft\\\\\"")));
  EXPECT_TRUE(registry.contains(QStringLiteral("\"UninstallString\"=sz:\"C:\\\\VantrelSoft\\\\VantrelUnInstall.exe\"")));
  EXPECT_EQ(StubCalls().filter(QStringLiteral("register")).size(), 1);
  const QString desktopLink = ShellFolderHost(CSIDL_DESKTOPDIRECTORY) + QStringLiteral("/签章.lnk");
  const QString group = ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件");
  EXPECT_TRUE(QFileInfo(desktopLink).isSymLink());  // the licence counts as accepted
  EXPECT_TRUE(QFileInfo(group + QStringLiteral("/卸载.lnk")).isSymLink());
  // The product writes its logs into the folder the installer made.
  WriteFile(host + QStringLiteral("log/Seal_01.log"), "running");

  const ProgramRun uninstall = Uninstall(QStringLiteral("C:\\VantrelSoft"));
  // The first process waited for its copy: everything is done when it ends.
  ASSERT_EQ(uninstall.code, exitcode::kOk) << uninstall.errors.toStdString();
  EXPECT_TRUE(uninstall.errors.contains(QStringLiteral("100% 卸载完成"))) << uninstall.errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(host));
  EXPECT_FALSE(RegistryFile().contains(kUninstallSection));
  EXPECT_EQ(StubCalls().filter(QStringLiteral("unregister")).size(), 1);
  EXPECT_FALSE(QFileInfo(desktopLink).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(group));
}

// Something in the folder the installer made cannot be removed: the
// uninstall ends with its own status and says so, never "done", and leaves
// what its entry needs to run again (the uninstaller, the record, the
// configuration and the entry itself); run again once the obstacle is gone,
// it removes the rest.
TEST_F(UnattendedPrograms, AnUninstallThatCannotRemoveEverythingCanBeRunAgain) {
  Pack();
  ASSERT_EQ(Install(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kOk);
  const QString host = setup::hostPath(QStringLiteral("C:\\VantrelSoft\\"));
  ASSERT_TRUE(QDir().mkpath(host + QStringLiteral("log")));
  ASSERT_TRUE(MakeTooDeep(host + QStringLiteral("log")));

  const ProgramRun first = Uninstall(QStringLiteral("C:\\VantrelSoft"));
  EXPECT_EQ(first.code, exitcode::kFilesLeft) << first.errors.toStdString();
  EXPECT_TRUE(first.errors.contains(QStringLiteral("部分文件无法删除"))) << first.errors.toStdString();
  EXPECT_FALSE(first.errors.contains(QStringLiteral("卸载完成"))) << first.errors.toStdString();
  EXPECT_FALSE(first.errors.contains(QStringLiteral("100%"))) << first.errors.toStdString();
  for (const char* kept : {"VantrelUnInstall.exe", "SetupFiles.lst", "SetupCfg.xml"})
    EXPECT_TRUE(QFileInfo(host + QLatin1String(kept)).isFile()) << kept;
  EXPECT_FALSE(QFileInfo::exists(host + QStringLiteral("PAVO18.ocx")));
  EXPECT_TRUE(RegistryFile().contains(kUninstallSection));

  RemoveTooDeep(host + QStringLiteral("log"));
  const ProgramRun again = Uninstall(QStringLiteral("C:\\VantrelSoft"));
  EXPECT_EQ(again.code, exitcode::kOk) << again.errors.toStdString();
  EXPECT_TRUE(again.errors.contains(QStringLiteral("100% 卸载完成"))) << again.errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(host));
  EXPECT_FALSE(RegistryFile().contains(kUninstallSection));
}

// Each file of the install in turn cannot be removed, in a folder the
// installer made and in one that was there: the first run ends with its own
// status, names that file, and keeps the uninstaller, the record, the
// configuration and the uninstall entry; once the file can go, the second
// run removes everything the install made.
struct Obstacle {
  const char* file;
  bool folderWasThere;
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) {
  *out << obstacle.file << (obstacle.folderWasThere ? " in a folder that was there" : " in a folder made for it");
}

class WhicheverFileStays : public UnattendedPrograms, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(WhicheverFileStays, TheUninstallCanBeRunAgain) {
  const QString obstacle = QString::fromLatin1(GetParam().file);
  const bool wasThere = GetParam().folderWasThere;
  Pack();
  const QString host = setup::hostPath(QStringLiteral("C:\\VantrelSoft\\"));
  if (wasThere) WriteFile(host + QStringLiteral("neighbour.txt"), "not ours");
  ASSERT_EQ(Install(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kOk);
  WriteFile(host + QStringLiteral("log/Seal_01.log"), "running");
  Undeletable held(host + obstacle);
  if (!held.held()) GTEST_SKIP() << "the file system does not let this process make a file undeletable";

  const ProgramRun first = Uninstall(QStringLiteral("C:\\VantrelSoft"));
  EXPECT_EQ(first.code, exitcode::kFilesLeft) << first.errors.toStdString();
  const QString named = QStringLiteral("无法删除：C:\\VantrelSoft\\") + QString(obstacle).replace(u'/', u'\\');
  EXPECT_TRUE(first.errors.contains(named)) << first.errors.toStdString();
  EXPECT_FALSE(first.errors.contains(QStringLiteral("卸载完成"))) << first.errors.toStdString();
  for (const char* kept : {"VantrelUnInstall.exe", "SetupFiles.lst", "SetupCfg.xml"})
    EXPECT_TRUE(QFileInfo(host + QLatin1String(kept)).isFile()) << kept;
  EXPECT_TRUE(QFileInfo(host + obstacle).isFile());
  EXPECT_TRUE(RegistryFile().contains(kUninstallSection));

  held.release();
  const ProgramRun again = Uninstall(QStringLiteral("C:\\VantrelSoft"));
  EXPECT_EQ(again.code, exitcode::kOk) << again.errors.toStdString();
  EXPECT_TRUE(again.errors.contains(QStringLiteral("100% 卸载完成"))) << again.errors.toStdString();
  EXPECT_FALSE(RegistryFile().contains(kUninstallSection));
  if (!wasThere) {
    EXPECT_FALSE(QFileInfo::exists(host));
    return;
  }
  // The log the product wrote into a folder that was there is not the install's.
  EXPECT_EQ(QDir(host).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("neighbour.txt")});
}

INSTANTIATE_TEST_SUITE_P(
    EachInstalledFile, WhicheverFileStays,
    ::testing::Values(Obstacle{"VantrelUnInstall.exe", false}, Obstacle{"SetupFiles.lst", false},
                      Obstacle{"SetupCfg.xml", false}, Obstacle{"PAVO18.ocx", false}, Obstacle{"log/Seal_01.log", false},
                      Obstacle{"VantrelUnInstall.exe", true}, Obstacle{"SetupFiles.lst", true},
                      Obstacle{"SetupCfg.xml", true}, Obstacle{"PAVO18.ocx", true}),
    [](const ::testing::TestParamInfo<Obstacle>& info) {
      std::string name = std::string(info.param.folderWasThere ? "FolderThere_" : "FolderMade_") + info.param.file;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
      return name;
    });

TEST_F(UnattendedPrograms, NeighboursInAnExistingFolderSurvive) {
  Pack();
  const QString shared = setup::hostPath(QStringLiteral("C:\\Shared\\"));
  WriteFile(shared + QStringLiteral("neighbour.txt"), "not ours");
  WriteFile(shared + QStringLiteral("Neighbour/data.bin"), "not ours either");
  ASSERT_EQ(Install(QStringLiteral("C:\\Shared\\")).code, exitcode::kOk);
  ASSERT_TRUE(QFileInfo(shared + QStringLiteral("Resources/img/a.png")).isFile());

  const ProgramRun uninstall = Uninstall(QStringLiteral("C:\\Shared"));
  ASSERT_EQ(uninstall.code, exitcode::kOk) << uninstall.errors.toStdString();
  EXPECT_EQ(ReadFile(shared + QStringLiteral("neighbour.txt")), QByteArray("not ours"));
  EXPECT_EQ(ReadFile(shared + QStringLiteral("Neighbour/data.bin")), QByteArray("not ours either"));
  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{QStringLiteral("Neighbour"), QStringLiteral("neighbour.txt")}));
  EXPECT_FALSE(RegistryFile().contains(kUninstallSection));
}

TEST_F(UnattendedPrograms, ZipEntryClimbingOutIsRefusedAndNothingIsWrittenOutside) {
  const QString zip = MakeZip(QStringLiteral("evil.zip"), [](packer::ZipWriter& writer) {
    writer.addFile("harmless.txt", "first", 6);
    writer.addFile("../evil.txt", "evil", 6);
  });
  ASSERT_FALSE(BuildPackageFromParts(installer_ + QStringLiteral(".pkg"), {zip}, ShippedConfig()).isEmpty());
  const ProgramRun install = Install(QStringLiteral("C:\\Target\\Product"));
  EXPECT_EQ(install.code, exitcode::kUnpackFailed);
  EXPECT_TRUE(install.errors.contains(QStringLiteral("安装失败，解压文件出错！"))) << install.errors.toStdString();
  const QString drive = setup::hostPath(QStringLiteral("C:\\"));
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\Target\\evil.txt"))));
  EXPECT_FALSE(QFileInfo::exists(drive + QStringLiteral("/evil.txt")));
  // Refused before the first entry was written, and nothing of the install's
  // own is left either: no temporary archive, record, configuration or the
  // folder the install made.
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\Target\\Product\\harmless.txt"))));
  for (const char* gone : {"$$temp$$.zip", "SetupFiles.lst", "SetupCfg.xml"})
    EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\Target\\Product\\")) + QLatin1String(gone))) << gone;
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\Target\\Product"))));
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\Target"))));  // made for it too
  EXPECT_FALSE(RegistryFile().contains(kUninstallSection));
}

TEST_F(UnattendedPrograms, InstalledProductIsInstalledAgainInItsOwnFolderOnly) {
  Pack();
  ASSERT_EQ(Install(QStringLiteral("C:\\VantrelSoft\\")).code, exitcode::kOk);
  WriteFile(setup::hostPath(QStringLiteral("C:\\VantrelSoft\\DLV.xml")), "changed by the user");
  const ProgramRun again = Install(QStringLiteral("c:/vantrelsoft"));
  EXPECT_EQ(again.code, exitcode::kOk) << again.errors.toStdString();
  EXPECT_EQ(ReadFile(setup::hostPath(QStringLiteral("C:\\VantrelSoft\\DLV.xml"))), QByteArray("<?xml version=\"1.0\"?><DLV/>"));
  const ProgramRun elsewhere = Install(QStringLiteral("D:\\Other"));
  EXPECT_EQ(elsewhere.code, exitcode::kInstalledElsewhere);
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("D:\\Other"))));

  // The second install kept the first one's record: the folder it made goes.
  ASSERT_EQ(Uninstall(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kOk);
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\VantrelSoft"))));
}

TEST_F(UnattendedPrograms, UninstallerOutsideTheInstallFolderTouchesNothing) {
  Pack();
  ASSERT_EQ(Install(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kOk);
  const QString other = setup::hostPath(QStringLiteral("C:\\Other\\"));
  QDir().mkpath(other);
  ASSERT_TRUE(QFile::copy(setup::hostPath(QStringLiteral("C:\\VantrelSoft\\SetupCfg.xml")), other + QStringLiteral("SetupCfg.xml")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(SETUP_UNINSTALLER_PROGRAM), other + QStringLiteral("VantrelUnInstall.exe")));
  const ProgramRun refused = Uninstall(QStringLiteral("C:\\Other"));
  EXPECT_EQ(refused.code, exitcode::kRefused);
  EXPECT_TRUE(refused.errors.contains(QStringLiteral("不是本产品的安装目录"))) << refused.errors.toStdString();
  EXPECT_TRUE(RegistryFile().contains(kUninstallSection));
  EXPECT_TRUE(QFileInfo(other + QStringLiteral("SetupCfg.xml")).isFile());
  EXPECT_TRUE(QFileInfo(setup::hostPath(QStringLiteral("C:\\VantrelSoft\\PAVO18.ocx"))).isFile());
  EXPECT_TRUE(StubCalls().filter(QStringLiteral("unregister")).isEmpty());
  EXPECT_TRUE(QFileInfo(ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件")).isDir());
}

// After the install the install folder was replaced by a link to another
// folder holding copies of the record, the configuration and the uninstaller.
// The uninstall is refused and the link's target keeps everything.
TEST_F(UnattendedPrograms, AnInstallFolderThatIsALinkIsRefused) {
  Pack();
  ASSERT_EQ(Install(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kOk);
  const QString installed = setup::hostPath(QStringLiteral("C:\\VantrelSoft"));
  const QString victim = setup::hostPath(QStringLiteral("C:\\Victim\\"));
  QDir().mkpath(victim);
  for (const char* copied : {"SetupFiles.lst", "SetupCfg.xml", "VantrelUnInstall.exe"})
    ASSERT_TRUE(QFile::copy(installed + u'/' + QLatin1String(copied), victim + QLatin1String(copied)));
  WriteFile(victim + QStringLiteral("precious.doc"), "never written by the installer");
  ASSERT_TRUE(QDir(installed).removeRecursively());
  ASSERT_TRUE(QFile::link(victim, installed));

  const ProgramRun refused = Uninstall(QStringLiteral("C:\\VantrelSoft"));
  EXPECT_EQ(refused.code, exitcode::kRefused) << refused.errors.toStdString();
  EXPECT_TRUE(refused.errors.contains(QStringLiteral("链接"))) << refused.errors.toStdString();
  EXPECT_FALSE(refused.errors.contains(QStringLiteral("卸载完成"))) << refused.errors.toStdString();
  EXPECT_TRUE(QFileInfo(installed).isSymLink());
  for (const char* kept : {"SetupFiles.lst", "SetupCfg.xml", "VantrelUnInstall.exe", "precious.doc"})
    EXPECT_TRUE(QFileInfo::exists(victim + QLatin1String(kept))) << kept;
  EXPECT_TRUE(RegistryFile().contains(kUninstallSection));
  EXPECT_TRUE(StubCalls().filter(QStringLiteral("unregister")).isEmpty());
  EXPECT_TRUE(QFileInfo(ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件")).isDir());
}

TEST_F(UnattendedPrograms, EachFailureHasItsOwnExitCode) {
  EXPECT_EQ(RunProgram(installer_, {QStringLiteral("--unattended")}).code, exitcode::kUsage);
  EXPECT_EQ(RunProgram(installer_, {QStringLiteral("--unattended"), QStringLiteral("--silent")}).code, exitcode::kUsage);
  EXPECT_EQ(Install(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kPackageUnreadable);  // no package yet
  Pack();
  QFile package(installer_ + QStringLiteral(".pkg"));
  ASSERT_TRUE(package.resize(package.size() / 2));
  EXPECT_EQ(Install(QStringLiteral("C:\\VantrelSoft")).code, exitcode::kPackageDamaged);
  Pack();
  EXPECT_EQ(Install(QStringLiteral("x")).code, exitcode::kFolderUnusable);  // no drive path
  EXPECT_EQ(RunProgram(QStringLiteral(SETUP_UNINSTALLER_PROGRAM), {QStringLiteral("--unattended"), QStringLiteral("--dir"),
                                                                  QStringLiteral("C:\\")})
                .code,
            exitcode::kUsage);
  // Nothing is installed: the uninstaller refuses.
  const QString lonely = setup::hostPath(QStringLiteral("C:\\Lonely\\"));
  QDir().mkpath(lonely);
  QFile::copy(QStringLiteral(SETUP_UNINSTALLER_PROGRAM), lonely + QStringLiteral("VantrelUnInstall.exe"));
  EXPECT_EQ(Uninstall(QStringLiteral("C:\\Lonely")).code, exitcode::kRefused);
  EXPECT_TRUE(QFileInfo(lonely + QStringLiteral("VantrelUnInstall.exe")).isFile());
}

TEST_F(UnattendedPrograms, FailedRegistrationIsNotASuccess) {
  const QString product = MakeProductFolder();
  QFile::remove(product + QStringLiteral("/PAVO18.ocx"));
  QFile::copy(StubRegisterFail(), product + QStringLiteral("/PAVO18.ocx"));
  ASSERT_FALSE(BuildPackage(installer_ + QStringLiteral(".pkg"), {product}, ShippedConfig()).isEmpty());
  const ProgramRun install = Install(QStringLiteral("C:\\VantrelSoft"));
  EXPECT_EQ(install.code, exitcode::kRegistrationFailed);
  EXPECT_TRUE(install.errors.contains(QStringLiteral("PAVO18.ocx"))) << install.errors.toStdString();
  EXPECT_TRUE(RegistryFile().contains(kUninstallSection));  // the rest of the install stands
}

// Both programs carry their version block through the platform's version functions.
TEST(SetupVersionBlocks, DescriptionAndVersionOfBothPrograms) {
  struct Expected {
    const char* program;
    const char16_t* description;
    const char16_t* originalName;
  };
  const Expected cases[] = {{SETUP_INSTALLER_PROGRAM, u"安装程序", u"VantrelInstall.exe"},
                            {SETUP_UNINSTALLER_PROGRAM, u"卸载程序", u"CorvaneUnInstall.exe"}};
  for (const auto& c : cases) {
    const std::u16string path = QString::fromUtf8(c.program).toStdU16String();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u) << c.program;
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
    const auto text = [&block](const char16_t* name) {
      const std::u16string query = std::u16string(u"\\StringFileInfo\\080404b0\\") + name;
      WCHAR* value = nullptr;
      UINT chars = 0;
      if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<LPVOID*>(&value), &chars)) return QString();
      return QString::fromUtf16(value);
    };
    EXPECT_EQ(text(u"FileDescription"), QString::fromUtf16(c.description));
    EXPECT_EQ(text(u"ProductName"), QString::fromUtf16(c.description));
    EXPECT_EQ(text(u"FileVersion"), QStringLiteral("1.0.0.2"));
    EXPECT_EQ(text(u"ProductVersion"), QStringLiteral("1.0.0.2"));
    EXPECT_EQ(text(u"OriginalFilename"), QString::fromUtf16(c.originalName));
    EXPECT_EQ(text(u"InternalName"), QString::fromUtf16(c.originalName));
  }
}

}  // namespace

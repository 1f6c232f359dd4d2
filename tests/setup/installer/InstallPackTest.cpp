/*
 * Runs the install engine on the test thread against packages built on the spot, then inspects
 * what it left on the simulated machine: files, registry values, links and the stub controls' call
 * log. A test builds a package, has the engine read it, sets the pause to zero, connects the
 * signal log and calls StartInstall. That call does the whole install before it returns, so the
 * results can be checked straight after it. The static helpers registerControl and dirSizeBytes
 * are tested without a package.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "InstallTestSupport.h"
#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "shell/shellapi.h"

namespace {

using namespace setuptest;

QString UninstallValue(const char* name) {
  return setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey)).stringValue(QString::fromLatin1(name));
}

// GoogleTest builds a new fixture for each test, so the engine and the log start out empty. host_
// is the host path of the folder that Dir() names in Windows form: the engine is given Dir(), the
// file checks use host_.
class InstallPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    host_ = InstallFolderHost();
  }
  // Builds the package from the sample product and reads it.
  void Prepare(const QByteArray& config, const QString& folder = QString()) {
    const QString product = folder.isEmpty() ? MakeProductFolder() : folder;
    ASSERT_FALSE(BuildPackage(Scratch(QStringLiteral("VantrelInstall.pkg")), {product}, config).isEmpty());
    ASSERT_TRUE(engine_.readPackage(Scratch(QStringLiteral("VantrelInstall.pkg"))));
    engine_.setPauseMs(0);
    // Connected after readPackage, so the log holds what StartInstall sends and nothing from the
    // reading.
    Record(engine_, log_);
  }
  InstallPack engine_;
  SignalLog log_;
  QString host_;
};

TEST_F(InstallPackTest, ShippedConfigurationInstallsEverything) {
  Prepare(ShippedConfig());
  ASSERT_TRUE(engine_.StartInstall(Dir()));

  // Values and texts pair up by position: 20 goes with unpacking the part, 50 with measuring the
  // folder, 60 with the registry, 70 with the control. 30 and 40 are absent because this
  // configuration lists no shortcuts.
  EXPECT_EQ(log_.values, (QVector<int>{1, 10, 20, 50, 60, 70, 100}));
  const QString d = Dir();
  EXPECT_EQ(log_.texts, (QStringList{QStringLiteral("正在初始化系统..."), QStringLiteral("正在解压文件..."),
                                     QStringLiteral("正在解压：") + d + QStringLiteral("//") + d + QStringLiteral("$$temp$$.zip"),
                                     QStringLiteral("正在计算容量：") + d, QStringLiteral("正在写入注册表：") + d,
                                     QStringLiteral("正在注册控件：") + d + QStringLiteral("PAVO18.ocx"),
                                     QStringLiteral("安装完成")}));
  EXPECT_EQ(log_.finished, 1);
  EXPECT_TRUE(log_.failures.isEmpty());

  EXPECT_TRUE(QFileInfo(host_ + QStringLiteral("Resources/img/a.png")).isFile());
  EXPECT_TRUE(QFileInfo(host_ + QStringLiteral("DLV.xml")).isFile());
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("$$temp$$.zip")));
  // The configuration is stored as Base64 of its exact bytes, byte order mark included, so a
  // reader has to decode it first.
  EXPECT_EQ(ReadFile(host_ + QStringLiteral("SetupCfg.xml")), ShippedConfig().toBase64());
  // filter() matches substrings, so an "unregister" line would count as well: a single hit means
  // one registration and no unregistration.
  EXPECT_EQ(StubCalls().filter(QStringLiteral("register")).size(), 1);

  EXPECT_EQ(UninstallValue("DisplayName"), QStringLiteral("Sorvik签章Office插件"));
  EXPECT_EQ(UninstallValue("DisplayVersion"), QStringLiteral("1.0.0.2"));
  EXPECT_EQ(UninstallValue("DisplayIcon"), d + QStringLiteral("WPS.exe"));
  EXPECT_EQ(UninstallValue("HelpLink"), QStringLiteral("https://www.vantrel.example/"));
  EXPECT_EQ(UninstallValue("InstallLocation"), d);
  EXPECT_EQ(UninstallValue("Publisher"), QStringLiteral("沃特签章科技"));
  EXPECT_EQ(UninstallValue("UninstallString"), d + QStringLiteral("VantrelUnInstall.exe"));
  const auto size = setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey))
                        .dwordValue(QStringLiteral("EstimatedSize"));
  ASSERT_TRUE(size.has_value());
  // The value is in whole kilobytes, rounded down: 2047 bytes would give 1. The folder is measured
  // again here after the install, when the temporary archive is gone.
  EXPECT_EQ(*size, static_cast<quint32>(InstallPack::dirSizeBytes(host_) / 1024));
}

TEST_F(InstallPackTest, ShortcutsAreCountedAndLinkedInNameOrder) {
  // The items stand in the file as b, then a, yet the first desktop text must name a: the order
  // comes from the names, not from the XML.
  Prepare(ShippedConfig(QStringLiteral(
      "<ShowExe><Item name=\"b\">DLV.xml</Item><Item name=\"a\">config.ini</Item></ShowExe>"
      "<ShowMenu><Item name=\"m1\">DLV.xml</Item><Item name=\"m2\">DLV.xml</Item><Item name=\"m3\">DLV.xml</Item></ShowMenu>")));
  engine_.createDesktopLinks = true;
  ASSERT_TRUE(engine_.StartInstall(Dir()));
  // Each shortcut sends its own value: two desktop links give 30 and 32, three menu links give 40,
  // 41 and 42. The fixed steps from 50 on do not move.
  EXPECT_EQ(log_.values, (QVector<int>{1, 10, 20, 30, 32, 40, 41, 42, 50, 60, 70, 100}));
  EXPECT_EQ(log_.texts[3], QStringLiteral("正在创建桌面：") + Dir() + QStringLiteral("config.ini//a"));
  const QString desktop = ShellFolderHost(CSIDL_DESKTOPDIRECTORY);
  // On this machine a .lnk file is a symbolic link on the host, so its target can be read with
  // symLinkTarget().
  EXPECT_EQ(QFileInfo(desktop + QStringLiteral("/a.lnk")).symLinkTarget(), QFileInfo(host_ + QStringLiteral("config.ini")).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(desktop + QStringLiteral("/b.lnk")).isSymLink());
  const QString group = ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件");
  for (const char* name : {"m1", "m2", "m3"})
    EXPECT_TRUE(QFileInfo(group + u'/' + QLatin1String(name) + QStringLiteral(".lnk")).isSymLink()) << name;
}

TEST_F(InstallPackTest, DesktopLinksOnlyWhenAsked) {
  Prepare(ShippedConfig(QStringLiteral("<ShowExe><Item name=\"a\">DLV.xml</Item></ShowExe>")));
  ASSERT_TRUE(engine_.StartInstall(Dir()));
  EXPECT_FALSE(QFileInfo(ShellFolderHost(CSIDL_DESKTOPDIRECTORY) + QStringLiteral("/a.lnk")).isSymLink());
}

// The product name, a link name, a link target and a control path each try to leave their folder
// with "..". The install still succeeds: such entries are passed over and do not make it fail.
TEST_F(InstallPackTest, NamesFromTheConfigurationCannotClimbOut) {
  const QByteArray config = ConfigWith(
      QStringLiteral("../../escape"),
      QStringLiteral("<ShowExe><Item name=\"../../evil\">DLV.xml</Item><Item name=\"ok\">../../../etc/passwd</Item></ShowExe>"
                     "<ShowMenu><Item name=\"m\">DLV.xml</Item></ShowMenu>"
                     "<RegisterDLL><Item>../PAVO18.ocx</Item></RegisterDLL>"));
  Prepare(config);
  // A working control is put exactly where "../PAVO18.ocx" leads from C:\VantrelSoft\. Without it
  // the empty call log would prove nothing, as a missing file is not registered either.
  QFile::copy(StubRegisterOk(), setup::hostPath(QStringLiteral("C:\\PAVO18.ocx")));
  engine_.createDesktopLinks = true;
  ASSERT_TRUE(engine_.StartInstall(Dir()));
  const QString desktop = ShellFolderHost(CSIDL_DESKTOPDIRECTORY);
  // QDir::System makes the listing include links whose target does not exist, so a dangling
  // shortcut would be noticed too.
  EXPECT_TRUE(QDir(desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
  EXPECT_TRUE(QDir(ShellFolderHost(CSIDL_PROGRAMS)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(desktop).absolutePath() + QStringLiteral("/evil.lnk")));
  EXPECT_TRUE(StubCalls().isEmpty());
}

TEST_F(InstallPackTest, MissingControlSendsNothingAndFailedOnesAreReported) {
  const QString product = MakeProductFolder();
  QFile::copy(StubRegisterFail(), product + QStringLiteral("/Bad.ocx"));
  Prepare(ConfigWith(QStringLiteral("P"), QStringLiteral("<RegisterDLL><i>Missing.ocx</i><i>Bad.ocx</i><i>PAVO18.ocx</i>"
                                                         "<i>Missing2.ocx</i></RegisterDLL>")),
          product);
  QStringList failed;
  QObject::connect(&engine_, &InstallPack::registerFailed_signals,
                   [&failed](const QString& path, int code) { failed.append(path + QStringLiteral(" %1").arg(code)); });
  ASSERT_TRUE(engine_.StartInstall(Dir()));
  // The value is 70 plus the item's place in the list, and absent files send none: Missing.ocx (0)
  // is silent, Bad.ocx sends 71, PAVO18.ocx sends 72, Missing2.ocx (3) is silent. A failed control
  // does not stop the ones after it.
  EXPECT_EQ(log_.values, (QVector<int>{1, 10, 20, 50, 60, 71, 72, 100}));
  EXPECT_EQ(failed, QStringList{Dir() + QStringLiteral("Bad.ocx -1")});
  EXPECT_EQ(log_.finished, 1);
}

// 0 means the control registered and -1 that its entry reported failure. -2 covers the cases where
// no entry could be called: a library without one, a file that is no library, and an absent file.
TEST(RegisterControl, ResultCodes) {
  EnsureApp();
  const QString folder = InstallFolderHost();
  QFile::copy(StubRegisterOk(), folder + QStringLiteral("ok.ocx"));
  QFile::copy(StubRegisterFail(), folder + QStringLiteral("fail.ocx"));
  QFile::copy(StubNoEntries(), folder + QStringLiteral("none.ocx"));
  WriteFile(folder + QStringLiteral("text.ocx"), "not a library");
  const std::pair<const char*, int> cases[] = {
      {"ok.ocx", 0}, {"fail.ocx", -1}, {"none.ocx", -2}, {"text.ocx", -2}, {"absent.ocx", -2}};
  for (const auto& [file, code] : cases)
    EXPECT_EQ(InstallPack::registerControl(Dir() + QLatin1String(file)), code) << file;
}

TEST_F(InstallPackTest, PackageWithoutPartsAndWithoutConfiguration) {
  ASSERT_FALSE(BuildPackageFromParts(Scratch(QStringLiteral("empty.pkg")), {}, QByteArray()).isEmpty());
  ASSERT_TRUE(engine_.readPackage(Scratch(QStringLiteral("empty.pkg"))));
  engine_.setPauseMs(0);
  Record(engine_, log_);
  ASSERT_TRUE(engine_.StartInstall(Dir()));
  // With no part there is no 20, and with no control no 70; the fixed steps remain. SetupCfg.xml
  // is still written, with no content, and so is the install location.
  EXPECT_EQ(log_.values, (QVector<int>{1, 10, 50, 60, 100}));
  EXPECT_TRUE(QFileInfo(host_ + QStringLiteral("SetupCfg.xml")).isFile());
  EXPECT_EQ(QFileInfo(host_ + QStringLiteral("SetupCfg.xml")).size(), 0);
  EXPECT_EQ(UninstallValue("DisplayName"), QString());
  EXPECT_EQ(UninstallValue("InstallLocation"), Dir());
}

TEST_F(InstallPackTest, TwoPartsAreUnpackedInOrder) {
  const QString first = MakeProductFolder(QStringLiteral("one"));
  const QString second = Scratch(QStringLiteral("two"));
  // Both parts carry DLV.xml. The later part must overwrite the earlier one, so the content shows
  // the order of unpacking; the values 20 and 22 show one step per part.
  WriteFile(second + QStringLiteral("/DLV.xml"), "second");
  WriteFile(second + QStringLiteral("/extra.txt"), "x");
  ASSERT_FALSE(BuildPackage(Scratch(QStringLiteral("two.pkg")), {first, second}, ShippedConfig()).isEmpty());
  ASSERT_TRUE(engine_.readPackage(Scratch(QStringLiteral("two.pkg"))));
  engine_.setPauseMs(0);
  Record(engine_, log_);
  ASSERT_TRUE(engine_.StartInstall(Dir()));
  EXPECT_EQ(log_.values.mid(0, 4), (QVector<int>{1, 10, 20, 22}));
  EXPECT_EQ(ReadFile(host_ + QStringLiteral("DLV.xml")), QByteArray("second"));
}

// Two files of 3 GiB make 6 GiB, or 6442450944 bytes; a 32-bit sum would wrap round to 2 GiB. The
// 100 bytes of the hidden file are missing from the expected total because hidden files are not
// counted.
TEST(DirSizeBytes, IsSummedIn64Bits) {
  const QString folder = Scratch(QStringLiteral("big"));
  QDir().mkpath(folder + QStringLiteral("/sub"));
  for (const char* name : {"/a.bin", "/sub/b.bin"}) {
    QFile file(folder + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64{3} << 30));  // sparse: costs no disk
  }
  WriteFile(folder + QStringLiteral("/.hidden"), QByteArray(100, 'h'));
  EXPECT_EQ(InstallPack::dirSizeBytes(folder), qint64{6} << 30);
}

}  // namespace

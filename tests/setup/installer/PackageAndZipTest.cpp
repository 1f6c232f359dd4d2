/*
 * Builds small installer packages in a scratch folder, damages some of them on purpose, and checks
 * what the package reader and the install engine make of them. Most tests follow one path: a ZIP
 * is written, wrapped into a package, read by an engine, and installed into a host folder that
 * stands for a Windows path. The outcome is then judged from the recorded signals, the failure
 * kind and text, and the files on disk. An engine has to read its package before the install
 * starts, and its pause is set to 0 so that runs don't wait.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "InstallTestSupport.h"
#include "installer/InstallFolder.h"
#include "installer/PackageFile.h"
#include "packer/ZipWriter.h"
#include "setup/InstallManifest.h"
#include "setup/MachinePath.h"

namespace {

using namespace setuptest;

// Overwrites one 32-bit word of a package file.
void Patch(const QString& path, qint64 offset, qint32 value) {
  // The file is closed, and its data flushed, when this object goes out of scope, so the caller
  // can read the package right after the call.
  QFile file(path);
  // ReadWrite keeps the existing bytes, where WriteOnly alone would empty the file. A failed
  // assertion returns from this helper only; the calling test is marked as failed but runs on.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  uchar bytes[4];
  // The words of the package table are little-endian, whatever the byte order of the machine
  // running the test.
  qToLittleEndian(value, bytes);
  file.seek(offset);
  file.write(reinterpret_cast<const char*>(bytes), 4);
}

// The product folder is named after the package, so packages with different names don't share one.
QString GoodPackage(const QString& name) {
  return BuildPackage(Scratch(name), {MakeProductFolder(name + QStringLiteral("-product"))}, ShippedConfig());
}

TEST(PackageFile, ReadsTheTableAndTheOverlay) {
  EnsureApp();
  const QString path = GoodPackage(QStringLiteral("good.pkg"));
  installer::PackageContents contents;
  QString reason;
  ASSERT_EQ(installer::readPackageFile(path, contents, reason), installer::PackageStatus::Ok) << reason.toStdString();
  EXPECT_EQ(contents.layout.imageSize, 128);
  // The stored length leaves out the two zero bytes that the licence carries when it is read back,
  // as the comparison of the contents below shows.
  EXPECT_EQ(contents.layout.licenceLength, SampleLicence().size());
  EXPECT_EQ(contents.layout.configLength, ShippedConfig().size());
  ASSERT_EQ(contents.layout.partSizes.size(), 1);
  EXPECT_EQ(contents.config, ShippedConfig());
  EXPECT_EQ(contents.licence, SampleLicence() + QByteArray(2, '\0'));
  EXPECT_EQ(installer::packagePathFor(QStringLiteral("/opt/VantrelInstall")), QStringLiteral("/opt/VantrelInstall.pkg"));
}

TEST(PackageFile, DamagedPackagesAreRefused) {
  EnsureApp();
  struct Damage {
    const char* what;
    qint64 offset;
    qint32 value;
  };
  // Each row breaks one word of the table. With part sizes starting at offset 96 and four bytes
  // each, nine parts would run to 96 + 36 = 132, past the 128-byte image. An overlay offset of 40
  // lies before the table's own words, and a PE header at 64 would cut the table off ahead of the
  // first part size. Negative values are covered separately because they would pass a check for an
  // upper limit alone.
  const Damage cases[] = {{"part count beyond the table's room", 92, 9},
                          {"negative part count", 92, -1},
                          {"licence longer than the file", 76, 0x7FFFFFF0},
                          {"negative configuration length", 84, -5},
                          {"part larger than the file", 96, 0x7FFFFFF0},
                          {"negative part size", 96, -100},
                          {"overlay inside the table", 68, 40},
                          {"PE header before the table's end", 60, 64}};
  for (const auto& damage : cases) {
    // The package is built anew for every row, so that one row's damage can't be the reason why
    // the next one is refused.
    const QString path = GoodPackage(QStringLiteral("damaged.pkg"));
    Patch(path, damage.offset, damage.value);
    InstallPack engine;
    EXPECT_FALSE(engine.readPackage(path)) << damage.what;
    EXPECT_EQ(engine.packageError(), QStringLiteral("安装包已损坏，无法安装！")) << damage.what;
    // A refused package must not leave a half-read licence in the engine.
    EXPECT_TRUE(engine.licence.isEmpty()) << damage.what;
  }
}

// A table that claims a huge PE header offset and part count is refused by
// its size against the file's, before the part sizes are read into memory.
TEST(PackageFile, HugeTableIsRefusedBeforeAnythingIsAllocated) {
  EnsureApp();
  const QString path = GoodPackage(QStringLiteral("huge.pkg"));
  Patch(path, 60, 0x7FFFFFF0);  // e_lfanew
  // The sizes would take 0x1FFFFF00 * 4 = 0x7FFFFC00 bytes and end at 0x7FFFFC60, still below the
  // header offset claimed above. The check of the count against the table's room therefore passes,
  // and only the comparison with the real file length can refuse the package.
  Patch(path, 92, 0x1FFFFF00);  // parts: 2 GiB of sizes, within the claimed room
  installer::PackageContents contents;
  QString reason;
  EXPECT_EQ(installer::readPackageFile(path, contents, reason), installer::PackageStatus::Damaged);
  EXPECT_TRUE(reason.contains(QStringLiteral("longer than the file"))) << reason.toStdString();
  // The list must still be empty: a reader that sized it from the claimed count would already have
  // asked for the memory.
  EXPECT_TRUE(contents.layout.partSizes.isEmpty());
}

TEST(PackageFile, TruncatedOrMissingPackage) {
  EnsureApp();
  const QString path = GoodPackage(QStringLiteral("short.pkg"));
  QFile file(path);
  // The cut comes off the end, so the table still promises more data than the file holds.
  ASSERT_TRUE(file.resize(file.size() - 200));
  InstallPack engine;
  EXPECT_FALSE(engine.readPackage(path));
  EXPECT_EQ(engine.packageError(), QStringLiteral("安装包已损坏，无法安装！"));
  // At 70 bytes the file ends inside the table itself, before the licence length at 76 and the
  // part count at 92.
  ASSERT_TRUE(file.resize(70));
  EXPECT_FALSE(engine.readPackage(path));

  // A file that can't be read gets its own message, which keeps it apart from a damaged one.
  InstallPack missing;
  EXPECT_FALSE(missing.readPackage(Scratch(QStringLiteral("absent.pkg"))));
  EXPECT_EQ(missing.packageError(), QStringLiteral("安装失败，无法读取安装包！"));
}

// Starts an install although reading failed. The engine has to remember the package error and
// report it through its failure signal, once, instead of going on with empty contents.
TEST(PackageFile, DamagedPackageStopsTheInstallWithAMessage) {
  EnsureApp();
  const QString path = GoodPackage(QStringLiteral("damaged2.pkg"));
  // Twenty sizes would need 80 bytes after offset 96 and end at 176, past the 128-byte image.
  Patch(path, 92, 20);
  InstallPack engine;
  engine.readPackage(path);
  engine.setPauseMs(0);
  SignalLog log;
  Record(engine, log);
  const QString host = InstallFolderHost();
  EXPECT_FALSE(engine.StartInstall(Dir()));
  // Progress gets no further than its first value, so the install stops before the unpacking
  // steps.
  EXPECT_EQ(log.values, QVector<int>{1});
  EXPECT_EQ(log.failures, QStringList{QStringLiteral("安装包已损坏，无法安装！")});
  EXPECT_EQ(log.finished, 0);
  EXPECT_FALSE(QFileInfo::exists(host + QStringLiteral("DLV.xml")));
}

// Gives each test a fresh host folder, engine and signal log; GoogleTest makes a new fixture
// object per test, so nothing recorded by one test reaches another. Tests that loop over several
// archives use local engines instead, because a used engine would carry over its last failure.
class ZipPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    host_ = InstallFolderHost();
  }
  // Installs a package whose one part is the ZIP the writer fills.
  bool InstallZip(const std::function<void(packer::ZipWriter&)>& fill) {
    const QString zip = MakeZip(QStringLiteral("part.zip"), fill);
    // EXPECT is used since the ASSERT macros return without a value and so can't stand in a
    // function that returns bool.
    EXPECT_FALSE(zip.isEmpty());
    const QString package = BuildPackageFromParts(Scratch(QStringLiteral("zip.pkg")), {zip}, ShippedConfig());
    EXPECT_TRUE(engine_.readPackage(package));
    engine_.setPauseMs(0);
    // Recording has to begin before the install starts, or the first progress value would be
    // missed.
    Record(engine_, log_);
    return engine_.StartInstall(Dir());
  }
  InstallPack engine_;
  SignalLog log_;
  QString host_;
};

// Folder entries come before the files inside them, because unpacking doesn't make a missing
// folder for a file. The archive also mixes packed entries (level 6), a stored one (level 0) and a
// UTF-8 name, so each of these has to come out right.
TEST_F(ZipPartTest, FoldersWithAttribute16ComeFirst) {
  ASSERT_TRUE(InstallZip([](packer::ZipWriter& zip) {
    zip.addFolder("Resources/");
    zip.addFolder("Resources/img/");
    zip.addFile("Resources/img/x.png", std::string(10000, 'x'), 6);
    zip.addFile("stored.bin", "stored", 0);
    zip.addFile("名字.txt", "utf-8 name", 6);
  }));
  EXPECT_TRUE(QFileInfo(host_ + QStringLiteral("Resources/img")).isDir());
  EXPECT_EQ(QFileInfo(host_ + QStringLiteral("Resources/img/x.png")).size(), 10000);
  EXPECT_EQ(ReadFile(host_ + QStringLiteral("stored.bin")), QByteArray("stored"));
  EXPECT_TRUE(QFileInfo(host_ + QStringLiteral("名字.txt")).isFile());
  EXPECT_EQ(log_.finished, 1);
}

// A folder entry counts as a folder when its attributes are exactly 16. Here the low word is
// 0x0010 = 16 but the high word is set too, so the entry is handled as a file whose name ends in a
// slash, and that can't be written.
TEST_F(ZipPartTest, FolderEntryWithUnixBitsIsAFileAndStopsTheInstall) {
  // Made on Unix: the high word carries the mode bits besides 16.
  EXPECT_FALSE(InstallZip([](packer::ZipWriter& zip) {
    zip.addFolder("Resources/", 0x41ED0010u);
    zip.addFile("Resources/a.png", "a", 6);
  }));
  // The value 10 is reached and 20 is not, which places the failure in the unpacking step.
  EXPECT_EQ(log_.values, (QVector<int>{1, 10}));
  EXPECT_EQ(log_.finished, 0);
  EXPECT_EQ(log_.failures, QStringList{QStringLiteral("安装失败，解压文件出错！")});
  // The failure names the folder entry itself, not the file that follows it.
  EXPECT_TRUE(engine_.lastFailure().contains(QStringLiteral("Resources/")));
}

TEST_F(ZipPartTest, EntriesOutsideTheInstallFolderAreRefused) {
  // In the second name the first ".." only cancels "a" and the second one leaves the folder, so
  // looking at the start of a name is not enough. The others are an absolute path, a drive path
  // and a parent step written with a backslash.
  const char* names[] = {"../escaped.txt", "a/../../escaped.txt", "/tmp/absolute.txt", "C:/escaped.txt",
                         "..\\escaped.txt"};
  for (const char* name : names) {
    InstallPack engine;
    engine.setPauseMs(0);
    SignalLog log;
    Record(engine, log);
    const QString zip = MakeZip(QStringLiteral("evil.zip"), [name](packer::ZipWriter& writer) { writer.addFile(name, "evil", 6); });
    ASSERT_TRUE(engine.readPackage(BuildPackageFromParts(Scratch(QStringLiteral("evil.pkg")), {zip}, ShippedConfig())));
    EXPECT_FALSE(engine.StartInstall(Dir())) << name;
    // One failure signal per refused archive; the log is local to the loop, so the count starts at
    // zero for each name.
    EXPECT_EQ(log.failures.size(), 1) << name;
    EXPECT_TRUE(engine.lastFailure().contains(QStringLiteral("outside"))) << name;
    EXPECT_EQ(engine.lastFailureKind(), InstallPack::Failure::Unpack) << name;
  }
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(host_ + QStringLiteral("..")).absolutePath() + QStringLiteral("/escaped.txt")));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.txt")));
}

// Names are checked before the first entry is written: a refused archive
// leaves nothing of itself behind, not even its harmless entries.
TEST_F(ZipPartTest, ARefusedArchiveWritesNoEntry) {
  EXPECT_FALSE(InstallZip([](packer::ZipWriter& zip) {
    zip.addFolder("Resources/");
    zip.addFile("Resources/first.txt", "first", 6);
    // The bad name comes last on purpose: an engine that checked each entry just before writing it
    // would already have made the folder and the first file.
    zip.addFile("../evil.txt", "evil", 6);
  }));
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("Resources")));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(host_ + QStringLiteral("..")).absolutePath() + QStringLiteral("/evil.txt")));
  // The installer enters its own three files before it unpacks. Names from the archive must not
  // appear here, since none of them was written.
  EXPECT_EQ(engine_.manifest().files(),
            (QStringList{QStringLiteral("SetupFiles.lst"), QStringLiteral("SetupCfg.xml"), QStringLiteral("$$temp$$.zip")}));
}

// A refused package leaves nothing of the install behind: no temporary
// archive, record or configuration copy, and the folder the install made goes
// too. A folder that was there keeps what was in it; a repair keeps the
// earlier install's record and configuration.
TEST_F(ZipPartTest, ARefusedPackageLeavesNothingOfTheInstall) {
  // The flag "created" is handed to the engine as it is; "installedBefore" makes the loop run a
  // good install first, so that there is a record to keep.
  struct Case {
    const char* what;
    bool created;
    bool installedBefore;
  };
  const Case cases[] = {{"folder made for the install", true, false},
                        {"folder that was there", false, false},
                        {"repair of an install", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left, such as its neighbour file, which would otherwise spoil
    // the exact listing below.
    QDir(host_).removeRecursively();
    host_ = InstallFolderHost();
    if (!c.created) WriteFile(host_ + QStringLiteral("neighbour.txt"), "there before");
    if (c.installedBefore) {
      InstallPack first;
      first.setPauseMs(0);
      ASSERT_TRUE(first.readPackage(
          BuildPackage(Scratch(QStringLiteral("good.pkg")), {MakeProductFolder()}, ShippedConfig())));
      ASSERT_TRUE(first.StartInstall(Dir()));
    }
    // Taken before the failing run, as the content to compare with in the repair case.
    const QByteArray record = ReadFile(host_ + QStringLiteral("SetupFiles.lst"));
    InstallPack engine;
    // The host folder exists in all three cases, so the engine can't find out by itself who made
    // it. This flag decides whether the folder is removed after a failure.
    engine.installFolderCreated = c.created;
    const QString zip = MakeZip(QStringLiteral("evil.zip"), [](packer::ZipWriter& writer) {
      writer.addFile("harmless.txt", "first", 6);
      writer.addFile("../evil.txt", "evil", 6);
    });
    ASSERT_TRUE(engine.readPackage(BuildPackageFromParts(Scratch(QStringLiteral("evil.pkg")), {zip}, ShippedConfig())));
    engine.setPauseMs(0);
    EXPECT_FALSE(engine.StartInstall(Dir()));
    EXPECT_EQ(engine.lastFailureKind(), InstallPack::Failure::Unpack);
    EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("$$temp$$.zip")));
    EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("harmless.txt")));
    if (c.created) {
      EXPECT_FALSE(QFileInfo::exists(host_));
    } else if (!c.installedBefore) {
      // The whole listing is compared, hidden entries included, so a leftover under an unexpected
      // name is noticed too.
      EXPECT_EQ(QDir(host_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{QStringLiteral("neighbour.txt")});
    } else {
      EXPECT_EQ(ReadFile(host_ + QStringLiteral("SetupFiles.lst")), record);
      EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("SetupCfg.xml")));
      EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("DLV.xml")));
    }
  }
}

// The record names what the install made: folders that were missing, every
// file written, the installer's own files; not a folder that was there.
TEST_F(ZipPartTest, TheRecordNamesWhatTheInstallMade) {
  // This folder exists before the install, so the record must leave it out even though the archive
  // has an entry for it. The file unpacked into it is still recorded.
  QDir().mkpath(host_ + QStringLiteral("Shared"));
  ASSERT_TRUE(InstallZip([](packer::ZipWriter& zip) {
    zip.addFolder("Shared/");
    zip.addFolder("Resources/");
    zip.addFolder("Resources/img/");
    zip.addFile("Resources/img/x.png", "x", 6);
    zip.addFile("Shared/ours.txt", "ours", 6);
    zip.addFile("名字.txt", "utf-8 name", 6);
  }));
  setup::InstallManifest record;
  // The record is loaded from disk, not taken from the engine, so this also covers writing and
  // reading it.
  ASSERT_EQ(setup::InstallManifest::load(host_, record), setup::InstallManifest::State::Valid);
  EXPECT_FALSE(record.rootCreated);
  // A parent comes before its child, in the order of the archive.
  EXPECT_EQ(record.folders(), (QStringList{QStringLiteral("Resources"), QStringLiteral("Resources/img")}));
  EXPECT_EQ(record.files(), (QStringList{QStringLiteral("SetupFiles.lst"), QStringLiteral("SetupCfg.xml"),
                                         QStringLiteral("$$temp$$.zip"), QStringLiteral("Resources/img/x.png"),
                                         QStringLiteral("Shared/ours.txt"), QStringLiteral("名字.txt")}));
}

// Names Windows reads as another place than a file inside the install
// folder, or as another name: refused before anything is written.
TEST_F(ZipPartTest, NamesWindowsReadsElsewhereAreRefused) {
  // Covers a backslash, device names in either case, with an extension or inside a folder, names
  // or folders ending in a dot or a space, and a character Windows forbids. "Resources./x.txt"
  // shows that each part of the path is checked, not just the last.
  const char* names[] = {"a\\b.txt", "CON", "nul.txt", "Resources/COM1", "lpt1.log", "trail.", "Resources./x.txt",
                         "space ", "a|b.txt"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    InstallPack engine;
    engine.setPauseMs(0);
    const QString zip = MakeZip(QStringLiteral("windows.zip"), [name](packer::ZipWriter& writer) {
      writer.addFolder("Resources/");
      writer.addFile("harmless.txt", "first", 6);
      writer.addFile(name, "elsewhere", 6);
    });
    ASSERT_TRUE(engine.readPackage(BuildPackageFromParts(Scratch(QStringLiteral("windows.pkg")), {zip}, ShippedConfig())));
    EXPECT_FALSE(engine.StartInstall(Dir()));
    EXPECT_EQ(engine.lastFailureKind(), InstallPack::Failure::Unpack);
    EXPECT_TRUE(engine.lastFailure().contains(QString::fromUtf8(name))) << engine.lastFailure().toStdString();
    EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("harmless.txt")));
    EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("Resources")));
  }
}

// The second part breaks off after the first one was unpacked: whatever this
// run made goes again (files, a half-written one, folders, the temporary
// archive, the record and configuration it brought, the install folder and
// the parent made for it); what was there before stays as it was.
TEST_F(ZipPartTest, AnInstallFailingWhileUnpackingLeavesNothingItMade) {
  // This part has a good folder and file ahead of the broken entry, so the failure comes when
  // there is already something of both parts to undo.
  const QString second = MakeZip(QStringLiteral("second.zip"), [](packer::ZipWriter& writer) {
    writer.addFolder("More/");
    writer.addFile("More/second.txt", "second", 6);
    // Level 0 stores the data as it is, which lets the test find "tail" in the archive. The damage
    // sits after 5000 good bytes, so the checksum can only fail once the data has been read.
    writer.addFile("broken.bin", std::string(5000, 'z') + "tail", 0);
  });
  QByteArray bytes = ReadFile(second);
  bytes[bytes.indexOf("tail")] = 'T';  // the entry's data no longer matches its checksum
  WriteFile(second, bytes);
  const QString first = Scratch(QStringLiteral("first.zip"));
  std::string error;
  ASSERT_TRUE(packer::ZipFolder(MakeProductFolder(QStringLiteral("first")).toStdString(), first.toStdString(), error))
      << error;
  const QString failing = BuildPackageFromParts(Scratch(QStringLiteral("failing.pkg")), {first, second}, ShippedConfig());

  struct Case {
    const char* what;
    const char16_t* folder;
    bool neighbour;
    bool installedBefore;
  };
  // Every case has its own folder, so no clearing is needed between them. In the first, neither
  // Target nor Product exists, which gives the engine two folders to take away again.
  const Case cases[] = {{"folder and parent made for the install", u"C:\\Target\\Product\\", false, false},
                        {"folder that was there", u"C:\\Shared\\", true, false},
                        {"repair of an install", u"C:\\Repaired\\", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = QString::fromUtf16(c.folder);
    const QString host = setup::hostPath(folder);
    if (c.neighbour) WriteFile(host + QStringLiteral("neighbour.txt"), "there before");
    QByteArray record, configuration;
    if (c.installedBefore) {
      InstallPack earlier;
      earlier.setPauseMs(0);
      // The earlier install uses another configuration than the failing package, so that a wrongly
      // replaced copy can show up in the comparison.
      ASSERT_TRUE(earlier.readPackage(
          BuildPackage(Scratch(QStringLiteral("earlier.pkg")), {MakeProductFolder(QStringLiteral("earlier"))},
                       ShippedConfig(QStringLiteral("<RunServer/>")))));
      QDir().mkpath(host);
      ASSERT_TRUE(earlier.StartInstall(folder));
      // Gives the file a content that neither package brings, so it can be told afterwards whether
      // the failing run wrote over it.
      WriteFile(host + QStringLiteral("DLV.xml"), "changed since");
      record = ReadFile(host + QStringLiteral("SetupFiles.lst"));
      configuration = ReadFile(host + QStringLiteral("SetupCfg.xml"));
    }
    // Listed before the folder is prepared, because preparing it may create it.
    const QStringList before =
        QFileInfo::exists(host) ? QDir(host).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) : QStringList();

    bool created = false;
    QStringList made;
    ASSERT_EQ(installer::prepareInstallFolder(folder, created, &made), installer::FolderCheck::Ready);
    InstallPack engine;
    engine.setPauseMs(0);
    // Both results of the preparation must reach the engine before it starts: the flag covers the
    // install folder, the list also the parents made on the way to it.
    engine.installFolderCreated = created;
    engine.foldersCreated = made;
    ASSERT_TRUE(engine.readPackage(failing));
    EXPECT_FALSE(engine.StartInstall(folder));
    EXPECT_EQ(engine.lastFailureKind(), InstallPack::Failure::Unpack);
    EXPECT_TRUE(engine.lastFailure().contains(QStringLiteral("broken.bin"))) << engine.lastFailure().toStdString();

    if (!c.neighbour && !c.installedBefore) {
      EXPECT_FALSE(QFileInfo::exists(host));
      // The parent goes as well, which depends on the list of created folders.
      EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\Target"))));
      continue;
    }
    EXPECT_EQ(QDir(host).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (c.installedBefore) {
      EXPECT_EQ(ReadFile(host + QStringLiteral("SetupFiles.lst")), record);
      EXPECT_EQ(ReadFile(host + QStringLiteral("SetupCfg.xml")), configuration);
      // Written over by this run: it stays as the run left it.
      EXPECT_EQ(ReadFile(host + QStringLiteral("DLV.xml")), QByteArray("<?xml version=\"1.0\"?><DLV/>"));
    }
  }
}

// An entry of 4 GiB or more (its size in the directory says so; the reader
// would stop at 4 GiB and fail the checksum): refused before anything is written.
TEST_F(ZipPartTest, AnEntryOf4GiBIsRefusedBeforeWriting) {
  const QString zip = MakeZip(QStringLiteral("huge.zip"), [](packer::ZipWriter& writer) {
    writer.addFile("first.txt", "first", 6);
    writer.addFile("huge.bin", "stands for 4 GiB", 0);
  });
  QByteArray bytes = ReadFile(zip);
  // The name occurs first in the entry's local header and again in the directory, so the last
  // match is the directory's. A ZIP directory entry has 46 fixed bytes before its name.
  const int central = bytes.lastIndexOf("huge.bin") - 46;  // its directory entry's fixed part
  // Makes sure the computed position really is the start of a directory entry before a size is
  // written into it.
  ASSERT_EQ(bytes.mid(central, 4), QByteArray("PK\x01\x02", 4));
  // This is the largest value of the 32-bit field, which ZIP64 uses as the mark for a size that
  // doesn't fit there. The stored data stays a few bytes long, so no big file is needed.
  qToLittleEndian<quint32>(0xFFFFFFFFu, reinterpret_cast<uchar*>(bytes.data()) + central + 24);  // uncompressed size
  WriteFile(zip, bytes);
  ASSERT_TRUE(engine_.readPackage(BuildPackageFromParts(Scratch(QStringLiteral("huge.pkg")), {zip}, ShippedConfig())));
  engine_.setPauseMs(0);
  EXPECT_FALSE(engine_.StartInstall(Dir()));
  EXPECT_TRUE(engine_.lastFailure().contains(QStringLiteral("4 GiB"))) << engine_.lastFailure().toStdString();
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("first.txt")));
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("huge.bin")));
}

// The archive has no entry for "nofolder/", and the missing folder is not made on the fly. The
// temporary archive has to be gone after this failure too.
TEST_F(ZipPartTest, FileInAMissingFolderStopsTheInstall) {
  EXPECT_FALSE(InstallZip([](packer::ZipWriter& zip) { zip.addFile("nofolder/a.txt", "a", 6); }));
  EXPECT_EQ(log_.finished, 0);
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("$$temp$$.zip")));
}

TEST_F(ZipPartTest, DamagedEntryDataIsAFailure) {
  const QString zip = MakeZip(QStringLiteral("crc.zip"), [](packer::ZipWriter& writer) {
    writer.addFile("data.txt", std::string(5000, 'z') + "tail", 0);
  });
  QByteArray bytes = ReadFile(zip);
  const int at = bytes.indexOf("tail");
  // The index must be valid before it is used for writing; it would be -1 if the data had not been
  // stored in plain form.
  ASSERT_GT(at, 0);
  bytes[at] = 'T';
  WriteFile(zip, bytes);
  ASSERT_TRUE(engine_.readPackage(BuildPackageFromParts(Scratch(QStringLiteral("crc.pkg")), {zip}, ShippedConfig())));
  engine_.setPauseMs(0);
  Record(engine_, log_);
  EXPECT_FALSE(engine_.StartInstall(Dir()));
  EXPECT_EQ(log_.finished, 0);
}

}  // namespace

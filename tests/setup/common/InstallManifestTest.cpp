/*
 * Checks the text record of what an installation put into its folder: written by serialize or
 * save, read back by parse or load. The record is one entry per line between a header and an end
 * line that carries the number of entries. Reading has three outcomes that the tests keep apart:
 * valid, missing, and damaged, where only part of the content may be used. Most damaged records
 * are made from the same good sample with one thing changed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "SetupTestSupport.h"
#include "setup/InstallManifest.h"

namespace {

using setup::InstallManifest;
using State = InstallManifest::State;

// Four add calls leave three entries, one folder and two files, since the repeated file is
// dropped.
InstallManifest Sample() {
  InstallManifest record;
  record.rootCreated = true;
  record.addFolder(QStringLiteral("Resources"));
  record.addFile(QStringLiteral("Resources/a.png"));
  record.addFile(QStringLiteral("名字 with space.txt"));
  record.addFile(QStringLiteral("Resources/a.png"));  // kept once
  return record;
}

TEST(InstallManifest, RoundTripsThroughItsFile) {
  setuptest::EnsureApp();
  const QString folder = setuptest::Scratch(QStringLiteral("installed"));
  QDir().mkpath(folder);
  ASSERT_TRUE(Sample().save(folder));
  // Compared byte for byte, with the Chinese name as UTF-8. The count in the end line covers
  // folders and files but not the root line: 1 + 2 = 3.
  EXPECT_EQ(setuptest::ReadFile(folder + QStringLiteral("/SetupFiles.lst")),
            QByteArray("VantrelManifest 1\nroot created\nfolder Resources\nfile Resources/a.png\n"
                       "file \xE5\x90\x8D\xE5\xAD\x97 with space.txt\nend 3\n"));
  InstallManifest read;
  ASSERT_EQ(InstallManifest::load(folder, read), State::Valid);
  EXPECT_TRUE(read.rootCreated);
  EXPECT_EQ(read.folders(), Sample().folders());
  EXPECT_EQ(read.files(), Sample().files());
  // A folder without a record is reported as missing, not as damaged.
  EXPECT_EQ(InstallManifest::load(setuptest::Scratch(QStringLiteral("nowhere")), read), State::Missing);
}

// A name with a line break cannot smuggle in an entry of its own: one entry
// stays one line.
TEST(InstallManifest, ControlCharactersAndPercentAreEscaped) {
  InstallManifest record;
  // Written as it stands, this name would read back as a file, a root line and a folder.
  record.addFile(QStringLiteral("a\nroot created\nfolder x"));
  record.addFile(QStringLiteral("100%.txt"));
  const QByteArray bytes = record.serialize();
  // Header, root line, two files and end line make five. The two breaks inside the first name
  // would raise that to seven if they were not escaped.
  EXPECT_EQ(bytes.count('\n'), 5);
  InstallManifest read;
  ASSERT_EQ(InstallManifest::parse(bytes, read), State::Valid);
  EXPECT_FALSE(read.rootCreated);
  EXPECT_TRUE(read.folders().isEmpty());
  EXPECT_EQ(read.files(), record.files());
}

// A damaged record yields only its well-formed file lines: never a folder,
// which is removed with everything in it, and never the root.
TEST(InstallManifest, DamagedRecordsKeepOnlyTheirFiles) {
  const QByteArray good = Sample().serialize();
  struct Damage {
    const char* what;
    QByteArray bytes;
  };
  // Each case changes a copy, because QByteArray::replace works in place and the good bytes are
  // needed again.
  const Damage cases[] = {
      {"cut off before its end", good.left(good.indexOf("end "))},
      {"wrong count", QByteArray(good).replace("end 3", "end 4")},
      {"unknown line", QByteArray(good).replace("folder Resources", "tree Resources")},
      {"a folder climbing out", QByteArray(good).replace("folder Resources", "folder ../..")},
      {"the folder itself", QByteArray(good).replace("folder Resources", "folder .")},
      {"a line after the end", good + "file extra.txt\n"},
      {"another header", QByteArray(good).replace("VantrelManifest 1", "VantrelManifest 2")},
      {"bad escape", QByteArray(good).replace("Resources/a.png", "Resources/a%Z.png")},
  };
  for (const auto& c : cases) {
    InstallManifest read;
    EXPECT_EQ(InstallManifest::parse(c.bytes, read), State::Damaged) << c.what;
    // The sample does say that the root was created, so false here means the statement was dropped
    // along with the damaged record.
    EXPECT_FALSE(read.rootCreated) << c.what;
    EXPECT_TRUE(read.folders().isEmpty()) << c.what;
    // None of the cases alters this file's line, so it must survive each of them.
    EXPECT_TRUE(read.files().contains(QStringLiteral("名字 with space.txt"))) << c.what;
  }
  InstallManifest read;
  // An empty record has no header and no end line, so it counts as damaged and yields no files.
  EXPECT_EQ(InstallManifest::parse(QByteArray(), read), State::Damaged);
  EXPECT_TRUE(read.files().isEmpty());
}

}  // namespace

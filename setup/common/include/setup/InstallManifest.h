// The record of what the installer wrote into the install folder, kept beside
// "SetupCfg.xml" so that the uninstaller removes exactly that and nothing a
// neighbour put there. Text, UTF-8, one entry a line:
//
//   VantrelManifest 1
//   root created          the installer made the install folder ("root existing": it was there)
//   folder Resources      a folder the installer made (removed with everything in it)
//   file Resources/a.png  a file the installer wrote
//   end 2                 the number of folder and file lines: a cut-off record is damaged
//
// Paths are relative to the install folder with "/" between components; "%",
// control characters and DEL are written as "%XX" so one line stays one entry.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace setup {

inline constexpr char16_t kManifestName[] = u"SetupFiles.lst";
// The uninstaller in the install folder, which the uninstall entry starts.
inline constexpr char16_t kUninstallerName[] = u"VantrelUnInstall.exe";

class InstallManifest {
 public:
  enum class State { Missing, Damaged, Valid };

  bool rootCreated = false;

  // Entries are kept once, in the order they were added.
  void addFolder(const QString& relativePath);
  void addFile(const QString& relativePath);
  const QStringList& folders() const { return folders_; }
  const QStringList& files() const { return files_; }

  QByteArray serialize() const;
  // Fills `out` with what could be read. Damaged: `out` holds the file lines
  // that were well formed, never a folder and never the root.
  static State parse(const QByteArray& bytes, InstallManifest& out);
  static State load(const QString& hostFolder, InstallManifest& out);
  // Written whole or not at all.
  bool save(const QString& hostFolder) const;

 private:
  QStringList folders_;
  QStringList files_;
  QSet<QString> known_;
};

}  // namespace setup

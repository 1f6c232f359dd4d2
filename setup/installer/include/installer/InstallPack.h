// The installer's engine: reads the package once, then runs the install on a
// pool thread and reports each step through its signals.
#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "installer/PackageFile.h"
#include "setup/InstallManifest.h"
#include "setup/SetupConfig.h"

class QWidget;

extern const char16_t kUninstallKey[];  // HKLM\SOFTWARE\...\Uninstall\Vantrel, below HKLM

class InstallPack : public QObject {
  Q_OBJECT

 public:
  InstallPack();

  // Reads the package file (the program's path + ".pkg"). False when it cannot
  // be opened or is damaged; packageError() then says why for the user.
  bool readPackage(const QString& packagePath);
  bool parseSetupConfig(const QByteArray& bytes);

  // The whole install into dir (existing, Windows form, ending with "\").
  bool StartInstall(const QString& dir);
  void killListedProcesses();
  // Asks the already-installed question; true when the uninstaller was started.
  bool checkInstalled(QWidget* parent = nullptr);
  void showLicence(QWidget* parent = nullptr);

  // Helpers of the sequence (public for tests).
  bool unzipTo(const QString& archiveHostPath, const QString& dirWindows);
  void createDesktopShortcut(const QString& name, const QString& target);
  void createProgramGroupShortcut(const QString& group, const QString& name, const QString& target);
  static qint64 dirSizeBytes(const QString& hostFolder);
  static void writeUninstallEntry(const QString& icon, const QString& displayName, const QString& version,
                                  quint32 sizeKb, const QString& helpLink, const QString& installLocation,
                                  const QString& publisher, const QString& uninstallString);
  static int registerControl(const QString& windowsPath);
  static void runBatch(const QString& dirWindows, const QString& file);
  static bool findProcessByName(const QString& exeName, quint32& processId);

  bool createDesktopLinks = false;
  // Whether the install folder was made for this install (the window and the
  // unattended run say so before starting). Such a folder goes at uninstall
  // with everything in it; one that was there before keeps what is not ours.
  bool installFolderCreated = false;
  // The folders made for this install, the install folder's missing parents
  // included, outermost first (Windows paths): an install that fails goes
  // with them when nothing else came into them.
  QStringList foldersCreated;

  // Package fields and configuration values.
  std::int32_t imageSize = 0;
  std::int32_t licenceLength = 0;
  QByteArray licence;
  std::int32_t configLength = 0;
  QByteArray config;
  QVector<std::int32_t> partSizes;
  QString packagePath;
  setup::SetupConfig settings;

  bool packageReadable() const { return packageStatus_ == installer::PackageStatus::Ok; }
  installer::PackageStatus packageStatus() const { return packageStatus_; }
  QString packageError() const;
  QString lastFailure() const { return lastFailure_; }
  // What stopped the last install, for the unattended run's exit code.
  enum class Failure { None, PackageUnreadable, PackageDamaged, FolderUnwritable, Unpack };
  Failure lastFailureKind() const { return failureKind_; }
  static QString failureMessage(Failure kind);
  // What the install wrote so far; left in the install folder as it grows.
  const setup::InstallManifest& manifest() const { return manifest_; }
  // The registrations that failed during the last install.
  int failedRegistrations() const { return failedRegistrations_; }
  // The pauses after a registration and before the end (1000 ms).
  void setPauseMs(int ms) { pauseMs_ = ms; }

 signals:
  void SetFileName_signals(const QString& text);
  void SetProgress_signals(int value);
  void finish_signals();
  // The install stopped: the message for the user. No finish_signals follows.
  void failed_signals(const QString& message);
  // A listed control could not be registered; the install goes on.
  void registerFailed_signals(const QString& path, int code);

 private:
  bool fail(Failure kind, const QString& detail);
  void pause();

  void beginManifest(const QString& hostFolder);
  // After a failure: removes the temporary archive and the files and folders
  // this run made, puts the own files back as they were, and removes the
  // folders made for the install when nothing else came into them.
  void undoThisRun();

  installer::PackageStatus packageStatus_ = installer::PackageStatus::CannotOpen;
  QString packageReason_;
  QString lastFailure_;
  Failure failureKind_ = Failure::None;
  int pauseMs_ = 1000;
  setup::InstallManifest manifest_;
  QString manifestFolder_;
  // Relative to the install folder, in the order they were made.
  QStringList filesMade_;
  QStringList foldersMade_;
  // The record and the configuration copy before this run (none: not there).
  std::vector<std::pair<QString, std::optional<QByteArray>>> ownFilesBefore_;
  int failedRegistrations_ = 0;
};

// The uninstaller's engine: reads "SetupCfg.xml" of the install folder and
// removes what the installer made, reporting each step through its signals.
#pragma once

#include <QObject>
#include <QStringList>

#include "setup/SetupConfig.h"
#include "uninstaller/SystemDir.h"

class UnInstallPack : public QObject {
  Q_OBJECT

 public:
  UnInstallPack();

  // folder: the install folder in the toolkit's form ("C:/VantrelSoft").
  bool readSetupConfig(const QString& folder);
  bool parseSetupConfig(const QByteArray& bytes);
  void StartUnInstall();

  // Whether the folder is the install folder the uninstall values record,
  // and neither it nor a folder its record leads through is a link or
  // junction. Nothing is touched otherwise: reason then says why, for the user.
  bool mayUninstall(QString* reason = nullptr) const;

  enum class Outcome { NotRun, Removed, Refused, Incomplete };
  // How the last StartUnInstall ended: Incomplete when something the
  // installer wrote is still on disk.
  Outcome outcome() const { return outcome_; }
  int failedUnregistrations() const { return failedUnregistrations_; }
  // After an Incomplete uninstall: what stayed, relative to the install
  // folder with "/" between components.
  const QStringList& leftBehind() const { return leftBehind_; }

  QString installFolder() const { return installFolder_; }
  const setup::SetupConfig& settings() const { return settings_; }
  // The waits of the sequence (200 ms and 1000 ms); tests turn them off.
  void setPausesEnabled(bool enabled) { pauses_ = enabled; }

 signals:
  void SetFileName_signals(const QString& text);
  void SetProgress_signals(int value);
  void finish_signals();
  // The uninstall was refused before anything was touched; no other signal follows.
  void failed_signals(const QString& reason);

 private:
  void pause(int ms) const;
  QString linkInTheWay(const QString& recorded) const;
  static QStringList entriesBeforeTheLast(const QString& host);
  static QStringList filesBelow(const QString& host);
  static QStringList obstacles(QStringList stayed, const QStringList& keptStayed);
  bool removeInstallFolder(const QString& host);
  bool removeRecorded(const QString& host);

  QString installFolder_;
  setup::SetupConfig settings_;
  SystemDir system_;
  bool pauses_ = true;
  Outcome outcome_ = Outcome::NotRun;
  int failedUnregistrations_ = 0;
  QStringList leftBehind_;
};

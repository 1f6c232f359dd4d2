// The uninstaller's engine: reads "SetupCfg.xml" of the install folder and
// removes what the installer made, reporting each step through its signals.
#pragma once

#include <QObject>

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

  // Whether folder is the install folder the uninstall values record; only
  // that folder is ever removed.
  bool isRecordedInstallFolder() const;

  QString installFolder() const { return installFolder_; }
  const setup::SetupConfig& settings() const { return settings_; }
  // The waits of the sequence (200 ms and 1000 ms); tests turn them off.
  void setPausesEnabled(bool enabled) { pauses_ = enabled; }

 signals:
  void SetFileName_signals(const QString& text);
  void SetProgress_signals(int value);
  void finish_signals();

 private:
  void pause(int ms) const;

  QString installFolder_;
  setup::SetupConfig settings_;
  SystemDir system_;
  bool pauses_ = true;
};

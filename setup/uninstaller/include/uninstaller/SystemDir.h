// The Windows and file operations of the uninstall sequence.
#pragma once

#include <QObject>

class SystemDir : public QObject {
 public:
  SystemDir() : QObject(nullptr) {}

  // group and name come from "SetupCfg.xml": a name that is not a single
  // file name is left alone.
  void RemoveStartMenuFolder(const QString& group);
  bool RemoveUninstallRegistryKey();
  void RunBatchFile(const QString& folder, const QString& file);
  void RunElevated(const QString& path, int show);
  int UnregisterComServer(const QString& path);
  void RemoveDesktopShortcut(const QString& name);
};

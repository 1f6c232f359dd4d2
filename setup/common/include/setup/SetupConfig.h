// The setup configuration carried in the package and left in the install
// folder as "SetupCfg.xml".
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace setup {

struct SetupConfig {
  QString CompanyName;
  QString CompanyUrl;
  QString ProductName;
  QString Version;
  QMap<QString, QString> ShowExe;   // shortcut name -> path in the install folder, ascending by name
  QMap<QString, QString> ShowMenu;
  QStringList RegisterDLL;
  QStringList RunServer;
  QStringList RunUnInstall;
  QStringList KillBeforeInstall;
};

// Parses the configuration bytes (XML, encoding from its declaration or byte
// order mark). False when the bytes are no well-formed document; the values
// then stay empty. Every map and list is emptied before it is filled.
bool parseSetupConfig(const QByteArray& bytes, SetupConfig& config);

// "SetupCfg.xml": the configuration bytes as one line of standard Base64.
QByteArray encodeSetupCfg(const QByteArray& configBytes);
// The reverse; characters outside the alphabet are skipped.
QByteArray decodeSetupCfg(const QByteArray& fileBytes);

}  // namespace setup

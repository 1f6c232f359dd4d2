/*
 * Turns setup XML into a SetupConfig and converts the raw configuration bytes to and from Base64.
 * parseSetupConfig() reads single texts with childText() and the grouped entries with readMap()
 * and readList(), all looked up directly under the root element.
 */
#include "setup/SetupConfig.h"

#include <QDomDocument>
#include <QDomElement>

namespace setup {
namespace {

// A missing element gives an empty string, so absent and blank settings look the same.
QString childText(const QDomElement& root, const QString& name) {
  return root.firstChildElement(name).text().trimmed();
}

// Every child node counts, comments included: a comment gives an entry with
// empty name and text.
void readMap(const QDomElement& root, const QString& name, QMap<QString, QString>& map) {
  map.clear();
  const QDomElement holder = root.firstChildElement(name);
  for (QDomNode node = holder.firstChild(); !node.isNull(); node = node.nextSibling()) {
    const QString key = node.isElement() ? node.toElement().attribute(QStringLiteral("name")).trimmed() : QString();
    // Entries with the same name overwrite each other and the last one wins; elements without a
    // name attribute all share the empty key.
    map.insert(key, node.isElement() ? node.toElement().text().trimmed() : QString());
  }
}

// Keeps document order and duplicates. Nodes that are not elements add an empty string, so users
// of the list can meet blank entries.
void readList(const QDomElement& root, const QString& name, QStringList& list) {
  list.clear();
  const QDomElement holder = root.firstChildElement(name);
  for (QDomNode node = holder.firstChild(); !node.isNull(); node = node.nextSibling())
    list.append(node.isElement() ? node.toElement().text().trimmed() : QString());
}

}  // namespace

// Returns false for empty or malformed XML before any field is written, so config is then
// unchanged. Missing elements are not an error; they clear their fields.
bool parseSetupConfig(const QByteArray& bytes, SetupConfig& config) {
  QDomDocument document;
  if (bytes.isEmpty() || !document.setContent(bytes)) return false;
  const QDomElement root = document.documentElement();
  if (root.isNull()) return false;
  config.CompanyName = childText(root, QStringLiteral("CompanyName"));
  config.CompanyUrl = childText(root, QStringLiteral("CompanyUrl"));
  config.ProductName = childText(root, QStringLiteral("ProductName"));
  config.Version = childText(root, QStringLiteral("Version"));
  readMap(root, QStringLiteral("ShowExe"), config.ShowExe);
  readMap(root, QStringLiteral("ShowMenu"), config.ShowMenu);
  readList(root, QStringLiteral("RegisterDLL"), config.RegisterDLL);
  readList(root, QStringLiteral("RunServer"), config.RunServer);
  readList(root, QStringLiteral("RunUnInstall"), config.RunUnInstall);
  readList(root, QStringLiteral("KillBeforeInstall"), config.KillBeforeInstall);
  return true;
}

QByteArray encodeSetupCfg(const QByteArray& configBytes) { return configBytes.toBase64(); }

// Drops every character outside the Base64 alphabet before decoding, so line breaks do no harm:
// "QU", a line break and "JD" become "QUJD", which decodes to "ABC".
QByteArray decodeSetupCfg(const QByteArray& fileBytes) {
  QByteArray alphabetOnly;
  alphabetOnly.reserve(fileBytes.size());
  for (const char c : fileBytes) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=')
      alphabetOnly.append(c);
  }
  return QByteArray::fromBase64(alphabetOnly);
}

}  // namespace setup

/*
 * Converts paths between Windows form and the host form through winsim, and text between QString
 * and GBK bytes.
 */
#include "setup/MachinePath.h"

#include <QTextCodec>

#include "winsim/machine.h"

namespace setup {

QString hostPath(const QString& windowsPath) {
  const std::u16string wide = windowsPath.toStdU16String();
  return QString::fromStdString(winsim::ToHostPath(std::u16string_view(wide)).string());
}

QString windowsPath(const QString& hostPath) {
  return QString::fromStdU16String(winsim::FromHostPath(hostPath.toStdString()));
}

QTextCodec* localCodec() {
  // Looked up once, on first use; it stays null if Qt has no GBK codec, and then both converters
  // fall back to the system's local encoding.
  static QTextCodec* const codec = QTextCodec::codecForName("GBK");
  return codec;
}

QByteArray toLocal8(const QString& text) {
  QTextCodec* codec = localCodec();
  return codec != nullptr ? codec->fromUnicode(text) : text.toLocal8Bit();
}

QString fromLocal8(const QByteArray& bytes) {
  QTextCodec* codec = localCodec();
  return codec != nullptr ? codec->toUnicode(bytes) : QString::fromLocal8Bit(bytes);
}

}  // namespace setup

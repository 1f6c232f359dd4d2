// Paths of the simulated machine and the local 8-bit (GBK) text of both
// setup programs.
#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

namespace setup {

// "C:\VantrelSoft\x" (or with "/") -> the host file path in the machine's folder.
QString hostPath(const QString& windowsPath);
// A host path back to the form callers see ("C:\..." under the machine's drives).
QString windowsPath(const QString& hostPath);
// The codec of the programs' local 8-bit text (GBK): the licence and the
// ANSI paths handed to LoadLibraryA. Qt's own locale codec stays UTF-8, since
// on Linux it also encodes every file name.
QTextCodec* localCodec();
QByteArray toLocal8(const QString& text);
QString fromLocal8(const QByteArray& bytes);

}  // namespace setup

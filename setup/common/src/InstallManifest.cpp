#include "setup/InstallManifest.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "setup/SafePath.h"

namespace setup {
namespace {

constexpr char kHeader[] = "VantrelManifest 1";

bool needsEscape(uchar c) { return c < 0x20 || c == 0x7F || c == '%'; }

QByteArray escapePath(const QString& path) {
  QByteArray out;
  for (const char c : path.toUtf8()) {
    const auto byte = static_cast<uchar>(c);
    if (needsEscape(byte))
      out += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    else
      out += c;
  }
  return out;
}

// False on a "%" that is not followed by two hexadecimal digits.
bool unescapePath(const QByteArray& text, QString& path) {
  QByteArray bytes;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    bool ok = false;
    const int value = text.mid(i + 1, 2).toInt(&ok, 16);
    if (!ok || i + 2 >= text.size()) return false;
    bytes += static_cast<char>(value);
    i += 2;
  }
  path = QString::fromUtf8(bytes);
  return true;
}

}  // namespace

void InstallManifest::addFolder(const QString& relativePath) {
  if (known_.contains(relativePath)) return;
  known_.insert(relativePath);
  folders_.append(relativePath);
}

void InstallManifest::addFile(const QString& relativePath) {
  if (known_.contains(relativePath)) return;
  known_.insert(relativePath);
  files_.append(relativePath);
}

QByteArray InstallManifest::serialize() const {
  QByteArray out = QByteArray(kHeader) + '\n';
  out += rootCreated ? "root created\n" : "root existing\n";
  for (const QString& folder : folders_) out += "folder " + escapePath(folder) + '\n';
  for (const QString& file : files_) out += "file " + escapePath(file) + '\n';
  out += "end " + QByteArray::number(folders_.size() + files_.size()) + '\n';
  return out;
}

InstallManifest::State InstallManifest::parse(const QByteArray& bytes, InstallManifest& out) {
  out = InstallManifest{};
  InstallManifest read;
  const QList<QByteArray> lines = bytes.split('\n');
  bool intact = lines.size() >= 4 && lines[0] == kHeader && lines.last().isEmpty();
  if (intact && lines[1] == "root created")
    read.rootCreated = true;
  else if (!intact || lines[1] != "root existing")
    intact = false;
  int entries = 0;
  bool ended = false;
  const int count = lines.last().isEmpty() ? lines.size() - 1 : lines.size();
  for (int i = 2; i < count; ++i) {
    const QByteArray& line = lines[i];
    if (ended) {
      intact = false;  // nothing may follow the end line
      break;
    }
    if (line.startsWith("end ")) {
      bool ok = false;
      ended = true;
      intact = intact && line.mid(4).toInt(&ok) == entries && ok;
      continue;
    }
    const bool isFolder = line.startsWith("folder ");
    const bool isFile = line.startsWith("file ");
    QString path;
    if ((!isFolder && !isFile) || !unescapePath(line.mid(isFolder ? 7 : 5), path) || !isInsidePath(path)) {
      intact = false;
      continue;
    }
    ++entries;
    if (isFolder)
      read.addFolder(path);
    else
      read.addFile(path);
  }
  if (intact && ended) {
    out = read;
    return State::Valid;
  }
  // Only the files can be trusted from a damaged record: a folder line may be
  // what damaged it, and a folder is removed with everything in it.
  for (const QString& file : read.files()) out.addFile(file);
  return State::Damaged;
}

InstallManifest::State InstallManifest::load(const QString& hostFolder, InstallManifest& out) {
  QFile file(QDir(hostFolder).filePath(QString::fromUtf16(kManifestName)));
  if (!file.open(QIODevice::ReadOnly)) {
    out = InstallManifest{};
    return State::Missing;
  }
  return parse(file.readAll(), out);
}

bool InstallManifest::save(const QString& hostFolder) const {
  QSaveFile file(QDir(hostFolder).filePath(QString::fromUtf16(kManifestName)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(serialize());
  return file.commit();
}

}  // namespace setup

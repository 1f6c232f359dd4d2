/*
 * Reads a package made of a program image followed by the licence, the config and the packed
 * parts. A table of 32-bit words near the start of the image gives their lengths. readPackageFile
 * checks that table against the PE header and the file size, then loads the licence and config;
 * the parts stay in the file and only their sizes are returned.
 */
#include "installer/PackageFile.h"

#include <QFile>
#include <QtEndian>

namespace installer {
namespace {

constexpr qint64 kTableOffset = 64;
// Position in the DOS header of the field that holds the offset of the PE header.
constexpr qint64 kLfanewOffset = 60;
constexpr qint64 kFixedWords = 8;

// Reads four little-endian bytes whatever the machine's own order. On a failed seek or short read,
// value is left as it was.
bool readWord(QFile& file, qint64 offset, std::int32_t& value) {
  uchar bytes[4];
  if (!file.seek(offset) || file.read(reinterpret_cast<char*>(bytes), 4) != 4) return false;
  value = qFromLittleEndian<qint32>(bytes);
  return true;
}

}  // namespace

QString packagePathFor(const QString& programPath) { return programPath + QStringLiteral(".pkg"); }

// contents is emptied first and filled only after the last check, so a failure never leaves it
// half filled.
PackageStatus readPackageFile(const QString& hostPath, PackageContents& contents, QString& reason) {
  contents = PackageContents{};
  QFile file(hostPath);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = QStringLiteral("cannot open the package");
    return PackageStatus::CannotOpen;
  }
  const qint64 fileSize = file.size();
  std::int32_t peHeader = 0;
  std::int32_t words[kFixedWords];
  bool ok = readWord(file, kLfanewOffset, peHeader);
  for (qint64 i = 0; ok && i < kFixedWords; ++i) ok = readWord(file, kTableOffset + 4 * i, words[i]);
  if (!ok) {
    reason = QStringLiteral("the package is shorter than its table");
    return PackageStatus::Damaged;
  }
  PackageLayout layout;
  layout.imageSize = words[1];
  layout.licenceLength = words[3];
  layout.configLength = words[5];
  const std::int32_t partCount = words[7];
  // The table ends before the PE header it sits in front of.
  const qint64 tableRoom = (qint64{peHeader} - kTableOffset - 4 * kFixedWords) / 4;
  // With the PE header at 128 there is room for (128 - 64 - 32) / 4 = 8 parts, so a count of 9 is
  // refused.
  if (partCount < 0 || tableRoom < 0 || partCount > tableRoom) {
    reason = QStringLiteral("part count %1 does not fit the table").arg(partCount);
    return PackageStatus::Damaged;
  }
  // Every size is checked against the file before anything is allocated: a
  // damaged table must not make the reader reserve gigabytes first.
  const qint64 tableEnd = kTableOffset + 4 * (kFixedWords + qint64{partCount});
  if (tableEnd > fileSize) {
    reason = QStringLiteral("the table of %1 parts is longer than the file").arg(partCount);
    return PackageStatus::Damaged;
  }
  layout.partSizes.resize(partCount);
  for (std::int32_t i = 0; i < partCount; ++i) {
    if (!readWord(file, kTableOffset + 4 * (kFixedWords + i), layout.partSizes[i]) || layout.partSizes[i] < 0) {
      reason = QStringLiteral("size of part %1 is not valid").arg(i);
      return PackageStatus::Damaged;
    }
  }
  // The image contains the table, so it cannot end before the table does.
  if (layout.imageSize < tableEnd || layout.licenceLength < 0 || layout.configLength < 0) {
    reason = QStringLiteral("lengths of the table are not valid");
    return PackageStatus::Damaged;
  }
  qint64 end = layout.partsOffset();
  // Added in 64 bits, so many large parts cannot wrap round and pass the size check.
  for (const std::int32_t size : layout.partSizes) end += size;
  if (end > fileSize) {
    reason = QStringLiteral("the package needs %1 bytes but has %2").arg(end).arg(fileSize);
    return PackageStatus::Damaged;
  }
  if (!file.seek(layout.imageSize)) {
    reason = QStringLiteral("cannot reach the overlay");
    return PackageStatus::Damaged;
  }
  QByteArray licence = file.read(layout.licenceLength);
  QByteArray config = file.read(layout.configLength);
  if (licence.size() != layout.licenceLength || config.size() != layout.configLength) {
    reason = QStringLiteral("the overlay could not be read");
    return PackageStatus::Damaged;
  }
  // These two zero bytes are extra: licenceLength does not count them, so offsets worked out from
  // the layout stay right.
  licence.append('\0').append('\0');
  contents.layout = layout;
  contents.licence = licence;
  contents.config = config;
  return PackageStatus::Ok;
}

}  // namespace installer

// The installer's package: the table at offset 64 and the overlay of licence,
// configuration and ZIP parts. On Linux the program's first bytes are its ELF
// header, so the package lies in a file of its own beside the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

namespace installer {

// "VantrelInstall" -> "VantrelInstall.pkg"
QString packagePathFor(const QString& programPath);

struct PackageLayout {
  std::int32_t imageSize = 0;      // file offset of the overlay
  std::int32_t licenceLength = 0;
  std::int32_t configLength = 0;
  QVector<std::int32_t> partSizes;

  std::int64_t partsOffset() const {
    return std::int64_t{imageSize} + licenceLength + configLength;
  }
};

enum class PackageStatus { Ok, CannotOpen, Damaged };

struct PackageContents {
  PackageLayout layout;
  QByteArray licence;  // licenceLength bytes followed by two zero bytes
  QByteArray config;
};

// Reads the table and the licence and configuration. Every length is checked
// against the file and the part count against the table's room before
// anything is read; a package that fails is Damaged and nothing is kept.
PackageStatus readPackageFile(const QString& hostPath, PackageContents& contents, QString& reason);

}  // namespace installer

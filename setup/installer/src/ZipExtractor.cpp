#include "installer/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <minizip/unzip.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "setup/EntryName.h"
#include "setup/InstallManifest.h"
#include "setup/SafePath.h"

namespace installer {
namespace {

constexpr unsigned kNameBuffer = setup::kMaxEntryNameBytes + 1;
constexpr unsigned kCopyChunk = 64 * 1024;
constexpr unsigned long kFolderAttributes = 16;  // FILE_ATTRIBUTE_DIRECTORY alone

struct ArchiveCloser {
  void operator()(void* archive) const { unzClose(static_cast<unzFile>(archive)); }
};

class OutputFile {
 public:
  explicit OutputFile(const QByteArray& path) {
    // Windows has no execute permission: every file on the machine's drives
    // can be started, as on Windows.
    fd_ = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0755);
  }
  ~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }
  bool write(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t done = ::write(fd_, data, size);
      if (done < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += done;
      size -= static_cast<std::size_t>(done);
    }
    return true;
  }
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

bool copyEntry(unzFile archive, OutputFile& out, std::vector<char>& buffer) {
  for (;;) {
    const int got = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0) return false;
    if (got == 0) return true;
    if (!out.write(buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

// The entry's name without the trailing "/" of a folder, or an empty text
// with the reason when the name is refused.
QString entryPath(unzFile zip, unz_file_info64& info, QString& name, QString& reason) {
  char rawName[kNameBuffer] = {};
  if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK) {
    reason = QStringLiteral("an entry cannot be read");
    return {};
  }
  if (info.size_filename >= kNameBuffer) {
    reason = QStringLiteral("an entry name is longer than 259 bytes");
    return {};
  }
  if (info.uncompressed_size > setup::kMaxEntryBytes) {
    reason = QStringLiteral("an entry of 4 GiB or more cannot be unpacked");
    return {};
  }
  const std::string_view raw(rawName, info.size_filename);
  name = QString::fromUtf8(rawName, static_cast<int>(info.size_filename));
  // The packer asks the same before it packs.
  if (const std::string problem = setup::entryNameProblem(raw); !problem.empty()) {
    reason = QStringLiteral("entry \"%1\" is refused: %2").arg(name, QString::fromStdString(problem));
    return {};
  }
  QString relative = name;
  while (relative.endsWith(u'/')) relative.chop(1);
  return relative;
}

// A name the uninstaller could not resolve to the same file (one with "\\"
// in it) is not noted: what cannot be named exactly is never removed.
void note(setup::InstallManifest* manifest, const QString& name, bool folder) {
  const QString path = QDir::cleanPath(name);
  if (manifest == nullptr || !setup::isInsidePath(path)) return;
  if (folder)
    manifest->addFolder(path);
  else
    manifest->addFile(path);
}

// Walks the central directory once without writing anything.
bool checkEntryNames(unzFile zip, QString& reason) {
  int status = unzGoToFirstFile(zip);
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    QString name;
    if (entryPath(zip, info, name, reason).isEmpty()) return false;
    status = unzGoToNextFile(zip);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) {
    reason = QStringLiteral("the archive's directory is damaged");
    return false;
  }
  return true;
}

}  // namespace

bool extractZip(const QString& archivePath, const QString& targetFolder, QString& reason) {
  return extractZip(archivePath, targetFolder, reason, nullptr);
}

bool extractZip(const QString& archivePath, const QString& targetFolder, QString& reason,
                setup::InstallManifest* manifest, QStringList* filesMade) {
  std::unique_ptr<void, ArchiveCloser> archive(unzOpen64(QFile::encodeName(archivePath).constData()));
  if (!archive) {
    reason = QStringLiteral("not a readable ZIP archive");
    return false;
  }
  unzFile zip = static_cast<unzFile>(archive.get());
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
    reason = QStringLiteral("the archive's directory cannot be read");
    return false;
  }
  if (global.number_entry == 0) return true;
  if (!checkEntryNames(zip, reason)) return false;
  std::vector<char> buffer(kCopyChunk);
  int status = unzGoToFirstFile(zip);
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    QString name;
    const QString relative = entryPath(zip, info, name, reason);
    if (relative.isEmpty()) return false;
    if (info.external_fa == kFolderAttributes) {
      const QString folder = targetFolder + relative;
      // One level; an existing folder is fine and stays its owner's.
      if (!QFileInfo::exists(folder) && QDir().mkdir(folder)) note(manifest, relative, true);
    } else {
      // Written under its full name: a folder entry without the exact folder
      // attributes ("name/") cannot be opened as a file and stops the unpacking.
      note(manifest, name, false);
      const bool existed = QFileInfo::exists(targetFolder + name) || QFileInfo(targetFolder + name).isSymLink();
      OutputFile out(QFile::encodeName(targetFolder + name));
      if (out.isOpen() && !existed && filesMade != nullptr) filesMade->append(name);
      if (!out.isOpen()) {
        reason = QStringLiteral("cannot write \"%1\"").arg(name);
        return false;
      }
      if (unzOpenCurrentFile(zip) != UNZ_OK) {
        reason = QStringLiteral("entry \"%1\" cannot be opened").arg(name);
        return false;
      }
      const bool copied = copyEntry(zip, out, buffer);
      // Closing the entry checks its CRC: damaged data is a failure too.
      const bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
      const bool closed = out.close();
      if (!copied || !intact || !closed) {
        reason = QStringLiteral("entry \"%1\" could not be unpacked").arg(name);
        return false;
      }
    }
    status = unzGoToNextFile(zip);
  }
  if (status != UNZ_END_OF_LIST_OF_FILE) {
    reason = QStringLiteral("the archive's directory is damaged");
    return false;
  }
  return true;
}

}  // namespace installer

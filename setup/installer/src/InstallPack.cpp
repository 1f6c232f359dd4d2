/*
 * Runs an installation from a package file into one folder. readPackage loads the table, licence
 * and settings; StartInstall then records the run in a manifest, unpacks the parts through one
 * temporary archive, creates shortcuts, writes the uninstall entry, registers controls and starts
 * servers, reporting progress by signals. Its failures go through fail, which rolls the folder
 * back before it reports. The lists of made files and folders, together with manifestFolder_, are
 * the state that the rollback works from.
 */
#include "installer/InstallPack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "installer/InstallFolder.h"
#include "setup/MachinePath.h"
#include "shell/process.h"
#include "setup/SafePath.h"

// checkInstalled and the unattended install look under this same key to learn whether the product
// is installed, so the writer and the readers must keep sharing it.
const char16_t kUninstallKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel";

namespace {

constexpr qint64 kCopyChunk = 1 << 20;
// One name serves writing, the manifest record and the rollback; the three must agree or the
// archive stays behind.
constexpr char16_t kTempArchive[] = u"$$temp$$.zip";

// The result ends in "/", because callers append file names to it directly.
QString hostFolder(const QString& dirWindows) {
  QString host = setup::hostPath(dirWindows);
  if (!host.endsWith(u'/')) host += u'/';
  return host;
}

}  // namespace

InstallPack::InstallPack() : QObject(nullptr) {}

// On failure the layout, licence and settings keep their earlier values; the stored status makes a
// later StartInstall fail as well.
bool InstallPack::readPackage(const QString& path) {
  packagePath = path;
  installer::PackageContents contents;
  packageStatus_ = installer::readPackageFile(path, contents, packageReason_);
  if (packageStatus_ != installer::PackageStatus::Ok) return false;
  imageSize = contents.layout.imageSize;
  licenceLength = contents.layout.licenceLength;
  configLength = contents.layout.configLength;
  partSizes = contents.layout.partSizes;
  licence = contents.licence;
  config = contents.config;
  parseSetupConfig(config);
  return true;
}

bool InstallPack::parseSetupConfig(const QByteArray& bytes) { return setup::parseSetupConfig(bytes, settings); }

QString InstallPack::packageError() const {
  switch (packageStatus_) {
    case installer::PackageStatus::Ok: return {};
    case installer::PackageStatus::CannotOpen: return failureMessage(Failure::PackageUnreadable);
    case installer::PackageStatus::Damaged: return failureMessage(Failure::PackageDamaged);
  }
  return {};
}

// Gives only the text for the user. The technical detail is kept apart in lastFailure_.
QString InstallPack::failureMessage(Failure kind) {
  switch (kind) {
    case Failure::None: return {};
    case Failure::PackageUnreadable: return QStringLiteral("安装失败，无法读取安装包！");
    case Failure::PackageDamaged: return QStringLiteral("安装包已损坏，无法安装！");
    case Failure::FolderUnwritable: return QStringLiteral("安装失败，请检查安装目录！");
    case Failure::Unpack: return QStringLiteral("安装失败，解压文件出错！");
  }
  return {};
}

// Returns false so that StartInstall can end with "return fail(...)". The rollback comes before
// the signal, so receivers find the folder already restored. An empty manifestFolder_ means there
// is no run to undo.
bool InstallPack::fail(Failure kind, const QString& detail) {
  lastFailure_ = detail;
  failureKind_ = kind;
  const QString message = failureMessage(kind);
  if (!manifestFolder_.isEmpty()) undoThisRun();
  emit failed_signals(message);
  return false;
}

// Only what this run made goes: a file that was there before and was written
// over stays as it now is, a folder that something else came into stays.
void InstallPack::undoThisRun() {
  QFile::remove(manifestFolder_ + QString::fromUtf16(kTempArchive));
  for (auto it = filesMade_.crbegin(); it != filesMade_.crend(); ++it) QFile::remove(manifestFolder_ + *it);
  // Reverse order of creation: a subfolder is made after its parent and must go first, as rmdir
  // refuses a folder that is not empty.
  for (auto it = foldersMade_.crbegin(); it != foldersMade_.crend(); ++it) QDir().rmdir(manifestFolder_ + *it);
  filesMade_.clear();
  foldersMade_.clear();
  // No stored value means the file could not be read before the run, so it is removed; a stored
  // empty value restores an empty file. This has to precede the rmdir below, which would otherwise
  // find these files still in the folder.
  for (auto& [name, before] : ownFilesBefore_) {
    const QString path = manifestFolder_ + name;
    if (!before) {
      QFile::remove(path);
      continue;
    }
    QFile restored(path);
    if (restored.open(QIODevice::WriteOnly | QIODevice::Truncate)) restored.write(*before);
  }
  ownFilesBefore_.clear();
  if (installFolderCreated) QDir().rmdir(manifestFolder_);  // only when nothing else came into it
  // Takes the parent levels that were made on the way to the install folder. The list can name the
  // install folder too; a second rmdir on it merely fails.
  installer::removeMadeFolders(foldersCreated);
  // Marks the run as undone, so another call of fail does not roll back twice.
  manifestFolder_.clear();
}

void InstallPack::beginManifest(const QString& hostFolder) {
  // A repair or a second install adds to the first install's record, so the
  // folder it made stays its own.
  if (setup::InstallManifest::load(hostFolder, manifest_) != setup::InstallManifest::State::Valid) {
    // No usable record from an earlier install: start an empty one, and only then note whether
    // this run made the folder.
    manifest_ = setup::InstallManifest{};
    manifest_.rootCreated = installFolderCreated;
  }
  manifestFolder_ = hostFolder;
  // The installer's own files as they were: a failed run leaves them so.
  ownFilesBefore_.clear();
  filesMade_.clear();
  foldersMade_.clear();
  // The contents must be read before the save below and before StartInstall rewrites SetupCfg.xml,
  // or the rollback would restore the new versions.
  for (const QString& own : {QString::fromUtf16(setup::kManifestName), QStringLiteral("SetupCfg.xml")}) {
    QFile file(hostFolder + own);
    std::optional<QByteArray> before;
    if (file.open(QIODevice::ReadOnly)) before = file.readAll();
    ownFilesBefore_.emplace_back(own, before);
    manifest_.addFile(own);
  }
  // Saved before anything is unpacked, so a run that is cut off still leaves a record.
  manifest_.save(hostFolder);
}

void InstallPack::pause() {
  if (pauseMs_ > 0) QThread::msleep(static_cast<unsigned long>(pauseMs_));
}

// dir is the Windows path and must end in a separator, since names are appended to it directly;
// host is the same folder for file access. Set installFolderCreated and foldersCreated first,
// because the rollback reads them. Once unpacking is done, nothing makes the run fail: a control
// that does not register is only counted and reported.
bool InstallPack::StartInstall(const QString& dir) {
  const QString host = hostFolder(dir);
  emit SetFileName_signals(QStringLiteral("正在初始化系统..."));
  emit SetProgress_signals(1);
  failedRegistrations_ = 0;
  failureKind_ = Failure::None;
  beginManifest(host);
  {
    QFile copy(host + QStringLiteral("SetupCfg.xml"));
    if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) copy.write(setup::encodeSetupCfg(config));
  }

  // A damaged package is never read past its table.
  if (packageStatus_ != installer::PackageStatus::Ok)
    return fail(packageStatus_ == installer::PackageStatus::CannotOpen ? Failure::PackageUnreadable
                                                                       : Failure::PackageDamaged,
                packageReason_);
  QFile package(packagePath);
  if (!package.open(QIODevice::ReadOnly)) return fail(Failure::PackageUnreadable, packagePath);
  // The parts follow the image, licence and config: lengths of 1000, 200 and 300 put the first
  // part at 1500. The sum is made in 64 bits because three 32-bit lengths could overflow.
  if (!package.seek(qint64{imageSize} + licenceLength + configLength))
    return fail(Failure::PackageDamaged, QStringLiteral("seek"));
  emit SetFileName_signals(QStringLiteral("正在解压文件..."));
  emit SetProgress_signals(10);

  const QString tempArchive = host + QString::fromUtf16(kTempArchive);
  // Left behind when unpacking fails: noted before it is made.
  if (!partSizes.isEmpty()) manifest_.addFile(QString::fromUtf16(kTempArchive));
  const int parts = partSizes.size();
  QByteArray buffer;
  for (int i = 0; i < parts; ++i) {
    {
      // The part is copied in chunks: memory stays small however big it is.
      QFile temp(tempArchive);
      // Truncated because each part reuses the same file name. The enclosing block closes the file
      // before unzipTo opens it.
      if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(Failure::FolderUnwritable, tempArchive);
      // A part of 2,500,000 bytes is read as 1,048,576, 1,048,576 and 402,848. A shorter read is
      // fine, as only the bytes received are subtracted.
      qint64 left = partSizes[i];
      while (left > 0) {
        buffer = package.read(std::min(left, kCopyChunk));
        // Nothing read while bytes are still due means the package ended early or failed; without
        // this exit the loop would never finish.
        if (buffer.isEmpty()) return fail(Failure::PackageDamaged, QStringLiteral("short part"));
        if (temp.write(buffer) != buffer.size())
          return fail(Failure::FolderUnwritable, tempArchive);
        left -= buffer.size();
      }
      buffer.clear();
      // QFile buffers its writes, so a full disk may show only here; the destructor would drop
      // that error.
      if (!temp.flush()) return fail(Failure::FolderUnwritable, tempArchive);
    }
    if (!unzipTo(tempArchive, dir)) return fail(Failure::Unpack, lastFailure_);
    // Saved after each part, so the record on disk already covers the finished ones.
    manifest_.save(host);
    emit SetFileName_signals(QStringLiteral("正在解压：") + dir + QStringLiteral("//") + dir + QStringLiteral("$$temp$$.zip"));
    // Integer steps within this stage's band: three parts report 20, 21 and 22.
    emit SetProgress_signals(20 + 4 * i / parts);
    QFile::remove(tempArchive);
  }

  int k = 0;
  const int exeCount = settings.ShowExe.size();
  for (auto it = settings.ShowExe.cbegin(); it != settings.ShowExe.cend(); ++it, ++k) {
    emit SetFileName_signals(QStringLiteral("正在创建桌面：") + dir + it.value() + QStringLiteral("//") + it.key());
    emit SetProgress_signals(30 + 4 * k / exeCount);
    // The path comes from the package's settings; one that fails the check gets no shortcut, and
    // the run goes on.
    if (setup::isSafeRelativePath(it.value())) createDesktopShortcut(it.key(), dir + it.value());
  }
  k = 0;
  const int menuCount = settings.ShowMenu.size();
  for (auto it = settings.ShowMenu.cbegin(); it != settings.ShowMenu.cend(); ++it, ++k) {
    emit SetFileName_signals(QStringLiteral("正在创建程序组：") + dir + it.value() + QStringLiteral("//") + it.key());
    emit SetProgress_signals(40 + 4 * k / menuCount);
    if (setup::isSafeRelativePath(it.value()))
      createProgramGroupShortcut(settings.ProductName, it.key(), dir + it.value());
  }

  emit SetFileName_signals(QStringLiteral("正在计算容量：") + dir);
  emit SetProgress_signals(50);
  // Measured after unpacking so that the new files count; EstimatedSize is given in KB.
  const qint64 sizeKb = dirSizeBytes(host) / 1024;

  emit SetFileName_signals(QStringLiteral("正在写入注册表：") + dir);
  emit SetProgress_signals(60);
  // The size is capped before it is narrowed to 32 bits, so a huge value cannot wrap round to a
  // small one.
  writeUninstallEntry(dir + QStringLiteral("WPS.exe"), settings.ProductName, settings.Version,
                      static_cast<quint32>(std::min<qint64>(sizeKb, 0xFFFFFFFFll)), settings.CompanyUrl, dir,
                      settings.CompanyName, dir + QString::fromUtf16(setup::kUninstallerName));

  const int controls = settings.RegisterDLL.size();
  for (int j = 0; j < controls; ++j) {
    const QString& item = settings.RegisterDLL[j];
    // Skips entries that are refused or were not unpacked; they do not count as failed
    // registrations.
    if (!setup::isSafeRelativePath(item) || !QFile::exists(host + item)) continue;
    const int code = registerControl(dir + item);
    if (code != 0) {
      ++failedRegistrations_;
      emit registerFailed_signals(dir + item, code);
    }
    emit SetFileName_signals(QStringLiteral("正在注册控件：") + dir + item);
    pause();
    emit SetProgress_signals(70 + 4 * j / controls);
  }

  // Changes the working directory of the whole process, and it is not set back afterwards.
  QDir::setCurrent(host);
  const int servers = settings.RunServer.size();
  for (int j = 0; j < servers; ++j) {
    const QString& item = settings.RunServer[j];
    if (!setup::isSafeRelativePath(item) || !QFile::exists(host + item)) continue;
    emit SetFileName_signals(QStringLiteral("正在启动服务：") + dir + item);
    emit SetProgress_signals(80 + 4 * j / servers);
    if (item.endsWith(QStringLiteral(".bat")))
      runBatch(dir, item);
    else
      winsim::shell::StartDetached({(dir + item).toStdU16String(), {}, dir.toStdU16String()});
  }

  package.close();
  manifest_.save(host);
  emit SetFileName_signals(QStringLiteral("安装完成"));
  emit SetProgress_signals(100);
  pause();
  emit finish_signals();
  return true;
}

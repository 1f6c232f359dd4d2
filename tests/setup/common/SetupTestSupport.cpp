/*
 * Helpers the setup tests share: one application object, sample configurations and licence, files
 * in a scratch folder, packages built from them, and ways to wait for and answer dialogs. The
 * builders work on each other's results: a product folder is zipped into parts, and the parts are
 * written into a package together with licence and configuration. They report failure as an empty
 * string, without the reason. The dialog helpers depend on a running event loop, so EnsureApp has
 * to be called before them.
 */
#include "SetupTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QTextDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QTextCodec>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "packer/PackageWriter.h"
#include "packer/ZipWriter.h"
#include "setup/DialogBuild.h"
#include "setup/MachinePath.h"
#include "setup/SetupScale.h"
#include "setup/StyleSheets.h"
#include "shell/shellapi.h"
#include "test_environment.h"

namespace setuptest {

// The application is created once per process and never deleted. Later calls only switch the
// scale, the setup program and the style sheet, so each test can ask for its own combination.
QApplication& EnsureApp(bool uninstaller, double scale) {
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "setup-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = nullptr;
  if (app == nullptr) {
    // Windows are drawn off screen (ctest sets this too, but a test run by
    // hand must not need a display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      app = new QApplication(argc, argv);
    setup::initSetupResources();
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
  }
  // The scale comes before the style sheet, because the sheet's pixel sizes are worked out from it
  // when the text is built.
  ScaleFactor = scale;
  setup::setDialogBuild(uninstaller ? setup::SetupProgram::Uninstaller : setup::SetupProgram::Installer);
  app->setStyleSheet(uninstaller ? setup::uninstallerStyleSheet() : setup::installerStyleSheet());
  return *app;
}

// Both arguments go into the XML unescaped: the sections must be finished elements, and a product
// name with & or < would break the document. The two-argument arg() fills both places at once, so
// a %2 inside the product name is not filled in turn.
QByteArray ConfigWith(const QString& productName, const QString& sections) {
  const QString xml = QStringLiteral(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Param>\r\n"
                          "  <CompanyName>沃特签章科技</CompanyName>\r\n"
                          "  <CompanyUrl>https://www.vantrel.example/</CompanyUrl>\r\n"
                          "  <ProductName>%1</ProductName>\r\n"
                          "  <Version>1.0.0.2</Version>\r\n%2</Param>\r\n")
                          .arg(productName, sections);
  // The byte order mark is put in front by hand, since toUtf8() writes none.
  return QByteArray("\xEF\xBB\xBF") + xml.toUtf8();
}

QByteArray ShippedConfig(const QString& extraSections) {
  return ConfigWith(QStringLiteral("Sorvik签章Office插件"),
                    QStringLiteral("  <RegisterDLL>\r\n    <Item name=\"DLL1\">PAVO18.ocx</Item>\r\n  </RegisterDLL>\r\n") +
                        extraSections);
}

QByteArray SampleLicence() {
  const QString text = QStringLiteral(
      "最终用户许可协议\r\n\r\n"
      "请您在安装本软件之前仔细阅读本协议。\r\n"
      "一旦安装、复制或使用本软件，即表示您同意接受本协议各项条款的约束。\r\n");
  // The licence is GBK bytes, unlike the configuration, which is UTF-8.
  return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

void WriteFile(const QString& hostPath, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(hostPath).absolutePath());
  QFile file(hostPath);
  // If the file cannot be opened, nothing is written and nothing is reported; a test notices only
  // when it looks for the content.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray ReadFile(const QString& hostPath) {
  QFile file(hostPath);
  // A missing file and an empty one both give an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the scratch folder but not the named entry in it, which is left to the caller. Tests
// that use the same name share the same path.
QString Scratch(const QString& name) {
  const QString folder = QString::fromStdString((winsim::testing::Sandbox() / "scratch").string());
  QDir().mkpath(folder);
  return folder + u'/' + name;
}

QString MakeProductFolder(const QString& name) {
  const QString root = Scratch(name);
  QDir().mkpath(root + QStringLiteral("/Resources/img"));
  // QFile::copy does not overwrite, while WriteFile does. Calling this again with the same name
  // keeps the first .ocx and rewrites the other files.
  QFile::copy(StubRegisterOk(), root + QStringLiteral("/PAVO18.ocx"));
  WriteFile(root + QStringLiteral("/VantrelUnInstall.exe"), "#!/bin/sh\nexit 0\n");
  WriteFile(root + QStringLiteral("/DLV.xml"), "<?xml version=\"1.0\"?><DLV/>");
  WriteFile(root + QStringLiteral("/config.ini"), "[Config]\r\nServer=127.0.0.1\r\n");
  WriteFile(root + QStringLiteral("/Resources/img/a.png"), QByteArray(3000, 'p'));
  return root;
}

QString MakeZip(const QString& name, const std::function<void(packer::ZipWriter&)>& fill) {
  const QString zip = Scratch(name);
  packer::ZipWriter writer;
  if (!writer.open(zip.toStdString())) return {};
  // The callback adds the entries while the archive is open. The path is returned only if closing
  // succeeds too.
  fill(writer);
  return writer.close() ? zip : QString();
}

// Takes zip files that already exist, which lets a test pass in parts of its own making. They go
// into the package in the order given, with the sample licence, and are left in place.
QString BuildPackageFromParts(const QString& packagePath, const QStringList& zipParts, const QByteArray& config) {
  packer::PackageInput input;
  const QByteArray licence = SampleLicence();
  input.licence.assign(licence.constData(), static_cast<std::size_t>(licence.size()));
  input.config.assign(config.constData(), static_cast<std::size_t>(config.size()));
  for (const QString& part : zipParts) input.partFiles.push_back(part.toStdString());
  std::string error;
  if (!packer::WritePackage(packagePath.toStdString(), input, error)) return {};
  return packagePath;
}

// Zips each folder into a part of its own, in the order of the list, and writes the package from
// these parts.
QString BuildPackage(const QString& packagePath, const QStringList& folders, const QByteArray& config,
                     const QByteArray& licence) {
  QStringList parts;
  for (int i = 0; i < folders.size(); ++i) {
    // The number keeps the parts apart: the second folder of p.exe becomes p.exe.part1.zip, next
    // to the package.
    const QString zip = packagePath + QStringLiteral(".part%1.zip").arg(i);
    std::string error;
    if (!packer::ZipFolder(folders[i].toStdString(), zip.toStdString(), error)) return {};
    parts.append(zip);
  }
  packer::PackageInput input;
  input.licence.assign(licence.constData(), static_cast<std::size_t>(licence.size()));
  input.config.assign(config.constData(), static_cast<std::size_t>(config.size()));
  for (const QString& part : parts) input.partFiles.push_back(part.toStdString());
  std::string error;
  if (!packer::WritePackage(packagePath.toStdString(), input, error)) return {};
  // The package is given the parts by path, so they can go only after it has been written. When an
  // earlier step fails they stay on disk.
  for (const QString& part : parts) QFile::remove(part);
  return packagePath;
}

// Creates the folder if needed and returns its path with a slash at the end, so that a caller can
// append a file name directly.
QString InstallFolderHost() {
  QString host = setup::hostPath(QString::fromUtf16(kInstallDir));
  QDir().mkpath(host);
  if (!host.endsWith(u'/')) host += u'/';
  return host;
}

QString ShellFolderHost(int which) {
  // The result of the call is not checked; the zeroed buffer keeps the path terminated even if
  // nothing is written into it.
  WCHAR path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, which, nullptr, 0, path);
  return setup::hostPath(QString::fromUtf16(path));
}

// The paths of the stubs are compiled in as macros.
QString StubRegisterOk() { return QStringLiteral(SETUP_STUB_REGISTER_OK); }
QString StubRegisterFail() { return QStringLiteral(SETUP_STUB_REGISTER_FAIL); }
QString StubNoEntries() { return QStringLiteral(SETUP_STUB_NO_ENTRIES); }

QStringList StubCalls() {
  const QString log = QDir::tempPath() + QStringLiteral("/stub-calls.log");
  // One entry per line that is not empty. Without a log file the list is empty, the same as for no
  // calls.
  return QString::fromUtf8(ReadFile(log)).split(u'\n', Qt::SkipEmptyParts);
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. Events are processed between the tests, which lets timers and queued calls bring the
// condition about. A handler that runs long can overrun the timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Returns at once and acts later, on the first visible modal dialog, so it must be called before
// the call that opens and blocks. It acts once. If no dialog appears the timer keeps polling and
// would answer a later one.
void OnNextModal(const std::function<void(QWidget*)>& action) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, action]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      // A dialog drawn inside its parent (not a window of its own) is not on
      // the modal stack; find it among the visible dialogs.
      for (QWidget* widget : QApplication::allWidgets()) {
        // A match does not end the loop, so with several such dialogs the last one listed is
        // taken.
        if (!widget->isWindow() && widget->inherits("QDialog") && widget->isVisible()) modal = widget;
      }
    }
    if (modal != nullptr && modal->isVisible()) {
      // Stopped before the action runs, because the action may open another dialog whose event
      // loop would let the timer fire again. deleteLater is needed since this runs inside the
      // timer's own signal, and deleting it here would destroy the action being called.
      poll->stop();
      poll->deleteLater();
      action(modal);
    }
  });
  poll->start();
}

QString SaveScreenshot(QWidget* widget, const QString& name) {
  const char* folder = std::getenv("WINSIM_ARTIFACTS");
  const QString dir = folder != nullptr ? QString::fromLocal8Bit(folder) : QDir::tempPath();
  QDir().mkpath(dir);
  const QString path = dir + u'/' + name + QStringLiteral(".png");
  QApplication::processEvents();  // pending layout requests first
  // The result of saving is ignored, so the returned path does not prove that the file exists.
  widget->grab().save(path);
  return path;
}

QStringList VisibleTexts(QWidget* window) {
  QStringList texts;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // Measured against the given window, so texts are found even if that window is not on screen,
    // while those on hidden pages are left out.
    if (!widget->isVisibleTo(window)) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);  // as it reads, without its markup
        text = document.toPlainText();
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
    }
    // Blank texts are dropped and the rest trimmed; widgets other than labels and buttons add
    // nothing.
    if (!text.trimmed().isEmpty()) texts.append(text.trimmed());
  }
  return texts;
}

QString VisibleBanner(QStackedWidget* banners) {
  // The stack must hold at least one page, since currentWidget() is null otherwise.
  return banners->currentWidget()->property("picture").toString();
}

// The mean difference per colour channel between the shown banner and the picture, from 0 for
// equal to 255 for black against white.
double BannerDifference(QStackedWidget* banners, const QImage& picture) {
  QApplication::processEvents();
  const QImage shown = banners->currentWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The picture is stretched to the size of the banner, whatever its proportions, so that both can
  // be compared pixel by pixel.
  const QImage expected = picture.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
  // The step's text lies below the product's name, in the middle.
  const int top = shown.height() * 53 / 100;
  // For a banner of 1000 by 500 the compared part is rows 265 to 319 and columns 300 to 699.
  const int bottom = shown.height() * 64 / 100;
  const int left = shown.width() * 30 / 100;
  const int right = shown.width() * 70 / 100;
  double sum = 0;
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const QRgb a = shown.pixel(x, y);
      const QRgb b = expected.pixel(x, y);
      sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      count += 3;
    }
  }
  // With nothing to compare, as for a banner without size, the answer is the largest difference,
  // so it cannot pass for a match.
  return count > 0 ? sum / count : 255.0;
}

}  // namespace setuptest

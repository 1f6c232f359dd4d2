// Shared parts of the setup tests: the application object, sample products
// and packages built with the packer, signal recording and modal-dialog drivers.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QApplication;
class QImage;
class QStackedWidget;
class QWidget;

namespace packer {
class ZipWriter;
}

namespace setuptest {

// One QApplication per test process, with the resources, the dialog build,
// the font and the program's style sheet; ScaleFactor is set to scale.
QApplication& EnsureApp(bool uninstaller = false, double scale = 1.0);

// The configuration as shipped (UTF-8 with a byte order mark): one
// RegisterDLL item "PAVO18.ocx". extraSections go inside the document element.
QByteArray ShippedConfig(const QString& extraSections = QString());
QByteArray ConfigWith(const QString& productName, const QString& sections);
// A licence of a few GBK lines with CR LF line ends.
QByteArray SampleLicence();

// A product folder under the sandbox: the registering stub as "PAVO18.ocx",
// "VantrelUnInstall.exe", "DLV.xml", "config.ini" and "Resources/img/a.png".
QString MakeProductFolder(const QString& name = QStringLiteral("product"));
void WriteFile(const QString& hostPath, const QByteArray& bytes);
QByteArray ReadFile(const QString& hostPath);

// Builds a package file from the folders (one ZIP part each).
QString BuildPackage(const QString& packagePath, const QStringList& folders, const QByteArray& config,
                     const QByteArray& licence = SampleLicence());
// A ZIP part in the sandbox holding what fill writes into it; empty when it
// cannot be written.
QString MakeZip(const QString& name, const std::function<void(packer::ZipWriter&)>& fill);
// Builds a package from ready ZIP parts.
QString BuildPackageFromParts(const QString& packagePath, const QStringList& zipParts, const QByteArray& config);

// The sandbox's folder for scratch files.
QString Scratch(const QString& name);
// Host path of the machine's C:\VantrelSoft\ (created).
QString InstallFolderHost();
constexpr const char16_t* kInstallDir = u"C:\\VantrelSoft\\";

// Host path of a shell folder of the machine's user (CSIDL_DESKTOPDIRECTORY,
// CSIDL_PROGRAMS).
QString ShellFolderHost(int which);

// The stub libraries built beside the tests.
QString StubRegisterOk();
QString StubRegisterFail();
QString StubNoEntries();
// Lines the stubs appended ("register <pid>", "unregister <pid>").
QStringList StubCalls();

// What an engine sent, in order.
struct SignalLog {
  QStringList texts;
  QVector<int> values;
  int finished = 0;
  QStringList failures;
};

// Waits (processing events) until done() or the time ran out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// Runs action once the next modal dialog is up: action gets the dialog.
void OnNextModal(const std::function<void(QWidget*)>& action);

// Saves a picture of the widget as $WINSIM_ARTIFACTS/<name>.png.
QString SaveScreenshot(QWidget* widget, const QString& name);

// The texts of the labels and buttons a person sees in the window: those on
// hidden pages do not count.
QStringList VisibleTexts(QWidget* window);
// The picture file of the banner page that is shown.
QString VisibleBanner(QStackedWidget* banners);
// How far the shown banner, as drawn, is from the picture stretched to its
// size, over the band where the pictures carry the step's text: the mean
// difference per colour channel (0-255).
double BannerDifference(QStackedWidget* banners, const QImage& picture);

}  // namespace setuptest

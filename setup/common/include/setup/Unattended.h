// Running a setup program without a person (deployment to many machines, CI):
// the command line, the exit codes and the progress lines on standard error.
// The codes are listed for users in the README; keep both in step.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace setup {

namespace exitcode {
inline constexpr int kOk = 0;
inline constexpr int kUsage = 1;            // the command line is not understood
inline constexpr int kNotAdmin = 2;         // no administrator rights
// VantrelInstall
inline constexpr int kPackageUnreadable = 3;   // the package beside the program cannot be read
inline constexpr int kPackageDamaged = 4;      // the package's table or overlay is damaged
inline constexpr int kFolderUnusable = 5;      // the install folder cannot be made or written
inline constexpr int kOfficeRunning = 6;       // Word, Excel, WPS or ET is running
inline constexpr int kInstalledElsewhere = 7;  // the product is installed in another folder
inline constexpr int kUnpackFailed = 8;        // a ZIP part is refused or cannot be unpacked
inline constexpr int kRegistrationFailed = 9;  // installed, but a listed control did not register
// VantrelUnInstall
inline constexpr int kRefused = 10;               // not the recorded install folder, or a link: nothing touched
inline constexpr int kFilesLeft = 11;             // something the installer wrote could not be removed
inline constexpr int kRelaunchFailed = 12;        // the copy in the temporary folder could not run
inline constexpr int kUnregistrationFailed = 13;  // removed, but a listed control did not unregister
}  // namespace exitcode

struct CommandLine {
  bool unattended = false;
  QString dir;    // "--dir <folder>" or "--dir=<folder>"
  QString error;  // not empty: the arguments are not understood
};

// arguments without the program's own name. Without "--unattended" nothing
// is read: the interactive program takes no arguments.
CommandLine parseCommandLine(const QStringList& arguments, bool takesDir);

// The process's arguments after the program's own name.
QStringList programArguments(int argc, char** argv);

// Runs `run` under a core application (no window, so no display is needed),
// or reports a command line that is not understood. Answers the exit code.
int runWithoutWindow(int argc, char** argv, const CommandLine& line, const QString& program,
                     const std::function<int()>& run);

// "<program>: <text>" lines on standard error: each progress value with the
// step's text (a value sent again is not repeated), and errors.
class ProgressPrinter : public QObject {
  Q_OBJECT

 public:
  explicit ProgressPrinter(QString program);

 public slots:
  void text(const QString& text);
  void value(int value);
  void error(const QString& message);
  void line(const QString& text);

 private:
  QString program_;
  QString text_;
  QString last_;
};

}  // namespace setup

/*
 * Runs a setup program without a window: the arguments become a CommandLine, whose error ends the
 * run before any work starts, and progress goes to stderr line by line. Parsing reports problems
 * through the error text, so runWithoutWindow must see the result first.
 */
#include "setup/Unattended.h"

#include <QCoreApplication>
#include <cstdio>

namespace setup {

CommandLine parseCommandLine(const QStringList& arguments, bool takesDir) {
  CommandLine line;
  if (!arguments.contains(QStringLiteral("--unattended"))) return line;
  line.unattended = true;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--unattended")) continue;
    // A trailing "--dir" has no value to take, so it falls through to the unknown-argument error;
    // when given twice, the last folder wins.
    if (takesDir && argument == QLatin1String("--dir") && i + 1 < arguments.size()) {
      line.dir = arguments[++i];
    } else if (takesDir && argument.startsWith(QLatin1String("--dir="))) {
      line.dir = argument.mid(6);
    } else {
      line.error = QStringLiteral("unknown argument \"%1\"").arg(argument);
      return line;
    }
  }
  // Trimming serves the test alone; the stored folder keeps its spaces.
  if (takesDir && line.dir.trimmed().isEmpty()) line.error = QStringLiteral("--unattended needs --dir <folder>");
  return line;
}

QStringList programArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

int runWithoutWindow(int argc, char** argv, const CommandLine& line, const QString& program,
                     const std::function<int()>& run) {
  QCoreApplication app(argc, argv);
  if (!line.error.isEmpty()) {
    ProgressPrinter(program).error(line.error);
    return exitcode::kUsage;
  }
  return run();
}

ProgressPrinter::ProgressPrinter(QString program) : QObject(nullptr), program_(std::move(program)) {}

void ProgressPrinter::text(const QString& text) { text_ = text; }

// Repeated signals with the same percentage and text print once. With text "a.dll", 7 prints "  7%
// a.dll", the number padded to three places.
void ProgressPrinter::value(int value) {
  const QString text = QStringLiteral("%1% %2").arg(value, 3).arg(text_);
  if (text == last_) return;
  last_ = text;
  line(text);
}

void ProgressPrinter::error(const QString& message) { line(QStringLiteral("error: ") + message); }

void ProgressPrinter::line(const QString& text) {
  const QByteArray bytes = (program_ + QStringLiteral(": ") + text + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace setup

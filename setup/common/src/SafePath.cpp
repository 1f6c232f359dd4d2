/*
 * Checks path strings by their text alone, without touching the disk. Each function is stricter
 * than a plain relative-path test in its own way, and all refuse empty input and colons.
 */
#include "setup/SafePath.h"

#include <QRegularExpression>
#include <QStringList>

namespace setup {

// Accepts both separators and compares whole parts, so "a/../b" is refused but "a..b" passes.
bool isSafeRelativePath(const QString& path) {
  if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'\\') || path.contains(u':')) return false;
  static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
  const QStringList parts = path.split(separators);
  for (const QString& part : parts) {
    if (part == QLatin1String("..")) return false;
  }
  return true;
}

// Also refuses backslashes, "." parts and empty parts, so "a//b" and "a/" fail here though
// isSafeRelativePath() accepts them.
bool isInsidePath(const QString& path) {
  if (path.contains(u'\\') || !isSafeRelativePath(path)) return false;
  const QStringList parts = path.split(u'/');
  for (const QString& part : parts) {
    if (part.isEmpty() || part == QLatin1String(".")) return false;
  }
  return true;
}

bool isSafeComponent(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

}  // namespace setup

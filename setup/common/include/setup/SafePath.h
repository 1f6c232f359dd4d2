// Checks for paths that come from outside (the package's ZIP entries and the
// setup configuration): they must stay inside the folder they are joined to.
#pragma once

#include <QString>

namespace setup {

// A relative path ("/" or "\" between components) without a drive, a root,
// a ":" or a ".." component. Empty is not accepted.
bool isSafeRelativePath(const QString& path);
// Stricter, for paths that say what may be removed: "/" separators only and
// no empty or "." component either, so it always names something strictly
// inside the folder and never the folder itself.
bool isInsidePath(const QString& path);
// One name that becomes a single file or folder: no separator, no ":", not
// "." or "..", not empty.
bool isSafeComponent(const QString& name);

}  // namespace setup

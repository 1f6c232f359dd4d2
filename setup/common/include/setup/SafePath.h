// Checks for paths that come from outside (the package's ZIP entries and the
// setup configuration): they must stay inside the folder they are joined to.
#pragma once

#include <QString>

namespace setup {

// A relative path ("/" or "\" between components) without a drive, a root,
// a ":" or a ".." component. Empty is not accepted.
bool isSafeRelativePath(const QString& path);
// One name that becomes a single file or folder: no separator, no ":", not
// "." or "..", not empty.
bool isSafeComponent(const QString& name);

}  // namespace setup

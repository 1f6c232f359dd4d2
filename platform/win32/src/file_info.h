// What Windows reports about a file, read from stat().
#pragma once

#include <sys/stat.h>

#include "win32/files.h"

namespace winsim::detail {

// FILE_ATTRIBUTE_DIRECTORY for folders, READONLY when the owner may not write,
// NORMAL otherwise. Nothing else is stored.
DWORD AttributesOf(const struct stat& info);

// Creation time is the birth time when the file system keeps one, else the
// last change of the file's content.
WIN32_FILE_ATTRIBUTE_DATA AttributeDataOf(int directoryFd, const char* path, const struct stat& info);

}  // namespace winsim::detail

/*
 * Builds the path of a picture from the resource module's own location: the module's file name is
 * cut after its last separator, then the subfolder and the checked name are added. An empty text
 * stands for every failure.
 */
#include <vector>

#include "ui/resources/ResourceManager.h"

namespace {

// The folder of the module that carries the pictures, with a trailing "\".
std::u16string ResourceModuleFolder() {
  std::vector<WCHAR> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(GetResourceModule(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A cut path reports the full buffer size, so only a smaller length proves the path complete;
    // otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < buffer.size()) {
      std::u16string path(buffer.data(), length);
      const std::size_t slash = path.find_last_of(u"\\/");
      return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

bool IsPlainImageFileName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (const char16_t c : name) {
    if (c == u'\\' || c == u'/' || c == u':' || c < 0x20) return false;
  }
  return true;
}

std::u16string ResolveImageFilePath(const std::u16string& name) {
  if (!IsPlainImageFileName(name)) return {};
  const std::u16string folder = ResourceModuleFolder();
  if (folder.empty()) return {};
  return folder + u"Resources\\" + name;
}

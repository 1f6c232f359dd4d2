// The module's own handle and path, found from an address inside it.
#include "host/module/ModuleImage.h"

#include <vector>

#include "win32/kernel.h"
#include "win32/module.h"

namespace host::module {

ModuleImage OwnModule() {
  ModuleImage image;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &image.handle);
  // An install folder may be deeper than MAX_PATH: grow until the path fits.
  std::vector<char16_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(image.handle, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      image.path.assign(buffer.data(), length);
      return image;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string TypeLibPathBeside(std::u16string_view modulePath) {
  const std::size_t separator = modulePath.find_last_of(u"\\/");
  const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::size_t dot = modulePath.find_last_of(u'.');
  const std::size_t stemEnd = (dot == std::u16string_view::npos || dot < nameStart) ? modulePath.size() : dot;
  return std::u16string(modulePath.substr(0, stemEnd)) + u".tlb";
}

}  // namespace host::module

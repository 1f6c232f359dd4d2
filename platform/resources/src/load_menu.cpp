// LoadMenuW: the module's MENU resource handed to LoadMenuIndirectW, which
// trusts its template. The template is walked here first against the
// resource's size, so a damaged resource is refused instead of read past.
#include <cstring>

#include "entry_log.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/menu.h"
#include "win32/resources.h"

namespace {

constexpr WORD kPopup = 0x0010;  // MF_POPUP
constexpr WORD kEnd = 0x0080;    // MF_END

class TemplateWalk {
 public:
  TemplateWalk(const unsigned char* bytes, DWORD size) : bytes_(bytes), size_(size) {}

  // Whether the header and every level, each closed by MF_END, fit.
  bool Fits() {
    WORD version = 0;
    WORD offset = 0;
    if (!Take(version) || !Take(offset) || version != 0) return false;
    at_ += offset;
    return Level(0);
  }

 private:
  bool Take(WORD& value) {
    if (at_ + 2 > size_) return false;
    std::memcpy(&value, bytes_ + at_, 2);
    at_ += 2;
    return true;
  }
  bool Level(int depth) {
    if (depth > 32) return false;  // deeper than any menu a person could use
    for (;;) {
      WORD option = 0;
      WORD unit = 0;
      if (!Take(option)) return false;
      if ((option & kPopup) == 0 && !Take(unit)) return false;  // the id
      do {
        if (!Take(unit)) return false;
      } while (unit != 0);
      if ((option & kPopup) != 0 && !Level(depth + 1)) return false;
      if ((option & kEnd) != 0) return true;
    }
  }

  const unsigned char* bytes_;
  DWORD size_;
  DWORD at_ = 0;
};

}  // namespace

namespace {

HMENU LoadMenu(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_MENU);
  if (found == nullptr) return nullptr;  // FindResourceW set the error
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
  if (bytes == nullptr || !TemplateWalk(bytes, SizeofResource(instance, found)).Fits()) {
    winsim::resources::Log().error("LoadMenuW: the menu resource is damaged");
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return LoadMenuIndirectW(bytes);
}

}  // namespace

extern "C" HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  return winsim::resources::LoggedEntry("LoadMenuW", name, [&] { return LoadMenu(instance, name); });
}

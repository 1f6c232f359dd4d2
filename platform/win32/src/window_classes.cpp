// RegisterClassExW and the class slots.
#include "window_classes.h"

#include <cstring>
#include <map>
#include <mutex>

#include "last_error.h"
#include "log.h"
#include "text.h"
#include "window_manager.h"
#include "window_object.h"
#include "win32/kernel.h"
#include "winsim/machine.h"

namespace winsim::detail {

namespace {

// The mutex guards the map and the atom counter. Keys are names folded by FoldCase, which makes
// lookups independent of letter case.
struct ClassRegistry {
  std::mutex mutex;
  std::map<std::u16string, WindowClass> classes;
  // Atoms must stay below 0x10000, or ClassKey would take them for pointers. The four system
  // classes get 0xC100 to 0xC103, so the first class registered later gets 0xC104.
  ATOM nextAtom = 0xC100;
};

WindowClass SystemClass(std::u16string name, WNDPROC procedure, int windowExtra, UINT style) {
  WindowClass windowClass;
  windowClass.name = std::move(name);
  windowClass.procedure = procedure;
  windowClass.windowExtra = windowExtra;
  windowClass.style = style | CS_GLOBALCLASS;
  return windowClass;
}

ClassRegistry& Registry() {
  // The language runs this initialiser once, even when several threads arrive together, so the map
  // can be filled without its mutex. The registry is never freed and stays usable while the
  // process ends.
  static ClassRegistry* const registry = [] {
    auto* made = new ClassRegistry;
    for (WindowClass windowClass : {SystemClass(u"EDIT", EditWindowProc, 0, CS_DBLCLKS),
                                    SystemClass(u"STATIC", StaticWindowProc, 0, 0),
                                    SystemClass(u"BUTTON", ButtonWindowProc, 0, CS_DBLCLKS),
                                    SystemClass(kDialogClassName, DialogClassProc, DLGWINDOWEXTRA, CS_DBLCLKS)}) {
      windowClass.atom = made->nextAtom++;
      // The key is made before the class is moved into the map, while its name is still there.
      const std::u16string key = FoldCase(windowClass.name);
      made->classes.emplace(key, std::move(windowClass));
    }
    return made;
  }();
  return *registry;
}

}  // namespace

std::u16string ClassKey(LPCWSTR className) {
  // Null gives the empty key. The function locks the registry for atoms, so it must not be called
  // with that mutex held.
  if (className == nullptr) return {};
  const auto value = reinterpret_cast<std::uintptr_t>(className);
  // Windows passes a class atom in place of the name pointer, as a value below 0x10000; such a
  // value must not be read as text.
  if (value < 0x10000) {
    // An atom: the registered class with that atom, else "#n" (the dialog class is #32770).
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const auto& [key, windowClass] : registry.classes)
      if (windowClass.atom == value) return key;
    // 32770 gives "#32770", so a class registered under a name of that form is still found by
    // number.
    return u"#" + Utf8ToUtf16(std::to_string(value));
  }
  return FoldCase(className);
}

// Returns a copy, which stays valid after the lock is released and even if the class is
// unregistered.
std::optional<WindowClass> FindWindowClass(const std::u16string& key) {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.classes.find(key);
  if (found == registry.classes.end()) return std::nullopt;
  return found->second;
}

namespace {

// Runs `use` on the class of the window (under the registry's lock).
template <typename Use>
bool WithClassOf(HWND window, const char* caller, Use&& use) {
  // The key is copied under the table's lock, which is released before the registry's is taken.
  // The two are never held together here, so no lock order arises between them.
  std::u16string key;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    const WindowObject* found = FindWindowLocked(table, window, caller);
    if (found == nullptr) return false;
    key = found->classKey;
  }
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.classes.find(key);
  if (found == registry.classes.end()) {
    Log().warn("class slots asked of a window whose class was never registered");
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return false;
  }
  // Runs under the registry's mutex: `use` must not call ClassKey or FindWindowClass, which lock
  // it again.
  use(found->second);
  return true;
}

}  // namespace

}  // namespace winsim::detail

using winsim::detail::ClassKey;
using winsim::detail::Log;
using winsim::detail::WindowClass;
using winsim::detail::FindWindowLocked;

extern "C" ATOM RegisterClassExW(const WNDCLASSEXW* info) {
  // The size must match exactly. Class extra bytes may be 0 to 40 and window extra bytes 0 to 320.
  if (info == nullptr || info->cbSize != sizeof(WNDCLASSEXW) || info->lpszClassName == nullptr ||
      info->cbClsExtra < 0 || info->cbWndExtra < 0 || info->cbClsExtra > 40 || info->cbWndExtra > 40 * 8) {
    Log().warn("RegisterClassExW: invalid class description");
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowClass windowClass;
  windowClass.name = std::u16string(winsim::detail::WideView(info->lpszClassName));
  windowClass.style = info->style;
  windowClass.procedure = info->lpfnWndProc;
  windowClass.classExtra = info->cbClsExtra;
  windowClass.windowExtra = info->cbWndExtra;
  windowClass.instance = info->hInstance;
  windowClass.icon = info->hIcon;
  windowClass.smallIcon = info->hIconSm;
  windowClass.cursor = info->hCursor;
  windowClass.background = info->hbrBackground;
  // Starts as zeros and has exactly the requested length, which is the bound the class slot
  // functions check against: 16 bytes hold two 8-byte slots.
  windowClass.extraBytes.assign(static_cast<std::size_t>(info->cbClsExtra), 0);
  if (windowClass.procedure == nullptr) {
    Log().warn("RegisterClassExW: class without a window procedure");
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& registry = winsim::detail::Registry();
  std::lock_guard lock(registry.mutex);
  const std::u16string key = winsim::detail::FoldCase(windowClass.name);
  // Names differing only in letter case collide, and so do those of the system classes:
  // registering "edit" fails while EDIT exists.
  if (registry.classes.contains(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Drawn only after all checks, so a refused registration uses up no atom.
  windowClass.atom = registry.nextAtom++;
  const ATOM atom = windowClass.atom;
  registry.classes.emplace(key, std::move(windowClass));
  return atom;
}

// Refuses while any window in the table still uses the class, because WithClassOf looks the class
// up again by the window's key.
extern "C" BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  const std::u16string key = ClassKey(className);
  {
    auto& table = winsim::detail::WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    for (const HWND window : table.AllLocked()) {
      // The handle was just listed under the same lock, so the lookup finds its window.
      if (table.FindLocked(window)->classKey == key) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
      }
    }
  }
  auto& registry = winsim::detail::Registry();
  std::lock_guard lock(registry.mutex);
  if (registry.classes.erase(key) == 0) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* info) {
  const auto found = winsim::detail::FindWindowClass(ClassKey(className));
  if (!found || info == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The size is written here and not checked on entry, so the caller's buffer must hold a full
  // WNDCLASSEXW.
  info->cbSize = sizeof(WNDCLASSEXW);
  info->style = found->style;
  info->lpfnWndProc = found->procedure;
  info->cbClsExtra = found->classExtra;
  info->cbWndExtra = found->windowExtra;
  info->hInstance = found->instance;
  info->hIcon = found->icon;
  info->hCursor = found->cursor;
  info->hbrBackground = found->background;
  // RegisterClassExW keeps no menu name, so there is none to report.
  info->lpszMenuName = nullptr;
  // Hands back the caller's own pointer or atom; the text in `found` is a copy that dies with this
  // function.
  info->lpszClassName = className;
  info->hIconSm = found->smallIcon;
  // The atom serves as the TRUE value, being nonzero.
  return found->atom;
}

namespace {

// The pointer-sized slot of the class that `index` names, or null.
LONG_PTR* ClassSlot(WindowClass& windowClass, int index, LONG_PTR& scratch) {
  // Every case copies the field into `scratch` and returns its address. The result is therefore
  // good for reading only: a write through it would not reach the class, which is why
  // StoreClassSlot exists.
  switch (index) {
    case GCLP_WNDPROC: scratch = reinterpret_cast<LONG_PTR>(windowClass.procedure); return &scratch;
    case GCLP_HCURSOR: scratch = reinterpret_cast<LONG_PTR>(windowClass.cursor); return &scratch;
    case GCLP_HICON: scratch = reinterpret_cast<LONG_PTR>(windowClass.icon); return &scratch;
    case GCLP_HICONSM: scratch = reinterpret_cast<LONG_PTR>(windowClass.smallIcon); return &scratch;
    case GCLP_HBRBACKGROUND: scratch = reinterpret_cast<LONG_PTR>(windowClass.background); return &scratch;
    case GCLP_HMODULE: scratch = reinterpret_cast<LONG_PTR>(windowClass.instance); return &scratch;
    case GCL_STYLE: scratch = windowClass.style; return &scratch;
    case GCW_ATOM: scratch = windowClass.atom; return &scratch;
    case GCL_CBWNDEXTRA: scratch = windowClass.windowExtra; return &scratch;
    case GCL_CBCLSEXTRA: scratch = windowClass.classExtra; return &scratch;
    default: return nullptr;
  }
}

// Covers the six slots that may be changed and ignores other indexes. SetClassLongPtrW tests for
// the same six first, so a new case has to be added in both places.
void StoreClassSlot(WindowClass& windowClass, int index, LONG_PTR value) {
  switch (index) {
    case GCLP_WNDPROC: windowClass.procedure = reinterpret_cast<WNDPROC>(value); break;
    case GCLP_HCURSOR: windowClass.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: windowClass.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: windowClass.smallIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_HBRBACKGROUND: windowClass.background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_STYLE: windowClass.style = static_cast<UINT>(value); break;
    default: break;
  }
}

}  // namespace

// Zero can be a slot's real content as well as a failure; only the last error tells them apart,
// and it is not cleared here on success.
extern "C" ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  ULONG_PTR answer = 0;
  winsim::detail::WithClassOf(window, "GetClassLongPtrW", [&](WindowClass& windowClass) {
    LONG_PTR scratch = 0;
    // A non-negative index is a byte offset into the extra bytes, and the whole slot must fit.
    // With 16 bytes and 8-byte slots, 8 is accepted but 9 is not, as 9 + 8 = 17. The sign is
    // tested first because the cast would turn a negative index into a huge number.
    if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= windowClass.extraBytes.size()) {
      // Copied with memcpy because the offset need not be aligned for a LONG_PTR.
      std::memcpy(&answer, windowClass.extraBytes.data() + index, sizeof(LONG_PTR));
    } else if (const LONG_PTR* slot = ClassSlot(windowClass, index, scratch)) {
      answer = static_cast<ULONG_PTR>(*slot);
    } else {
      Log().warn("GetClassLongPtrW: index {} is not modelled", index);
      SetLastError(ERROR_INVALID_INDEX);
    }
  });
  return answer;
}

extern "C" ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  ULONG_PTR previous = 0;
  // The change is made to the class itself and so shows through every window of it. A new
  // GCLP_WNDPROC does not redirect existing windows, since CallProcedure uses the procedure stored
  // in the window.
  winsim::detail::WithClassOf(window, "SetClassLongPtrW", [&](WindowClass& windowClass) {
    LONG_PTR scratch = 0;
    if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= windowClass.extraBytes.size()) {
      // The old value has to be read before the next copy overwrites it.
      std::memcpy(&previous, windowClass.extraBytes.data() + index, sizeof(LONG_PTR));
      std::memcpy(windowClass.extraBytes.data() + index, &value, sizeof(LONG_PTR));
    } else if (index == GCLP_WNDPROC || index == GCLP_HCURSOR || index == GCLP_HICON || index == GCLP_HICONSM ||
               index == GCLP_HBRBACKGROUND || index == GCL_STYLE) {
      // ClassSlot knows all six indexes tested above, so the pointer is not null. The old value is
      // taken before the store.
      previous = static_cast<ULONG_PTR>(*ClassSlot(windowClass, index, scratch));
      StoreClassSlot(windowClass, index, value);
    } else {
      Log().warn("SetClassLongPtrW: index {} is not modelled", index);
      SetLastError(ERROR_INVALID_INDEX);
    }
  });
  return previous;
}

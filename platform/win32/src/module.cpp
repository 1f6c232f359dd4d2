// LoadLibrary and friends over dlopen. A module handle is the dlopen handle;
// the null module is the program itself.
#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>

#include <cstring>
#include <string>

#include "ansi_codec.h"
#include "call_log.h"
#include "log.h"
#include "main_module_path.h"
#include "module_search.h"
#include "text.h"
#include "win32/kernel.h"
#include "win32/module.h"
#include "winsim/machine.h"

namespace {

using winsim::detail::Log;

void* ProgramHandle() {
  static void* const handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

// Windows adds ".dll" to a name without an extension; a trailing dot means
// "no extension" and is dropped.
std::string WithExtension(std::string name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  if (!name.empty() && name.back() == '.') {
    name.pop_back();
  } else if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    name += ".dll";
  }
  return name;
}

HMODULE Load(std::u16string_view fileName, DWORD flags) {
  constexpr DWORD kSupported =
      LOAD_WITH_ALTERED_SEARCH_PATH | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
  if ((flags & ~kSupported) != 0) {
    Log().warn("LoadLibraryExW: flags {:#x} are not modelled", flags & ~kSupported);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (fileName.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const bool hasFolder = fileName.find_first_of(u"\\/:") != std::u16string_view::npos;
  std::string target;
  if (hasFolder) {
    std::error_code error;
    const std::filesystem::path host = winsim::ToHostPath(fileName);
    target = WithExtension(std::filesystem::absolute(host, error).lexically_normal().string());
  } else {
    target = WithExtension(winsim::Utf16ToUtf8(fileName));
    if (const auto found = winsim::detail::SearchModule(target)) target = found->string();
  }
  void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    Log().warn("LoadLibrary({}) failed: {}", winsim::Utf16ToUtf8(fileName), reason != nullptr ? reason : "?");
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(handle);
}

// The file a loaded module came from.
std::filesystem::path ModulePath(HMODULE module) {
  if (module == nullptr || module == reinterpret_cast<HMODULE>(ProgramHandle())) {
    if (const auto shown = winsim::detail::MainModulePathOverride()) return winsim::ToHostPath(std::u16string_view(*shown));
    return winsim::detail::ProgramPath();
  }
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
  if (map->l_name == nullptr || *map->l_name == '\0') return winsim::detail::ProgramPath();
  return map->l_name;
}

// Whether a value is the handle of a loaded module. A dlopen handle is the
// module's link map, so the loader's list of maps tells; it is walked inside
// dl_iterate_phdr, which holds the loader's lock.
bool IsLoadedModule(HMODULE module) {
  if (module == nullptr) return false;
  struct Check {
    const void* wanted;
    bool found;
  } check{module, false};
  dl_iterate_phdr(
      [](dl_phdr_info*, std::size_t, void* data) -> int {
        auto* check = static_cast<Check*>(data);
        for (const link_map* map = _r_debug.r_map; map != nullptr; map = map->l_next)
          if (map == check->wanted) check->found = true;
        return 1;
      },
      &check);
  return check.found;
}

// A handle for a module already loaded, found by file name (without regard
// to case) or full path; adds a reference only when asked to.
HMODULE FindLoaded(std::u16string_view moduleName, bool addReference) {
  const std::string wanted = WithExtension(winsim::Utf16ToUtf8(moduleName));
  const bool byPath = moduleName.find_first_of(u"\\/:") != std::u16string_view::npos;
  const std::string wantedPath = byPath ? winsim::ToHostPath(moduleName).string() : std::string();
  struct Search {
    std::string name;
    std::string path;
    bool byPath;
    std::string found;
  } search{wanted, WithExtension(wantedPath), byPath, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) -> int {
        auto* search = static_cast<Search*>(data);
        if (info->dlpi_name == nullptr || *info->dlpi_name == '\0') return 0;
        const std::filesystem::path path(info->dlpi_name);
        const bool matches = search->byPath ? path.lexically_normal() == std::filesystem::path(search->path).lexically_normal()
                                            : strcasecmp(path.filename().c_str(), search->name.c_str()) == 0;
        if (!matches) return 0;
        search->found = info->dlpi_name;
        return 1;
      },
      &search);
  if (search.found.empty()) {
    // The program itself answers to its own file name.
    const std::filesystem::path program = winsim::detail::ProgramPath();
    if (!byPath && strcasecmp(program.filename().c_str(), winsim::Utf16ToUtf8(moduleName).c_str()) == 0)
      return reinterpret_cast<HMODULE>(ProgramHandle());
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* handle = dlopen(search.found.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!addReference) dlclose(handle);  // still loaded: the caller's reference keeps it
  return reinterpret_cast<HMODULE>(handle);
}

// Copies a module path the way GetModuleFileName does: on truncation the
// buffer holds bufferChars - 1 characters and a terminator, the answer is
// bufferChars and the last error ERROR_INSUFFICIENT_BUFFER.
template <class Char>
DWORD CopyModulePath(std::basic_string_view<Char> path, Char* buffer, DWORD bufferChars) {
  if (buffer == nullptr || bufferChars == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= bufferChars) {
    path.substr(0, bufferChars - 1).copy(buffer, bufferChars - 1);
    buffer[bufferChars - 1] = Char{};
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return bufferChars;
  }
  path.copy(buffer, path.size());
  buffer[path.size()] = Char{};
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HMODULE LoadWide(const char* function, LPCWSTR fileName, HANDLE reserved, DWORD flags) {
  if (const auto code = winsim::detail::PlannedFault(function)) {
    SetLastError(*code);
    return nullptr;
  }
  if (fileName == nullptr || reserved != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Load(fileName, flags);
}

std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

bool NoModule(HMODULE module) { return module == nullptr; }

}  // namespace

extern "C" HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags) {
  return winsim::detail::LoggedCall("LoadLibraryExW", Text(fileName), NoModule,
                                    [&] { return LoadWide("LoadLibraryExW", fileName, reserved, flags); });
}

extern "C" HMODULE LoadLibraryW(LPCWSTR fileName) {
  return winsim::detail::LoggedCall("LoadLibraryW", Text(fileName), NoModule,
                                    [&] { return LoadWide("LoadLibraryW", fileName, nullptr, 0); });
}

extern "C" HMODULE LoadLibraryA(LPCSTR fileName) {
  std::u16string wide;
  if (fileName != nullptr) winsim::detail::DecodeAnsi(fileName, false, wide);
  return winsim::detail::LoggedCall("LoadLibraryA", wide, NoModule, [&]() -> HMODULE {
    if (const auto code = winsim::detail::PlannedFault("LoadLibraryA")) {
      SetLastError(*code);
      return nullptr;
    }
    if (fileName == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return Load(wide, 0);
  });
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr || module == reinterpret_cast<HMODULE>(ProgramHandle())) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!IsLoadedModule(module)) {
    Log().warn("FreeLibrary: {} is not a loaded module", static_cast<const void*>(module));
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (dlclose(module) != 0) {
    const char* reason = dlerror();
    Log().warn("FreeLibrary failed: {}", reason != nullptr ? reason : "?");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace {

FARPROC FindExport(HMODULE module, LPCSTR procName) {
  if (const auto code = winsim::detail::PlannedFault("GetProcAddress")) {
    SetLastError(*code);
    return nullptr;
  }
  if (procName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
    Log().warn("GetProcAddress: ordinal {} lookups are not modelled", reinterpret_cast<std::uintptr_t>(procName));
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (module != nullptr && !IsLoadedModule(module)) {
    Log().warn("GetProcAddress: {} is not a loaded module", static_cast<const void*>(module));
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* handle = module == nullptr ? ProgramHandle() : static_cast<void*>(module);
  dlerror();
  void* symbol = dlsym(handle, procName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // dlsym also searches the module's dependencies; a module's own exports
  // are all GetProcAddress answers.
  Dl_info info{};
  link_map* owner = nullptr;
  if (module != nullptr && dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) != 0 &&
      owner != reinterpret_cast<link_map*>(module)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

std::u16string ExportText(LPCSTR procName) {
  if (procName == nullptr) return {};
  const auto ordinal = reinterpret_cast<std::uintptr_t>(procName);
  const std::string text = ordinal < 0x10000 ? fmt::format("#{}", ordinal) : std::string(procName);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  return winsim::detail::LoggedCall("GetProcAddress", ExportText(procName),
                                    [](FARPROC found) { return found == nullptr; },
                                    [&] { return FindExport(module, procName); });
}

extern "C" BOOL SetDllDirectoryW(LPCWSTR path) {
  if (path == nullptr || *path == u'\0') {
    winsim::detail::SetDllDirectory(std::nullopt);
    return TRUE;
  }
  winsim::detail::SetDllDirectory(winsim::ToHostPath(std::u16string_view(path)));
  return TRUE;
}

extern "C" HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (moduleName == nullptr) return reinterpret_cast<HMODULE>(ProgramHandle());
  return FindLoaded(moduleName, false);
}

extern "C" DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD bufferChars) {
  if (module != nullptr && !IsLoadedModule(module)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::u16string path = winsim::FromHostPath(ModulePath(module));
  return CopyModulePath(std::u16string_view(path), buffer, bufferChars);
}

extern "C" DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD bufferChars) {
  if (module != nullptr && !IsLoadedModule(module)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string ansi;
  bool usedDefault = false;
  winsim::detail::EncodeAnsi(winsim::FromHostPath(ModulePath(module)), "?", ansi, usedDefault);
  return CopyModulePath(std::string_view(ansi), buffer, bufferChars);
}

extern "C" BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module) {
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  const bool addReference = (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) == 0;
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0) {
    if (moduleNameOrAddress == nullptr) {
      *module = reinterpret_cast<HMODULE>(ProgramHandle());
      return TRUE;
    }
    *module = FindLoaded(moduleNameOrAddress, addReference);
    return *module != nullptr ? TRUE : FALSE;
  }
  Dl_info info{};
  if (dladdr(moduleNameOrAddress, &info) == 0 || info.dli_fname == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    // The program's own code: its link map has no name to reopen it by.
    link_map* programMap = nullptr;
    if (dlinfo(ProgramHandle(), RTLD_DI_LINKMAP, &programMap) == 0 && programMap != nullptr &&
        reinterpret_cast<void*>(programMap->l_addr) == info.dli_fbase) {
      *module = reinterpret_cast<HMODULE>(ProgramHandle());
      return TRUE;
    }
    const std::filesystem::path program = winsim::detail::ProgramPath();
    if (!program.empty() && std::filesystem::path(info.dli_fname) == program) {
      *module = reinterpret_cast<HMODULE>(ProgramHandle());
      return TRUE;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (!addReference) dlclose(handle);
  *module = reinterpret_cast<HMODULE>(handle);
  return TRUE;
}

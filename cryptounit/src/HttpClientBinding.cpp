/*
 * Finds the configured HTTP library, loads it and looks up its five entry points. A relative name
 * is first joined to the folder of this module, so the load is always given a full path. The
 * caller's entries are filled only when all five were found; after any failure they are null.
 */
#include "HttpClientBinding.h"

#include <windows.h>

#include <vector>

#include "UnitLogger.h"
#include "winsim/machine.h"

namespace cryptounit {

namespace {

// A slash of either kind in front counts, as does a drive with a slash: "C:\a.dll" is absolute,
// while "C:a.dll", which depends on the drive's current folder, is not.
bool IsAbsolute(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The folder of this module, with a trailing separator, as Windows gives it.
std::u16string OwnFolder() {
  HMODULE self = nullptr;
  // Only the address of this object matters: it lies inside this module, so Windows can tell which
  // module is asking. The flag that leaves the reference count unchanged means the handle need not
  // be freed.
  static const int anchor = 0;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&anchor), &self)) {
    return {};
  }
  std::vector<WCHAR> buffer(4096);
  const DWORD length = GetModuleFileNameW(self, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A path too long for the buffer is cut and reported with the full buffer size, so that length
  // counts as failure too.
  if (length == 0 || length >= buffer.size()) return {};
  std::u16string path(buffer.data(), length);
  const auto cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

// Looks up one entry by name. The cast is unchecked, so the signature in HttpEntries must match
// the library's.
template <typename Function>
bool Bind(HMODULE module, const char* name, Function& target) {
  target = reinterpret_cast<Function>(GetProcAddress(module, name));
  return target != nullptr;
}

}  // namespace

std::string ResolveHttpClientPath(const std::string& configured) {
  if (configured.empty() || IsAbsolute(configured)) return configured;
  const std::u16string folder = OwnFolder();
  // An empty result stops BindHttpClient, so a bare name never reaches the loader when the own
  // folder is unknown.
  if (folder.empty()) return {};
  return winsim::Utf16ToUtf8(folder) + configured;
}

bool BindHttpClient(const std::string& configured, HttpEntries& entries) {
  // Cleared first, so a failed rebind does not leave the entries of an earlier library in use.
  entries = HttpEntries{};
  const std::string path = ResolveHttpClientPath(configured);
  if (path.empty()) {
    CU_LOG_ERROR("failed to load the http client library: no name configured!\n");
    return false;
  }
  const std::u16string widePath = winsim::Utf8ToUtf16(path);
  // With this flag Windows looks for the library's own dependencies in the library's folder; it
  // requires a full path.
  HMODULE module = LoadLibraryExW(reinterpret_cast<LPCWSTR>(widePath.c_str()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    CU_LOG_ERROR("failed to load the http client library {}!\n", path);
    return false;
  }
  // Gathered aside and copied over only when complete. The lookups stop at the first missing name.
  HttpEntries bound;
  const bool complete = Bind(module, "http_global_init", bound.globalInit) &&
                        Bind(module, "http_global_cleanup", bound.globalCleanup) &&
                        Bind(module, "http_url_encode", bound.urlEncode) && Bind(module, "http_get", bound.get) &&
                        Bind(module, "http_post", bound.post);
  if (!complete) {
    CU_LOG_ERROR("the http client library {} lacks one of its five entries!\n", path);
    return false;
  }
  entries = bound;
  return true;
}

}  // namespace cryptounit

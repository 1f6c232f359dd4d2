// The registration steps behind DllRegisterServer, DllUnregisterServer and
// DllInstall: the registry scripts through the registrar, the type library
// beside the module, and the per-user switch.
#include "host/module/Registration.h"

#include <atomic>
#include <string>
#include <string_view>

#include "foundation/logging/Log.h"
#include "host/module/SealAddinIds.h"
#include "win32/resources.h"
#include "winsim/com/registrar.h"

WL_LOG_SOURCE("PAVO18Module")

namespace host::module {
namespace {

// Set by InstallServer and never cleared, so once a "user" command line was seen, each later
// registration or removal in this process works on the user's scope too.
std::atomic<bool> g_perUser{false};

// The scripts are parsed under one locale on every system; the caller's
// comes back whatever happens in between.
class SystemLocaleScope {
 public:
  // The saved locale is read in the initializer, before the body changes it; the other order would
  // save the system locale and lose the caller's.
  SystemLocaleScope() : saved_(GetThreadLocale()) { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
  ~SystemLocaleScope() { SetThreadLocale(saved_); }
  SystemLocaleScope(const SystemLocaleScope&) = delete;
  SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

 private:
  LCID saved_;
};

// StringFromGUID2 counts the terminating null: a GUID in braces takes 38 characters, the call
// answers 39, and 39 - 1 gives the string's length. An answer of 0 gives an empty string.
std::u16string GuidText(REFGUID guid) {
  char16_t text[40] = {};
  const int chars = StringFromGUID2(guid, text, 40);
  return std::u16string(text, chars > 0 ? chars - 1 : 0);
}

// Registering and unregistering run the same script resource and differ only in mode. The script
// sees the module's path as MODULE and the AppID's text as APPID.
HRESULT RunScript(const ModuleImage& module, int id, winsim::com::RegistrarMode mode, RegistrationScope scope) {
  HRSRC found = FindResourceW(module.handle, MAKEINTRESOURCEW(id), u"REGISTRY");
  if (found == nullptr) {
    WL_LOG(Error, "registry script %d is not in the module", id);
    return SELFREG_E_CLASS;
  }
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(module.handle, found)));
  // The view's length is the resource's size, as resource data carries no terminating null to stop
  // at.
  const std::string_view script(bytes, SizeofResource(module.handle, found));
  const winsim::com::Replacements replacements{{u"MODULE", module.path}, {u"APPID", GuidText(APPID_PAVO18)}};
  const HRESULT hr = winsim::com::RunRegistrarScriptUtf8(script, replacements, mode, scope == RegistrationScope::User);
  if (FAILED(hr))
    WL_LOG(Error, "registry script %d failed to %s: 0x%08X", id,
           mode == winsim::com::RegistrarMode::Register ? "register" : "unregister", static_cast<unsigned>(hr));
  return hr;
}

HRESULT RegisterTypeLibBeside(const ModuleImage& module, RegistrationScope scope) {
  // Not const, because the per-user call below takes a writable pointer to the path.
  std::u16string path = TypeLibPathBeside(module.path);
  ITypeLib* library = nullptr;
  HRESULT hr = LoadTypeLib(path.c_str(), &library);
  if (FAILED(hr)) {
    WL_LOG(Error, "the type library beside the module cannot be loaded: 0x%08X", static_cast<unsigned>(hr));
    return hr;
  }
  hr = scope == RegistrationScope::User ? RegisterTypeLibForUser(library, path.data(), nullptr)
                                        : RegisterTypeLib(library, path.c_str(), nullptr);
  // The one reference LoadTypeLib gave is released before hr is looked at, so success and failure
  // both let the library go.
  library->Release();
  if (FAILED(hr)) WL_LOG(Error, "the type library cannot be registered: 0x%08X", static_cast<unsigned>(hr));
  return hr;
}

HRESULT UnregisterTypeLib(RegistrationScope scope) {
  const HRESULT hr = scope == RegistrationScope::User
                         ? UnRegisterTypeLibForUser(LIBID_PAVO18Lib, kTypeLibMajor, kTypeLibMinor, 0, SYS_WIN32)
                         : UnRegisterTypeLib(LIBID_PAVO18Lib, kTypeLibMajor, kTypeLibMinor, 0, SYS_WIN32);
  // Nothing registered is nothing to remove: the uninstaller may run after
  // a registration that never got this far.
  return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;
}

}  // namespace

RegistrationScope CurrentScope() { return g_perUser ? RegistrationScope::User : RegistrationScope::Machine; }

// Stops at the first step that fails and answers its HRESULT. What the earlier steps wrote stays
// in place; InstallServer is the caller that removes it.
HRESULT RegisterServer(const ModuleImage& module, RegistrationScope scope) {
  const SystemLocaleScope locale;
  HRESULT hr = RunScript(module, kAppIdScriptId, winsim::com::RegistrarMode::Register, scope);
  if (SUCCEEDED(hr)) hr = RunScript(module, kClassScriptId, winsim::com::RegistrarMode::Register, scope);
  if (SUCCEEDED(hr)) hr = RegisterTypeLibBeside(module, scope);
  return hr;
}

// Undoes RegisterServer's steps in reverse. Each step runs even if one before it failed, so that
// one missing part does not keep the others registered; the answer is the first failure met.
HRESULT UnregisterServer(const ModuleImage& module, RegistrationScope scope) {
  const SystemLocaleScope locale;
  HRESULT first = UnregisterTypeLib(scope);
  const HRESULT classes = RunScript(module, kClassScriptId, winsim::com::RegistrarMode::Unregister, scope);
  if (SUCCEEDED(first)) first = classes;
  const HRESULT appId = RunScript(module, kAppIdScriptId, winsim::com::RegistrarMode::Unregister, scope);
  if (SUCCEEDED(first)) first = appId;
  return first;
}

// True for the whole word "user" in any mix of ASCII case. "USER" matches through i = 4; "use"
// ends at i = 3 and "users" is refused at i = 4. Null, an empty string and surrounding blanks
// answer false.
bool IsPerUserCommandLine(LPCWSTR commandLine) {
  if (commandLine == nullptr) return false;
  constexpr std::u16string_view kUser = u"user";
  std::size_t i = 0;
  for (; commandLine[i] != u'\0'; ++i) {
    // Must come before kUser[i] is read below, or a longer command line would index past the word.
    if (i >= kUser.size()) return false;
    char16_t c = commandLine[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kUser[i]) return false;
  }
  return i == kUser.size();
}

HRESULT InstallServer(const ModuleImage& module, BOOL install, LPCWSTR commandLine) {
  // Has to precede the CurrentScope calls below, which read this flag.
  if (IsPerUserCommandLine(commandLine)) g_perUser = true;
  if (!install) return UnregisterServer(module, CurrentScope());
  const HRESULT hr = RegisterServer(module, CurrentScope());
  if (FAILED(hr)) {
    WL_LOG(Error, "registration failed (0x%08X): removing what it wrote", static_cast<unsigned>(hr));
    // Its result is dropped on purpose: the caller gets the registration's own failure.
    UnregisterServer(module, CurrentScope());
  }
  return hr;
}

}  // namespace host::module

// Loading our type-library files and their registry layout:
//   TypeLib\{LIBID}\<major>.<minor>            default = help string, else name
//   TypeLib\{LIBID}\<major>.<minor>\<lcid>\win32 default = the file's path
//   TypeLib\{LIBID}\<major>.<minor>\FLAGS      default = "0"
//   TypeLib\{LIBID}\<major>.<minor>\HELPDIR    default = the help folder
//   Interface\{IID} (dual and dispatch ones)   default = name; ProxyStubClsid,
//     ProxyStubClsid32 = the automation marshaler; TypeLib = {LIBID}, Version
// under HKCR for the machine, HKCU\Software\Classes for the user.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "call_log.h"
#include "guid_text.h"
#include "log.h"
#include "oleauto.h"
#include "registry_text.h"
#include "typelib_objects.h"
#include "winsim/machine.h"

namespace {

using winsim::Utf16ToUtf8;
using winsim::Utf8ToUtf16;
using winsim::com::detail::GuidText;
using winsim::com::detail::Log;
using winsim::com::detail::Record;

// Written as the proxy/stub class of each registered interface, so that automation's own marshaler
// serves it.
constexpr const char16_t* kAutomationMarshaler = u"{00020424-0000-0000-C000-000000000046}";

// Where class keys go: the machine's classes, or the user's.
struct ClassesRoot {
  HKEY root;
  std::u16string prefix;
};
// The prefix ends in a backslash, so callers append a key name directly. Registering and
// unregistering must pass the same perUser value to meet the same keys.
ClassesRoot Classes(bool perUser) {
  return perUser ? ClassesRoot{HKEY_CURRENT_USER, u"Software\\Classes\\"} : ClassesRoot{HKEY_LOCAL_MACHINE, u"Software\\Classes\\"};
}

std::u16string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return Utf8ToUtf16(text);
}

// Version parts are hexadecimal in the registry: version 10.2 becomes the key "a.2". Register,
// Unregister and LoadRegTypeLib all build the key here, which keeps them in step. The lcid key
// goes through Hex as well, so 2052 becomes "804".
std::u16string VersionText(WORD major, WORD minor) { return Hex(major) + u"." + Hex(minor); }

// The output is set to null once the arguments pass, so a failed load leaves no stale pointer. An
// unreadable file and a malformed one give the same error code and differ only in the log.
HRESULT Load(LPCOLESTR file, ITypeLib** library) {
  if (file == nullptr || library == nullptr) return E_INVALIDARG;
  *library = nullptr;
  const std::filesystem::path path = winsim::ToHostPath(std::u16string_view(file));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log().warn("LoadTypeLib: {} cannot be read", path.string());
    return TYPE_E_CANTLOADLIBRARY;
  }
  // Read whole and in binary mode, so the parser gets the file's exact bytes.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    // The parsed model is const and shared: the type library object takes this reference, and
    // Register gets the model back through ModelOf.
    auto model = std::make_shared<const winsim::com::typelib::Library>(winsim::com::typelib::ReadLibrary(text));
    *library = winsim::com::detail::MakeTypeLib(std::move(model));
    return S_OK;
  } catch (const winsim::com::typelib::FormatError& error) {
    Log().warn("LoadTypeLib: {} is not a type library of ours: {}", path.string(), error.what());
    return TYPE_E_CANTLOADLIBRARY;
  }
}

HRESULT Register(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir, bool perUser) {
  if (library == nullptr || fullPath == nullptr) return E_INVALIDARG;
  const auto model = winsim::com::detail::ModelOf(library);
  // Registration needs the parsed model for names, ids and interfaces, so an ITypeLib with no
  // model behind it is refused before any key is written.
  if (model == nullptr) {
    Log().warn("RegisterTypeLib: only libraries loaded by LoadTypeLib are modelled");
    return E_INVALIDARG;
  }
  const ClassesRoot classes = Classes(perUser);
  const std::u16string libid = GuidText(model->libid);
  const std::u16string versionKey = classes.prefix + u"TypeLib\\" + libid + u"\\" + VersionText(model->major, model->minor);
  const std::u16string path(fullPath);
  std::u16string folder = helpDir != nullptr ? std::u16string(helpDir) : std::u16string();
  // Only a null helpDir falls back to the library's own folder; an empty string is written as
  // given. "C:\lib\a.tlb" gives "C:\lib", and a bare file name gives an empty folder.
  if (helpDir == nullptr) {
    const std::size_t slash = path.find_last_of(u"\\/");
    folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
  }
  const std::u16string title = Utf8ToUtf16(model->helpString.empty() ? model->name : model->helpString);
  using winsim::com::detail::WriteString;
  // Each write runs only if the one before it succeeded, so error holds the first failure at the
  // end. WriteString creates the missing keys along the path.
  LONG error = WriteString(classes.root, versionKey, nullptr, title);
  if (error == ERROR_SUCCESS) error = WriteString(classes.root, versionKey + u"\\" + Hex(model->lcid) + u"\\win32", nullptr, path);
  if (error == ERROR_SUCCESS) error = WriteString(classes.root, versionKey + u"\\FLAGS", nullptr, u"0");
  if (error == ERROR_SUCCESS) error = WriteString(classes.root, versionKey + u"\\HELPDIR", nullptr, folder);
  for (const auto& face : model->interfaces) {
    if (error != ERROR_SUCCESS) break;
    // Custom interfaces get no Interface key, because the automation marshaler written below is
    // meant for dual and dispatch interfaces.
    if (face.kind == winsim::com::typelib::InterfaceKind::Custom) continue;
    const std::u16string key = classes.prefix + u"Interface\\" + GuidText(face.iid);
    error = WriteString(classes.root, key, nullptr, Utf8ToUtf16(face.name));
    if (error == ERROR_SUCCESS) error = WriteString(classes.root, key + u"\\ProxyStubClsid", nullptr, kAutomationMarshaler);
    if (error == ERROR_SUCCESS) error = WriteString(classes.root, key + u"\\ProxyStubClsid32", nullptr, kAutomationMarshaler);
    if (error == ERROR_SUCCESS) error = WriteString(classes.root, key + u"\\TypeLib", nullptr, libid);
    if (error == ERROR_SUCCESS)
      error = WriteString(classes.root, key + u"\\TypeLib", u"Version", VersionText(model->major, model->minor));
  }
  if (error != ERROR_SUCCESS) {
    Log().warn("RegisterTypeLib({}): registry error {}", Utf16ToUtf8(libid), error);
    return HRESULT_FROM_WIN32(error);
  }
  return S_OK;
}

// Collects the names before the caller acts on them. Deleting keys during the enumeration would
// shift the indices and skip entries. A key that cannot be opened gives an empty list.
std::vector<std::u16string> Subkeys(HKEY root, const std::u16string& path) {
  std::vector<std::u16string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD chars = 256;
    // On success chars holds the length without the terminator, which is what the string is built
    // from.
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, chars);
  }
  RegCloseKey(key);
  return names;
}

HRESULT Unregister(REFGUID libidGuid, WORD major, WORD minor, bool perUser) {
  const ClassesRoot classes = Classes(perUser);
  const std::u16string libid = GuidText(libidGuid);
  const std::u16string libKey = classes.prefix + u"TypeLib\\" + libid;
  const std::u16string versionKey = libKey + u"\\" + VersionText(major, minor);
  // Checked first, so unregistering a version that is not there changes nothing.
  if (!winsim::com::detail::KeyExists(classes.root, versionKey)) return TYPE_E_REGISTRYACCESS;
  LONG error = RegDeleteTreeW(classes.root, versionKey.c_str());
  // The LIBID key is shared by all versions of the library, so it goes only when the deleted
  // version was the last thing in it.
  if (error == ERROR_SUCCESS && winsim::com::detail::KeyIsEmpty(classes.root, libKey))
    error = RegDeleteKeyW(classes.root, libKey.c_str());
  const std::u16string interfaces = classes.prefix + u"Interface";
  for (const std::u16string& iid : Subkeys(classes.root, interfaces)) {
    if (error != ERROR_SUCCESS) break;
    const std::u16string key = interfaces + u"\\" + iid;
    const auto owner = winsim::com::detail::ReadString(classes.root, key + u"\\TypeLib");
    // Interfaces are matched by the LIBID in their TypeLib subkey, compared as a GUID. An entry
    // without that value, or with text that does not parse, is left alone.
    if (!owner || winsim::com::detail::ParseGuid(*owner) != libidGuid) continue;
    error = RegDeleteTreeW(classes.root, key.c_str());
  }
  if (error != ERROR_SUCCESS) {
    Log().warn("UnRegisterTypeLib({}): registry error {}", Utf16ToUtf8(libid), error);
    return HRESULT_FROM_WIN32(error);
  }
  return S_OK;
}

// Lets a null path be logged; the null itself is rejected later, in Load or Register.
std::string PathArgument(LPCOLESTR path) { return path == nullptr ? std::string("(null)") : Utf16ToUtf8(path); }

}  // namespace

extern "C" HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library) { return LoadTypeLibEx(file, REGKIND_NONE, library); }

// Also does the work for LoadTypeLib, so both are recorded, and can be made to fail, under the one
// name "LoadTypeLib".
extern "C" HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** library) {
  // A result from Fault is recorded and returned before the file is opened, so no library is made.
  if (const auto fault = winsim::com::detail::Fault("LoadTypeLib")) return Record("LoadTypeLib", PathArgument(file), *fault);
  HRESULT hr = Load(file, library);
  // Only REGKIND_REGISTER writes to the registry. It does so for the machine, with the help folder
  // derived from the file's path.
  if (SUCCEEDED(hr) && kind == REGKIND_REGISTER) hr = Register(*library, file, nullptr, false);
  return Record("LoadTypeLib", PathArgument(file), hr);
}

// Needs the exact version and lcid: there is no fallback to another minor version or to a neutral
// language. The path found is the one Register wrote under win32.
extern "C" HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library) {
  const auto path = winsim::com::detail::ReadString(
      HKEY_CLASSES_ROOT, u"TypeLib\\" + GuidText(libid) + u"\\" + VersionText(major, minor) + u"\\" + Hex(lcid) + u"\\win32");
  if (!path) return TYPE_E_LIBNOTREGISTERED;
  return Load(path->c_str(), library);
}

extern "C" HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir) {
  if (const auto fault = winsim::com::detail::Fault("RegisterTypeLib")) return Record("RegisterTypeLib", PathArgument(fullPath), *fault);
  return Record("RegisterTypeLib", PathArgument(fullPath), Register(library, fullPath, helpDir, false));
}

extern "C" HRESULT RegisterTypeLibForUser(ITypeLib* library, OLECHAR* fullPath, OLECHAR* helpDir) {
  if (const auto fault = winsim::com::detail::Fault("RegisterTypeLibForUser"))
    return Record("RegisterTypeLibForUser", PathArgument(fullPath), *fault);
  return Record("RegisterTypeLibForUser", PathArgument(fullPath), Register(library, fullPath, helpDir, true));
}

// The lcid and system kind are ignored, because Unregister removes the whole version key with
// every language below it.
extern "C" HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
  const std::string argument = Utf16ToUtf8(GuidText(libid));
  if (const auto fault = winsim::com::detail::Fault("UnRegisterTypeLib")) return Record("UnRegisterTypeLib", argument, *fault);
  return Record("UnRegisterTypeLib", argument, Unregister(libid, major, minor, false));
}

extern "C" HRESULT UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor, LCID, SYSKIND) {
  const std::string argument = Utf16ToUtf8(GuidText(libid));
  if (const auto fault = winsim::com::detail::Fault("UnRegisterTypeLibForUser"))
    return Record("UnRegisterTypeLibForUser", argument, *fault);
  return Record("UnRegisterTypeLibForUser", argument, Unregister(libid, major, minor, true));
}

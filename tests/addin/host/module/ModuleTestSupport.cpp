/*
 * Turns the simulated registry into sets of text lines, so a test can compare its state before and
 * after a step by plain set difference. Walk writes the lines, and ExpectedRegistration builds by
 * hand the same text a registration should produce, so the two must agree on format to the
 * character. SeedNeighbours has to run before the first snapshot: it creates the parent keys that
 * the expected lines leave out. InstalledModule supplies the module under test, copied to a folder
 * of its own, loaded, and called through its exported entries.
 */
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/module.h"
#include "win32/registry.h"
#include "winsim/machine.h"

namespace moduletest {
namespace {

using winsim::Utf16ToUtf8;

// Goes depth first, adding a key's line, then its values, then its subkeys. `path` is what the
// registry is asked for and `shown` the same place with the root's short name in front, so both
// grow together. A key that cannot be opened adds nothing.
void Walk(HKEY root, const std::u16string& path, const std::string& shown, Snapshot& lines) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  lines.insert(shown);
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Set afresh on each round, because the call replaces it with the length of the name it found.
    DWORD nameChars = 256;
    DWORD type = 0;
    std::vector<BYTE> data(4096);
    DWORD bytes = static_cast<DWORD>(data.size());
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS) break;
    // The default value has an empty name and is shown as "@".
    const std::string valueName = nameChars == 0 ? "@" : Utf16ToUtf8(std::u16string(name, nameChars));
    std::string text;
    if (type == REG_DWORD) {
      DWORD number = 0;
      std::memcpy(&number, data.data(), sizeof number);
      // Written in decimal, so a LoadBehavior of 3 reads "dword:3".
      text = "dword:" + std::to_string(number);
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // The size is in bytes and usually counts the terminator: "1.0" comes back as 8 bytes, 4
      // characters, and the loop below trims it to 3.
      std::u16string wide(reinterpret_cast<const char16_t*>(data.data()), bytes / sizeof(char16_t));
      while (!wide.empty() && wide.back() == u'\0') wide.pop_back();
      text = Utf16ToUtf8(wide);
    } else {
      // Only the type is kept for other kinds of value, so a change in their data does not show in
      // a snapshot.
      text = "type " + std::to_string(type);
    }
    lines.insert(shown + " | " + valueName + " = " + text);
  }
  // Names are gathered first so that the key can be closed before the recursion; however deep the
  // tree, one key is open at a time.
  std::vector<std::u16string> subkeys;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD nameChars = 256;
    if (RegEnumKeyExW(key, i, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(name, nameChars);
  }
  RegCloseKey(key);
  for (const std::u16string& subkey : subkeys) Walk(root, path + u"\\" + subkey, shown + "\\" + Utf16ToUtf8(subkey), lines);
}

// Creates the key with any missing parents, then writes one string value; a null name means the
// default value. It returns void because a fatal assertion needs that, and the assertion leaves
// only this helper, not the calling test.
void SetText(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
  // The size covers the terminator: "Other" takes 12 bytes, and an empty text still takes 2.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

// Compared as exact text, so the braces and capitals must match what the registration writes.
constexpr const char* kClsid = "{D5209365-55AA-4A67-AE44-C9B55560B348}";
constexpr const char* kLibid = "{86C858A9-47D9-4D09-916C-47187703D386}";
constexpr const char* kDualIid = "{CF2C1794-4A39-4A11-8A19-1B179F384870}";
constexpr const char* kEventsIid = "{D2AA2C00-B2B2-407B-A864-12D9982A443D}";

}  // namespace

Snapshot TakeSnapshot() {
  Snapshot lines;
  Walk(HKEY_LOCAL_MACHINE, u"Software", "HKLM\\Software", lines);
  Walk(HKEY_CURRENT_USER, u"Software", "HKCU\\Software", lines);
  return lines;
}

// Works one way only; swapping the arguments gives the removed lines. A value is part of its line,
// so a changed value appears as one line added and one removed.
Snapshot Added(const Snapshot& before, const Snapshot& after) {
  Snapshot added;
  for (const std::string& line : after)
    if (!before.contains(line)) added.insert(line);
  return added;
}

// The scope moves only the class, library and interface keys. The hosts' add-in keys are under
// HKCU either way.
Snapshot ExpectedRegistration(Scope scope, const std::u16string& modulePath) {
  const std::string classes = scope == Scope::Machine ? "HKLM\\Software\\Classes" : "HKCU\\Software\\Classes";
  const std::string module = Utf16ToUtf8(modulePath);
  // The folder loses its trailing separator: "C:\Program Files\Vantrel\PAVO18.ocx" gives
  // "C:\Program Files\Vantrel". The library path is cut at the last dot, so modulePath must have
  // an extension.
  const std::string folder = module.substr(0, module.find_last_of("\\/"));
  const std::string typeLib = module.substr(0, module.find_last_of('.')) + ".tlb";
  const std::string clsid = classes + "\\CLSID\\" + kClsid;
  const std::string version = classes + "\\TypeLib\\" + kLibid + "\\1.0";
  // A new key needs a line of its own besides those of its values, even when it has none, as with
  // Programmable. Parents such as Classes\CLSID are absent because the neighbours have already
  // created them.
  Snapshot lines = {
      classes + "\\PAVO18.SealAddin.1",
      classes + "\\PAVO18.SealAddin.1 | @ = SealAddin Class",
      classes + "\\PAVO18.SealAddin.1\\CLSID",
      classes + "\\PAVO18.SealAddin.1\\CLSID | @ = " + kClsid,
      classes + "\\PAVO18.SealAddin",
      classes + "\\PAVO18.SealAddin | @ = SealAddin Class",
      classes + "\\PAVO18.SealAddin\\CurVer",
      classes + "\\PAVO18.SealAddin\\CurVer | @ = PAVO18.SealAddin.1",
      clsid,
      clsid + " | @ = SealAddin Class",
      clsid + "\\ProgID",
      clsid + "\\ProgID | @ = PAVO18.SealAddin.1",
      clsid + "\\VersionIndependentProgID",
      clsid + "\\VersionIndependentProgID | @ = PAVO18.SealAddin",
      clsid + "\\Programmable",
      clsid + "\\InprocServer32",
      clsid + "\\InprocServer32 | @ = " + module,
      clsid + "\\InprocServer32 | ThreadingModel = Apartment",
      clsid + "\\TypeLib",
      clsid + "\\TypeLib | @ = " + kLibid,
      clsid + "\\Version",
      clsid + "\\Version | @ = 1.0",
      classes + "\\TypeLib\\" + kLibid,
      version,
      version + " | @ = PAVO18 1.0 Type Library",
      version + "\\0",
      version + "\\0\\win32",
      version + "\\0\\win32 | @ = " + typeLib,
      version + "\\FLAGS",
      version + "\\FLAGS | @ = 0",
      version + "\\HELPDIR",
      version + "\\HELPDIR | @ = " + folder,
  };
  for (const auto& [iid, name] : {std::pair{kDualIid, "ISealAddin"}, std::pair{kEventsIid, "_ISealAddinEvents"}}) {
    const std::string face = classes + "\\Interface\\" + iid;
    lines.insert({face, face + " | @ = " + name, face + "\\ProxyStubClsid",
                  face + "\\ProxyStubClsid | @ = {00020424-0000-0000-C000-000000000046}", face + "\\ProxyStubClsid32",
                  face + "\\ProxyStubClsid32 | @ = {00020424-0000-0000-C000-000000000046}", face + "\\TypeLib",
                  face + "\\TypeLib | @ = " + kLibid, face + "\\TypeLib | Version = 1.0"});
  }
  // Word and Excel get a key for each add-in and differ only in CommandLineSafe. ET and WPS list
  // add-ins as empty values of one AddinsWL key, which already exists, so only the value's line is
  // expected.
  for (const auto& [host, commandLineSafe] : {std::pair{"Word", "0"}, std::pair{"Excel", "1"}}) {
    const std::string key = std::string("HKCU\\Software\\Microsoft\\Office\\") + host + "\\Addins\\PAVO18.SealAddin";
    lines.insert({key, key + " | FriendlyName = 电子印章", key + " | Description = 电子印章",
                  key + " | LoadBehavior = dword:3", key + " | CommandLineSafe = dword:" + commandLineSafe});
  }
  for (const char* host : {"ET", "WPS"})
    lines.insert(std::string("HKCU\\Software\\Kingsoft\\Office\\") + host + "\\AddinsWL | PAVO18.SealAddin = ");
  return lines;
}

// Both class roots are filled alike, so a per-user registration meets the same existing parents as
// a machine-wide one and one list of expected lines serves both.
void SeedNeighbours() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    SetText(root, u"Software\\Classes\\CLSID\\{0A0B0C0D-1111-2222-3333-444455556666}\\InprocServer32", nullptr,
            u"C:\\Other\\Other.dll");
    SetText(root, u"Software\\Classes\\TypeLib\\{0A0B0C0D-1111-2222-3333-444455557777}\\1.0", nullptr, u"Other Library");
    SetText(root, u"Software\\Classes\\Interface\\{0A0B0C0D-1111-2222-3333-444455558888}", nullptr, u"IOther");
  }
  for (const char16_t* host : {u"Word", u"Excel"})
    SetText(HKEY_CURRENT_USER, std::u16string(u"Software\\Microsoft\\Office\\") + host + u"\\Addins\\Other.Addin",
            u"FriendlyName", u"Other");
  for (const char16_t* host : {u"WPS", u"ET"})
    SetText(HKEY_CURRENT_USER, std::u16string(u"Software\\Kingsoft\\Office\\") + host + u"\\AddinsWL", u"Other.Addin", u"");
}

// The name alone is not enough: a line such as an interface's ProxyStubClsid key carries only the
// GUID. The search is case-sensitive.
bool NamesOurs(const std::string& line) {
  for (const char* mark : {"PAVO18", kClsid, kLibid, kDualIid, kEventsIid})
    if (line.find(mark) != std::string::npos) return true;
  return false;
}

std::filesystem::path ProgramFolder(const std::u16string& folder) {
  return winsim::ToHostPath(u"C:\\Program Files\\" + folder);
}

// A module stays mapped after FreeLibrary and a second load of its path
// would answer the first: each copy gets a folder of its own.
std::u16string FreshFolder(const std::u16string& folder) {
  // One counter serves all folder names. The first call returns "Vantrel" unchanged; the second
  // finds 1, raises it to 2 and returns "Vantrel2".
  static int copies = 0;
  return copies++ == 0 ? folder : folder + winsim::Utf8ToUtf16(std::to_string(copies));
}

// A failed copy throws, while a failed load is only reported, leaving a null handle that Entry and
// the destructor allow for.
InstalledModule::InstalledModule(const std::u16string& wantedFolder, bool withTypeLib) {
  const std::u16string folder = FreshFolder(wantedFolder);
  // Kept in Windows form for LoadLibraryW and for comparing with the registry; the copying below
  // needs the host's path to the same folder.
  path_ = u"C:\\Program Files\\" + folder + u"\\PAVO18.ocx";
  const std::filesystem::path target = ProgramFolder(folder);
  std::filesystem::create_directories(target);
  std::filesystem::copy_file(PAVO18_MODULE, target / "PAVO18.ocx", std::filesystem::copy_options::overwrite_existing);
  if (withTypeLib)
    std::filesystem::copy_file(PAVO18_TYPELIB, target / "PAVO18.tlb", std::filesystem::copy_options::overwrite_existing);
  handle_ = LoadLibraryW(path_.c_str());
  EXPECT_NE(handle_, nullptr) << "the installed copy loads";
}

// Gives back the load but leaves the copied files and any registration in place; a test that
// registers must unregister itself.
InstalledModule::~InstalledModule() {
  if (handle_ != nullptr) FreeLibrary(handle_);
}

// Reports a missing entry by name and returns null, which the callers turn into E_UNEXPECTED
// instead of calling through it.
FARPROC InstalledModule::Entry(const char* name) const {
  FARPROC entry = handle_ == nullptr ? nullptr : GetProcAddress(handle_, name);
  EXPECT_NE(entry, nullptr) << name << " is exported";
  return entry;
}

HRESULT InstalledModule::Register() const {
  auto entry = reinterpret_cast<HRESULT (*)()>(Entry("DllRegisterServer"));
  return entry == nullptr ? E_UNEXPECTED : entry();
}

HRESULT InstalledModule::Unregister() const {
  auto entry = reinterpret_cast<HRESULT (*)()>(Entry("DllUnregisterServer"));
  return entry == nullptr ? E_UNEXPECTED : entry();
}

// The entry's own answer is passed on untouched, so tests can compare it with the exact failure
// they provoked.
HRESULT InstalledModule::Install(BOOL install, LPCWSTR commandLine) const {
  auto entry = reinterpret_cast<HRESULT (*)(BOOL, LPCWSTR)>(Entry("DllInstall"));
  return entry == nullptr ? E_UNEXPECTED : entry(install, commandLine);
}

}  // namespace moduletest

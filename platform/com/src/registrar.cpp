// Applying a parsed registry script (winsim/com/registrar.h).
#include "winsim/com/registrar.h"

#include "call_log.h"
#include "log.h"
#include "registrar_script.h"
#include "registry_text.h"
#include "winsim/machine.h"

namespace winsim::com {
namespace {

using detail::KeyFlag;
using detail::Log;
using detail::ScriptKey;
using detail::ScriptValue;

// Carries a failing registry code and the key's path out of the recursion to Run, which logs both
// and makes the HRESULT.
struct RegistryError {
  LONG code;
  std::u16string path;
};

void Check(LONG code, const std::u16string& path) {
  if (code != ERROR_SUCCESS) throw RegistryError{code, path};
}

void WriteValue(HKEY key, const ScriptValue& value, const std::u16string& path) {
  // The registry calls address a key's default value by a null name.
  const char16_t* name = value.name.empty() ? nullptr : value.name.c_str();
  if (value.type == REG_DWORD) {
    Check(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number), sizeof(DWORD)), path);
  } else {
    // The size is in bytes and includes the terminator: "abc" is stored as 4 units, 8 bytes.
    Check(RegSetValueExW(key, name, 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                         static_cast<DWORD>((value.text.size() + 1) * sizeof(char16_t))),
          path);
  }
}

// A subtree that may be missing.
void DeleteTree(HKEY root, const std::u16string& path) {
  const LONG code = RegDeleteTreeW(root, path.c_str());
  // A missing tree is already the wanted state; any other failure is thrown.
  if (code != ERROR_FILE_NOT_FOUND) Check(code, path);
}

// Writes a key before its children. ForceRemove wipes the old subtree first so that nothing stale
// is left, and Delete stops after wiping. Other keys are opened if present and keep values the
// script does not name.
void Register(HKEY root, const std::u16string& parent, const ScriptKey& key) {
  const std::u16string path = parent.empty() ? key.name : parent + u"\\" + key.name;
  if (key.flag == KeyFlag::ForceRemove || key.flag == KeyFlag::Delete) DeleteTree(root, path);
  if (key.flag == KeyFlag::Delete) return;
  HKEY handle = nullptr;
  Check(RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
        path);
  try {
    if (key.defaultValue) WriteValue(handle, *key.defaultValue, path);
    for (const ScriptValue& value : key.values) WriteValue(handle, value, path);
  } catch (...) {
    // WriteValue throws on failure, so the handle is closed here before the error travels on.
    RegCloseKey(handle);
    throw;
  }
  // Closed before the children, which are opened by full path from the root, so the recursion
  // holds no chain of open handles.
  RegCloseKey(handle);
  for (const ScriptKey& child : key.children) Register(root, path, child);
}

// Undoes Register from the leaves up, since a key can only go once its children have. Values named
// in the script are dropped first, and the key follows if nothing else is left in it.
void Unregister(HKEY root, const std::u16string& parent, const ScriptKey& key) {
  const std::u16string path = parent.empty() ? key.name : parent + u"\\" + key.name;
  // Registering a Delete key leaves nothing to undo, and a missing key has nothing below it
  // either.
  if (key.flag == KeyFlag::Delete || !detail::KeyExists(root, path)) return;
  if (key.flag == KeyFlag::ForceRemove) {
    // The whole subtree goes, including entries that the script does not list.
    DeleteTree(root, path);
    return;
  }
  for (const ScriptKey& child : key.children) Unregister(root, path, child);
  HKEY handle = nullptr;
  Check(RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &handle), path);
  // A value that is already gone is passed over, so unregistering can be repeated. On other
  // failures the handle is closed before Check throws.
  auto drop = [&](const std::u16string& name) {
    const LONG code = RegDeleteValueW(handle, name.empty() ? nullptr : name.c_str());
    if (code != ERROR_SUCCESS && code != ERROR_FILE_NOT_FOUND) {
      RegCloseKey(handle);
      Check(code, path);
    }
  };
  if (key.defaultValue) drop(u"");
  for (const ScriptValue& value : key.values) drop(value.name);
  RegCloseKey(handle);
  // A key that still holds someone else's values or subkeys stays, as does one marked NoRemove.
  if (key.flag == KeyFlag::NoRemove || !detail::KeyIsEmpty(root, path)) return;
  Check(RegDeleteKeyW(root, path.c_str()), path);
}

// Where a script root lands: HKCR keys go to the machine's or the user's
// classes explicitly, so unregistering never touches the other scope
// through the merged view.
std::pair<HKEY, std::u16string> Place(detail::ScriptRoot root, bool perUser) {
  switch (root) {
    case detail::ScriptRoot::ClassesRoot:
      return {perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, u"Software\\Classes"};
    case detail::ScriptRoot::CurrentUser:
      // perUser matters only for the classes root; the other roots name their scope themselves.
      return {HKEY_CURRENT_USER, u""};
    case detail::ScriptRoot::LocalMachine:
      return {HKEY_LOCAL_MACHINE, u""};
  }
  return {HKEY_LOCAL_MACHINE, u""};
}

// The script is parsed in full before the registry is touched, so a syntax error changes nothing.
// A registry error stops at the failing key, and what was written before it stays.
HRESULT Run(std::u16string_view script, const Replacements& replacements, RegistrarMode mode, bool perUser) {
  std::vector<detail::ScriptBlock> blocks;
  try {
    blocks = detail::ParseScript(script, replacements);
  } catch (const detail::ScriptError& error) {
    Log().error("registry script, line {}: {}", error.line, error.what());
    return E_FAIL;
  }
  try {
    for (const auto& block : blocks) {
      const auto [root, base] = Place(block.root, perUser);
      for (const ScriptKey& key : block.keys) {
        if (mode == RegistrarMode::Register)
          Register(root, base, key);
        else
          Unregister(root, base, key);
      }
    }
  } catch (const RegistryError& error) {
    Log().error("registry script: {} fails with registry error {}", Utf16ToUtf8(error.path), error.code);
    return HRESULT_FROM_WIN32(error.code);
  }
  return S_OK;
}

}  // namespace

HRESULT RunRegistrarScript(std::u16string_view script, const Replacements& replacements, RegistrarMode mode, bool perUser) {
  const char* function = mode == RegistrarMode::Register ? "RunRegistrarScript(register)" : "RunRegistrarScript(unregister)";
  const std::string argument = perUser ? "per user" : "machine";
  // A fault set for this function name is recorded and returned in place of a real run; the script
  // is then not even parsed.
  if (const auto fault = detail::Fault(function)) return detail::Record(function, argument, *fault);
  return detail::Record(function, argument, Run(script, replacements, mode, perUser));
}

HRESULT RunRegistrarScriptUtf8(std::string_view script, const Replacements& replacements, RegistrarMode mode,
                               bool perUser) {
  return RunRegistrarScript(Utf8ToUtf16(script), replacements, mode, perUser);
}

}  // namespace winsim::com

// A registry script parsed into keys and values (winsim/com/registrar.h
// gives the language).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32/registry.h"
#include "winsim/com/registrar.h"

namespace winsim::com::detail {

struct ScriptValue {
  std::u16string name;  // empty for the default value
  DWORD type = REG_SZ;  // REG_SZ, REG_EXPAND_SZ or REG_DWORD
  std::u16string text;
  DWORD number = 0;
};

enum class KeyFlag { Plain, NoRemove, ForceRemove, Delete };

struct ScriptKey {
  std::u16string name;
  KeyFlag flag = KeyFlag::Plain;
  std::optional<ScriptValue> defaultValue;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> children;
  int line = 0;
};

enum class ScriptRoot { ClassesRoot, CurrentUser, LocalMachine };

struct ScriptBlock {
  ScriptRoot root;
  std::vector<ScriptKey> keys;
};

struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string& what) : std::runtime_error(what), line(line) {}
  int line;
};

// Throws ScriptError.
std::vector<ScriptBlock> ParseScript(std::u16string_view script, const Replacements& replacements);

}  // namespace winsim::com::detail

// What the shell's tests share: the test add-in registered as a real one is
// (its class by its own registration entry, its load key in the host's
// style), its settings and log, and a host over the fake model.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestAddin.h"
#include "com_test_support.h"
#include "fake_model.h"
#include "office/host/host.h"
#include "office/testing/host_testing.h"
#include "win32/module.h"
#include "win32/registry.h"
#include "winsim/machine.h"
#include "winsim/testing.h"
#include "win32/clipboard.h"
#include "win32/user.h"
#include "win32/window.h"

namespace hosttest {

inline std::u16string AddinModule() { return winsim::Utf8ToUtf16(OFFICE_TEST_ADDIN_MODULE); }

// As setup programs register a server: load it and call its entry.
inline HRESULT RegisterTestAddin() {
  HMODULE module = LoadLibraryW(AddinModule().c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
  // A missing entry gives its own code, so a failing SetUp tells a module that did not load from
  // one that cannot register. FreeLibrary then gives back the load made for the registration.
  const HRESULT hr = entry != nullptr ? entry() : CO_E_ERRORINDLL;
  FreeLibrary(module);
  return hr;
}

inline void WriteDword(HKEY root, const std::u16string& key, const char16_t* name, DWORD value) {
  HKEY made = nullptr;
  // ASSERT_EQ returns from this helper alone: the test is marked failed, but the caller goes on.
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr), ERROR_SUCCESS);
  RegSetValueExW(made, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(made);
}

inline void WriteText(HKEY root, const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr), ERROR_SUCCESS);
  // The size is in bytes and counts the terminator: an empty text is (0 + 1) * 2 = 2 bytes.
  RegSetValueExW(made, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(made);
}

// The load key of the add-in in the host's own style.
inline void WriteLoadKey(winsim::office::HostKind kind, HKEY root = HKEY_CURRENT_USER, DWORD loadBehavior = 3,
                         const std::u16string& progId = kOfficeTestAddinProgId) {
  using winsim::office::HostKind;
  // Word and Excel have one key per add-in, holding LoadBehavior. WpsWriter and Et each have a
  // single list key, where the value's name is the add-in's and its text is empty, so loadBehavior
  // is not used for them.
  switch (kind) {
    case HostKind::Word:
      WriteDword(root, u"Software\\Microsoft\\Office\\Word\\Addins\\" + progId, u"LoadBehavior", loadBehavior);
      break;
    case HostKind::Excel:
      WriteDword(root, u"Software\\Microsoft\\Office\\Excel\\Addins\\" + progId, u"LoadBehavior", loadBehavior);
      break;
    case HostKind::WpsWriter:
      WriteText(root, u"Software\\Kingsoft\\Office\\WPS\\AddinsWL", progId.c_str(), u"");
      break;
    case HostKind::Et:
      WriteText(root, u"Software\\Kingsoft\\Office\\ET\\AddinsWL", progId.c_str(), u"");
      break;
  }
}

inline void SetAddinSettings(const std::string& lines) {
  std::filesystem::create_directories(winsim::MachineRoot() / "testaddin");
  // The stream truncates the file, so a second call replaces all earlier settings. It is closed at
  // the end of the statement, before the add-in can read it.
  std::ofstream(winsim::MachineRoot() / "testaddin" / "config.txt") << lines;
}

inline std::vector<std::string> AddinLog() {
  std::vector<std::string> lines;
  // Without a log file the stream fails and the list is empty, which tests read as no call made.
  std::ifstream in(winsim::MachineRoot() / "testaddin" / "log.txt");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log lines that start with one of the prefixes, in order.
inline std::vector<std::string> AddinLog(const std::vector<std::string>& prefixes) {
  std::vector<std::string> picked;
  // rfind from position 0 matches at the start of the line alone, and the break keeps a line that
  // fits two prefixes from being picked twice.
  for (const std::string& line : AddinLog())
    for (const std::string& prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) {
        picked.push_back(line);
        break;
      }
  return picked;
}

inline bool AddinLoaded() { return winsim::com::testing::IsServerLoaded(OFFICE_TEST_ADDIN_MODULE); }

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsim::office::testing::ClearHostQuestions();
    ASSERT_HRESULT(RegisterTestAddin(), S_OK);
  }
  void TearDown() override { host_.reset(); }

  winsim::office::Host& MakeHost(winsim::office::HostKind kind, std::u16string version = u"16.0") {
    // The factory lambda holds its own share of the new state, so the state stays alive for the
    // model and, through state_, for the test after the host is gone. A second call builds the new
    // host before the old one is destroyed.
    state_ = std::make_shared<FakeModelState>();
    auto state = state_;
    host_ = std::make_unique<winsim::office::Host>(
        kind, std::move(version), [state](winsim::office::ShellServices& shell) { return MakeFakeModel(shell, state); });
    return *host_;
  }

  std::shared_ptr<FakeModelState> state_;
  std::unique_ptr<winsim::office::Host> host_;
};

}  // namespace hosttest

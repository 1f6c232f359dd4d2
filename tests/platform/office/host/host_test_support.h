// What the shell's tests share: the test add-in registered as a real one is
// (its class by its own registration entry, its load key in the host's
// style), its settings and log, and a host over the fake model.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestAddinControl.h"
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

inline HRESULT RegisterTestAddin() { return testaddin::Register(OFFICE_TEST_ADDIN_MODULE); }

// The load key of the add-in in the host's own style.
inline void WriteLoadKey(winsim::office::HostKind kind, HKEY root = HKEY_CURRENT_USER, DWORD loadBehavior = 3,
                         const std::u16string& progId = kOfficeTestAddinProgId) {
  using winsim::office::HostKind;
  const char16_t* host = kind == HostKind::Word ? u"Word" : kind == HostKind::Excel ? u"Excel" : kind == HostKind::WpsWriter ? u"WPS" : u"ET";
  ASSERT_TRUE(testaddin::WriteLoadKey(host, root, loadBehavior, progId));
}

inline void SetAddinSettings(const std::string& lines) { testaddin::SetSettings(lines); }
inline std::vector<std::string> AddinLog() { return testaddin::Log(); }
inline std::vector<std::string> AddinLog(const std::vector<std::string>& prefixes) { return testaddin::Log(prefixes); }

inline bool AddinLoaded() { return winsim::com::testing::IsServerLoaded(OFFICE_TEST_ADDIN_MODULE); }

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsim::office::testing::ClearHostQuestions();
    ASSERT_HRESULT(RegisterTestAddin(), S_OK);
  }
  void TearDown() override { host_.reset(); }

  winsim::office::Host& MakeHost(winsim::office::HostKind kind, std::u16string version = u"16.0") {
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

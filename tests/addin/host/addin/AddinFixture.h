// The add-in object in a simulated host of this process: the process passes
// for the host's executable, the dialog library and the button pictures are
// installed where the add-in's registered folder says, the host starts
// without add-ins and the test connects the object itself, as the host
// would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <winsim/module_testing.h>

#include "AdapterHostFixture.h"
#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "host/addin/SealAddin.h"
#include "office/testing/host_testing.h"
#include "seal/peripheral/PeripheralManager.h"

namespace addin_testing {

using winsim::office::HostKind;
template <class T>
using Ptr = winsim::com::Ptr<T>;

class AddinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path folder = dialoglib::testing::InstallDialogLibrary();
    std::filesystem::copy(PAVO18_RESOURCES_DIR, folder / "Resources",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    dialoglib::testing::WriteAnswersText("{}");
    // The prompts go through the add-in's bridge, which start-up loads; the
    // tests that do not start up load it here.
    ASSERT_EQ(0, GetUILayer().InitUILayer());
    dialoglib::testing::ClearCalls();
  }
  void TearDown() override {
    addin_.Reset();
    host_.reset();
    CPeripheralManager::StopDeviceThreads();
    winsim::testing::SetMainModulePath(std::nullopt);
    winsim::office::testing::ClearFaults();
  }

  // The host, and a new add-in object not yet connected.
  void StartHost(HostKind kind, std::u16string version = u"16.0") {
    winsim::testing::SetMainModulePath(adapter_testing::ExecutableOf(kind));
    host_ = winsim::office::testing::CreateHost(kind, std::move(version), false);
    addin_ = Ptr<CSealAddin>::Adopt(new CSealAddin(nullptr));
  }
  HRESULT Connect(ext_ConnectMode mode = ext_cm_Startup) {
    return addin_->OnConnection(host_->Model().Application(), mode, nullptr, nullptr);
  }
  // The host's start-up connection, as the host runs it.
  void ConnectAndStart(HostKind kind, std::u16string version = u"16.0") {
    StartHost(kind, std::move(version));
    ASSERT_EQ(S_OK, Connect());
    startupResult_ = addin_->OnStartupComplete(nullptr);
  }
  void NewDocument() { ASSERT_EQ(S_OK, host_->Model().New()); }

  // The texts of the message dialogs shown, in UTF-8.
  static std::vector<std::string> ShownPrompts() {
    std::vector<std::string> texts;
    for (const auto& call : dialoglib::testing::CallsOf("ShowMessageDlg")) texts.push_back(call["args"]["text"].asString());
    return texts;
  }
  static std::size_t CallCount(std::string_view entry) { return dialoglib::testing::CallsOf(entry).size(); }

  CSealAddin& Addin() { return *addin_.Get(); }
  winsim::office::Host& Host() { return *host_; }

  std::unique_ptr<winsim::office::Host> host_;
  Ptr<CSealAddin> addin_;
  HRESULT startupResult_ = E_UNEXPECTED;
};

}  // namespace addin_testing

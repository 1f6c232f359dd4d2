// Watches the prompts the adapter shows: they reach the dialog library's
// message dialog, which the test library records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"

namespace adapter_testing {

class PromptWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialoglib::testing::InstallDialogLibrary();
    dialoglib::testing::WriteAnswersText("{}");
    ASSERT_EQ(0, bridge_.InitUILayer());
    dialoglib::testing::ClearCalls();
  }

  // The texts shown, in UTF-8.
  std::vector<std::string> ShownPrompts() const {
    std::vector<std::string> texts;
    for (const auto& call : dialoglib::testing::CallsOf("ShowMessageDlg")) texts.push_back(call["args"]["text"].asString());
    return texts;
  }
  void ClearPrompts() { dialoglib::testing::ClearCalls(); }

 private:
  MVUILayer bridge_;
};

}  // namespace adapter_testing

// An adapter attached to a simulated host in this process: the process
// passes for the host's executable, the host starts without add-ins, and
// the adapter attaches to its application object as the add-in does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <winsim/module_testing.h>

#include "PromptWatch.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "office/testing/host_testing.h"

namespace adapter_testing {

using winsim::office::HostKind;

inline std::u16string ExecutableOf(HostKind kind) {
  switch (kind) {
    case HostKind::Word:
      return u"C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE";
    case HostKind::WpsWriter:
      return u"C:\\Kingsoft\\WPS Office\\office6\\wps.exe";
    case HostKind::Excel:
      return u"C:\\Program Files\\Microsoft Office\\Office16\\EXCEL.EXE";
    case HostKind::Et:
      return u"C:\\Kingsoft\\WPS Office\\office6\\et.exe";
  }
  return {};
}

class AdapterHostTest : public PromptWatchTest {
 protected:
  void StartHost(HostKind kind, std::u16string version = u"16.0") {
    winsim::testing::SetMainModulePath(ExecutableOf(kind));
    host_ = winsim::office::testing::CreateHost(kind, std::move(version), false);
    adapter_ = std::make_unique<COfficeDocAdapter>();
    ASSERT_TRUE(adapter_->AttachHost(host_->Model().Application()));
  }
  void TearDown() override {
    adapter_.reset();
    host_.reset();
    winsim::testing::SetMainModulePath(std::nullopt);
    winsim::office::testing::ClearFaults();
  }

  COfficeDocAdapter& Adapter() { return *adapter_; }
  winsim::office::ObjectModel& Model() { return host_->Model(); }

  std::unique_ptr<winsim::office::Host> host_;
  std::unique_ptr<COfficeDocAdapter> adapter_;
};

}  // namespace adapter_testing

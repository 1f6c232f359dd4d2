// The thread's document adapter (GetThreadDocContext, the one the seal
// operations reach) attached to a simulated host in this process, for the
// seal floor's tests; and a thread of its own whose adapter no host is
// attached to, where the seal operations answer as if no document were open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <winsim/module_testing.h>

#include "AdapterHostFixture.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "office/testing/host_testing.h"
#include "office_test_support.h"

namespace seal_testing {

using winsim::office::HostKind;

class ThreadAdapterTest : public ::testing::Test {
 protected:
  void TearDown() override { host_.reset(); }

  // The host of that kind, its application attached to the thread's adapter.
  // The host's executable is the main module only while the adapter learns
  // the host kind: the test program's own folder holds the add-in's
  // "Resources".
  void StartHost(HostKind kind) {
    host_.reset();
    winsim::testing::SetMainModulePath(adapter_testing::ExecutableOf(kind));
    host_ = winsim::office::testing::CreateHost(kind, u"16.0", false);
    const bool attached = Adapter().AttachHost(host_->Model().Application());
    winsim::testing::SetMainModulePath(std::nullopt);
    ASSERT_TRUE(attached);
  }
  // A one-paragraph document of that name, opened and active.
  void OpenDocument(const std::string& name) {
    ASSERT_EQ(S_OK, Model().Open(winsim::office::test::WriteDocx(name, "<w:p><w:r><w:t>text</w:t></w:r></w:p>")));
  }
  // The workbook of worksheets Sheet1, Row and Data (and the chart sheet
  // Chart1), opened and active.
  void OpenWorkbook() { ASSERT_EQ(S_OK, Model().Open(adapter_testing::AdapterWorkbook())); }

  COfficeDocAdapter& Adapter() { return GetThreadDocContext(); }
  winsim::office::ObjectModel& Model() { return host_->Model(); }

  std::unique_ptr<winsim::office::Host> host_;
};

// Runs the body on a new thread: its adapter is attached to no host.
inline void OnThreadWithoutHost(const std::function<void()>& body) { std::thread(body).join(); }

}  // namespace seal_testing

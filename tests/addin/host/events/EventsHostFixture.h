// A simulated host in this process with the add-in's side wired as the add-in
// object wires it: the thread's adapter attached to the host's application
// and bound for the seal floor, the host event sinks advised with slots
// that forward to the add-in's handlers. Seals are placed the way stamping
// leaves them: a picture named WLSI&<code>_<order> and a data shape named
// WLSD&<code>_<order> carrying the stored record.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <winsim/module_testing.h>
#include <winsim/testing.h>

#include "AdapterHostFixture.h"
#include "PromptWatch.h"
#include "common/records/SealDialogInfo.h"
#include "foundation/timing/TimingProcessManager.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/events/HostEventHandlers.h"
#include "host/events/HostEventSinks.h"
#include "host/events/MouseHook.h"
#include "office/testing/host_testing.h"
#include "office_test_support.h"
#include "seal/controller/SealOperationController.h"
#include "seal/names/SealObjectName.h"
#include "seal/record/SealInfo.h"
#include "seal/store/SealInfoStore.h"
#include "seal/store/WriteSealInfo.h"

namespace events_testing {

using winsim::office::HostKind;
template <class T>
using Ptr = winsim::com::Ptr<T>;
namespace office_test = winsim::office::test;

// The stored text of a new record for the seal code and order, as stamping
// writes it into the data shape.
inline std::u16string StoredRecordText(const std::string& code, std::int32_t order, const std::string& name = "") {
  SealDialogInfo chosen;
  chosen.SealCode = code;
  chosen.SealName = name.empty() ? "Seal " + code : name;
  chosen.SealPicFormat = "png";
  SES_ESealInfo2 record;
  WriteSealInfo(chosen, record);
  record.SealOrder = order;
  record.DataId = FormatDataShapeName(code, order);
  return record.Save();
}

class HostEventsTest : public adapter_testing::PromptWatchTest {
 protected:
  void StartHost(HostKind kind) {
    // The clock stands still from now on; the tests move it.
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    winsim::testing::SetPerformanceCounter(now.QuadPart);
    winsim::testing::ClearMessageBoxCalls();
    winsim::testing::SetMainModulePath(adapter_testing::ExecutableOf(kind));
    host_ = winsim::office::testing::CreateHost(kind, u"16.0", false);
    COfficeDocAdapter& adapter = GetThreadDocContext();
    ASSERT_TRUE(adapter.AttachHost(host_->Model().Application()));
    ASSERT_EQ(S_OK, sinks_.Advise(host_->Model().Application(), adapter.GetHostKind(), &slots_));
  }
  void TearDown() override {
    sinks_.Unadvise();
    RemoveMouseHook();
    host_.reset();
    winsim::testing::SetMainModulePath(std::nullopt);
    winsim::office::testing::ClearFaults();
    winsim::office::testing::ClearHostQuestions();
  }

  COfficeDocAdapter& Adapter() { return GetThreadDocContext(); }
  winsim::office::ObjectModel& Model() { return host_->Model(); }
  Ptr<Word::_Application> WordApp() { return Adapter().GetWordApplication(); }
  Ptr<Excel::_Application> ExcelApp() { return Adapter().GetExcelApplication(); }

  // The open tasks and other timing events that are due after `seconds`.
  void RunTimingEventsAfter(double seconds) {
    winsim::testing::AdvancePerformanceCounter(
        static_cast<std::int64_t>(seconds * static_cast<double>(winsim::testing::kPerformanceFrequency)));
    GetThreadTimingManager().TickTimingEvents(1.0f / 60.0f);
  }

  // A .docx with one paragraph, opened (the open event included).
  std::filesystem::path OpenWordDocument(const std::string& name) {
    const auto path = office_test::WriteDocx(name, "<w:p><w:r><w:t>Contract</w:t></w:r></w:p>");
    EXPECT_EQ(S_OK, Model().Open(path));
    return path;
  }

  // Places a seal in the active Word document: its picture at (left, top)
  // and the data shape with the record's stored text.
  Ptr<Word::Shape> PlaceWordSeal(const std::string& code, std::int32_t order, float left = 100, float top = 100,
                                 const std::string& sealName = "") {
    const auto document = WordApp()->GetActiveDocument();
    const auto png = office_test::TempPath("seal-" + code + ".png");
    office_test::WriteBytes(png, office_test::SolidPng(60, 60, 0xFF0000));
    VARIANT x = Word::LongArg(static_cast<long>(left));
    VARIANT y = Word::LongArg(static_cast<long>(top));
    auto picture = document->GetShapes()->AddPictureFrom(png.u16string(), x, y);
    picture->PutName(FormatSealObjectNameWide(kSealPictureTag, code, order, -1));
    auto data = document->GetShapes()->AddTextboxAt(1, left, top, 1, 1);
    data->PutName(FormatSealObjectNameWide(kSealDataTag, code, order, -1));
    data->GetTextFrame()->GetTextRange()->PutText(StoredRecordText(code, order, sealName));
    return picture;
  }

  std::unique_ptr<winsim::office::Host> host_;
  CAddinEventHandlerSlots slots_;
  CHostEventSinks sinks_;
};

}  // namespace events_testing

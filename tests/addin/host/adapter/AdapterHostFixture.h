// An adapter attached to a simulated host in this process: the process
// passes for the host's executable, the host starts without add-ins, and
// the adapter attaches to its application object as the add-in does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <winsim/module_testing.h>

#include "PromptWatch.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "office/testing/host_testing.h"
#include "office_test_support.h"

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

// The eight Word-like digest parts as verification reads them for a record
// stamped with these shape records (no current record, as in verification).
inline std::vector<std::u16string> WordDigestParts(COfficeDocAdapter& a, const std::string& shapesInfo,
                                                   const std::string& inlineShapesInfo, const std::string& dataId,
                                                   const SES_ESealInfo* currentRecord = nullptr) {
  return {a.BuildDocumentFingerprint(), a.DigestShapes(shapesInfo),   a.DigestInlineShapes(inlineShapesInfo),
          a.DigestSealShapes(dataId, 0, 0, 0, 0), a.GetContentText(), a.DigestFrameTexts(),
          a.GetDocumentVariable(currentRecord), a.DigestShapeTexts()};
}

// The five spreadsheet digest parts of one sheet, the seal picture compared
// with the rectangle it was stamped at.
inline std::vector<std::u16string> SheetDigestParts(COfficeDocAdapter& a, const std::string& sheet,
                                                    const std::string& shapesInfo, const std::string& dataId,
                                                    std::int32_t left, std::int32_t top, std::int32_t width,
                                                    std::int32_t height) {
  return {a.DigestSheetProperties(sheet), a.DigestSheetShapes(sheet, shapesInfo),
          a.DigestSheetSealShapes(sheet, dataId, left, top, width, height), a.DigestSheetCells(sheet),
          a.DigestSheetShapeTexts(sheet)};
}

// cells.xlsx: Sheet1 (2.5, 3), the chart sheet Chart1, Row ("ab", TRUE, 7),
// Data (2.5), written by fixtures/make_workbooks.py into a fresh folder.
inline std::filesystem::path AdapterWorkbook() {
  const auto folder = winsim::office::test::TempPath("workbooks");
  std::filesystem::create_directories(folder);
  const std::string command = std::string(WINSIM_PYTHON) + " '" + WINSIM_ADAPTER_FIXTURES + "/make_workbooks.py' '" +
                              folder.string() + "'";
  EXPECT_EQ(0, std::system(command.c_str()));
  return folder / "cells.xlsx";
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

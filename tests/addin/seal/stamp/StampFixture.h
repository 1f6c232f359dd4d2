// A Word-like host in this process with the add-in's pieces a stamp needs:
// the document adapter bound for the seal operations, the dialog library
// answering from its answers file and signing through Tellwire against a
// local seal server, and a three-page document with text, a text box and an
// inline picture.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AdapterHostFixture.h"
#include "SealServer.h"
#include "StampedRecordChecks.h"

namespace stamp_testing {

using stamp_checks::kSealCode;

class StampTest : public adapter_testing::AdapterHostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The add-in's adapter is the thread's (GetThreadDocContext): stamping and
  // verification reach the same one, as they do in the product.
  COfficeDocAdapter& Adapter();
  void StartHost(winsim::office::HostKind kind);
  // Word with the three-page document open, the stamping bound to it.
  void OpenThreePageDocument(winsim::office::HostKind kind = winsim::office::HostKind::Word);
  // A workbook of Sheet1, the chart sheet Chart1, Sheet2 and Sheet3 with
  // `sheet` active and protected by its owner, the stamping bound to it.
  void OpenWorkbook(winsim::office::HostKind kind, const std::u16string& sheet);
  // The answers of the dialog library: the server, the account, a 40 mm seal.
  Json::Value Answers() const;
  // The document window once the placement has it.
  HWND DocumentWindow() const;
  // A left click at a point of the document window's client area.
  void ClickAt(int x, int y);
  // A client point on page 1 below its first lines.
  POINT PointOnFirstPage() const;

  std::unique_ptr<sealserver::SealServer> server_;
  ULONG_PTR gdiplusToken_ = 0;
};

}  // namespace stamp_testing

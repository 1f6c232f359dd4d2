// Documents with seals in a simulated host, for the verification, undo and
// redraw flows: the thread's document adapter attached to the host, the
// dialog library stand-in answering, and seals placed as a stamp places
// them (the picture, the record built through the seal data core with the
// adapter's digest, the hidden data shape written last, the protection).
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/adapter/OfficeDocAdapter.h"
#include "SealPlacement.h"
#include "office/testing/host_testing.h"
#include "seal/record/SealInfo.h"

namespace verifyflow_testing {

using winsim::office::HostKind;
template <class T>
using Ptr = winsim::com::Ptr<T>;

class SealedDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A three-page document in Word or WPS Writer.
  void OpenDocument(HostKind kind = HostKind::Word);
  // sealed.xlsx (fixtures/make_workbook.py) in Excel or ET.
  void OpenWorkbook(HostKind kind = HostKind::Excel);
  // A document or workbook of the test's own.
  void OpenFile(const std::filesystem::path& file, HostKind kind);

  // Places a seal and returns its record (kept by the record store).
  SES_ESealInfo2* Stamp(const SealRequest& request = SealRequest());

  // The dialog library's answers (answers.json), e.g. {"passwordCheck": 0}.
  void Answer(const std::string& json);
  std::vector<Json::Value> CallsOf(const std::string& entry) const;
  std::vector<std::string> ShownMessages() const;
  void ClearCalls();
  // Host member calls since the last ClearHostCalls whose member is `member`.
  std::size_t HostCallCount(const std::string& member) const;
  void ClearHostCalls();

  // Word-like: the active document and its shape names in order.
  Ptr<Word::_Document> Document();
  std::vector<std::u16string> WordShapeNames();
  Ptr<Word::Shape> WordShape(const std::u16string& name);
  bool DocumentProtected();
  // Types text at the start of the document's body (unprotecting it first,
  // as someone who changes a sealed document must).
  void TamperWithBody(const std::u16string& text);

  // Spreadsheets.
  Ptr<Excel::_Worksheet> Sheet(const std::u16string& name);
  std::vector<std::u16string> SheetShapeNames(const std::u16string& sheet);
  bool SheetProtected(const std::u16string& name);
  // Types into A2 of the sheet (unprotecting it first when asked).
  void TypeIntoSheet(const std::u16string& sheet, const std::u16string& text);

  // The SHA-256 of a shape's picture as the host holds it ("" when none).
  std::string PictureSha(const std::u16string& shapeName);
  // The SHA-256 of the PNG the add-in inserts for the record's picture.
  std::string RenderedSha(const SES_ESealInfo& record);

  COfficeDocAdapter& Adapter();
  winsim::office::ObjectModel& Model() { return host_->Model(); }

 private:
  void StartHost(HostKind kind);

  std::unique_ptr<winsim::office::Host> host_;
};

}  // namespace verifyflow_testing

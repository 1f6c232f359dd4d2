// Reading the seals of the active document or workbook back into the record
// store: every data shape's stored text becomes a record, in the form the
// version that wrote it calls for. Shapes and their texts come from the
// document: a shape that cannot be read is skipped, a text that does not
// load still gives a (damaged) record that verification will refuse.
#include <memory>
#include <string>

#include "foundation/logging/Log.h"
#include "foundation/text/StringUtility.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "seal/controller/SealOperationController.h"
#include "seal/names/SealObjectName.h"
#include "seal/names/SheetSealPieces.h"
#include "seal/record/SealInfo.h"
#include "seal/store/SealInfoStore.h"

namespace {

template <class T>
using Ptr = winsim::com::Ptr<T>;

// Shape types that carry a record's text: an auto shape or a text box.
constexpr long kAutoShape = 1;
constexpr long kTextBox = 17;

bool IsRecordShapeType(long type) { return type == kAutoShape || type == kTextBox; }

// Puts back what the loader unlocked, on every way out of it.
class ReprotectOnExit {
 public:
  ReprotectOnExit(COfficeDocAdapter& adapter, std::int32_t selector, const ProtectionState& state)
      : adapter_(adapter), selector_(selector), state_(state) {}
  ~ReprotectOnExit() {
    try {
      adapter_.ReprotectDocument(selector_, state_);
    } catch (const _com_error& error) {
      WL_LOG(Error, "protecting again after reading the seals failed: host error 0x%08X",
             static_cast<unsigned>(error.Error()));
    }
  }
  ReprotectOnExit(const ReprotectOnExit&) = delete;
  ReprotectOnExit& operator=(const ReprotectOnExit&) = delete;

 private:
  COfficeDocAdapter& adapter_;
  std::int32_t selector_;
  const ProtectionState& state_;
};

void EnterRecord(const std::u16string& text, const std::string& fallbackDataId) {
  GetThreadSealInfoStore().AddSealInfo(MakeSealInfoFromStoredText(text, fallbackDataId));
}

}  // namespace

bool CSealOperationController::LoadSealsFromDocument() {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  const Ptr<Word::_Application> application = adapter.GetWordApplication();
  if (!adapter.IsWordLike() || !application || adapter.GetOpenDocumentCount() < 1) return false;
  const Ptr<Word::_Document> document = application->GetActiveDocument();
  if (!document) return false;

  ProtectionState unlocked;
  adapter.UnprotectDocument(0, unlocked, false);
  ReprotectOnExit reprotect(adapter, 0, unlocked);

  const Ptr<Word::Shapes> shapes = document->GetShapes();
  GetThreadSealInfoStore().RemoveDocumentSeals();
  const long count = shapes->GetCount();
  for (long i = 1; i <= count; ++i) {
    try {
      const Ptr<Word::Shape> shape = shapes->GetItem(i);
      if (!shape) continue;
      const long type = shape->GetType();
      const std::u16string name = shape->GetName();
      if (!IsRecordShapeType(type) || !IsSealObjectName(name, kSealDataName)) continue;
      const std::u16string text = shape->GetTextFrame()->GetTextRange()->GetText();
      EnterRecord(text, DataIdOfShapeName(name));
    } catch (const _com_error& error) {
      WL_LOG(Warning, "shape %ld skipped while reading the seals: host error 0x%08X", i,
             static_cast<unsigned>(error.Error()));
    }
  }
  return true;
}

bool CSealOperationController::LoadSealsFromWorkbook() {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  const Ptr<Excel::_Application> application = adapter.GetExcelApplication();
  if (!adapter.IsSpreadsheetHost() || !application || adapter.GetOpenDocumentCount() < 1) return true;
  const Ptr<Excel::_Workbook> workbook = application->GetActiveWorkbook();
  if (!workbook) return true;
  const Ptr<Excel::Sheets> worksheets = workbook->GetWorksheets();
  GetThreadSealInfoStore().RemoveDocumentSeals();

  // Version 12 hides a protected sheet's shapes from these reads.
  ProtectionState unlocked;
  if (adapter.IsVersion12()) adapter.UnprotectDocument(-1, unlocked, false);
  ReprotectOnExit reprotect(adapter, -1, unlocked);

  const long sheetCount = worksheets->GetCount();
  for (long s = 1; s <= sheetCount; ++s) {
    Ptr<Excel::_Worksheet> worksheet;
    const Ptr<IDispatch> sheet = worksheets->GetItem(Excel::detail::Long(s));
    if (!sheet || sheet->QueryInterface(Excel::IID__Worksheet, worksheet.OutVoid()) < 0) continue;
    const Ptr<Excel::Shapes> shapes = worksheet->GetShapes();
    CSheetSealPieces pieces;
    const long count = shapes->GetCount();
    for (long j = 1; j <= count; ++j) {
      try {
        const Ptr<Excel::Shape> shape = shapes->GetItem(Excel::detail::Long(j));
        if (!shape) continue;
        const long type = shape->GetType();
        const std::u16string name = shape->GetName();
        if (!IsRecordShapeType(type) || !IsSealObjectName(name, kSealDataName)) continue;
        pieces.AddShape(name, shape->GetAlternativeText());
      } catch (const _com_error& error) {
        WL_LOG(Warning, "sheet %ld shape %ld skipped while reading the seals: host error 0x%08X", s, j,
               static_cast<unsigned>(error.Error()));
      }
    }
    for (const JoinedSealText& joined : pieces.JoinTexts()) EnterRecord(joined.text, joined.dataShapeName);
  }
  return true;
}

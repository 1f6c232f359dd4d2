// Verifying every seal of the document (the batch command) and one seal
// (the context menu's verify command).
//
// The batch dispatches a queued message per seal so that the progress window
// repaints; such a message may reload the document's seals and free the
// records. So each seal is looked up again by its key before it is verified,
// its dialog entry is copied right after, and no record is touched once the
// message has run.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <foundation/MessagePump.h>
#include <foundation/bridge/MVUILayer.h>
#include <foundation/logging/Log.h>
#include <foundation/prompts/PromptMessenger.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/controller/SealOperationController.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>
#include <ui/progress/ProgressWindow.h>

#include "RecordVerification.h"
#include "seal/verifyflow/SealDocumentDigest.h"
#include "seal/verifyflow/VerificationEntry.h"

WL_LOG_SOURCE("CSealOperationController")

namespace {

constexpr std::uint32_t kPromptNoSeal = 9;
constexpr char kTokenSealType[] = "mtoken";

template <class T>
using Ptr = winsim::com::Ptr<T>;

// The record key a seal picture's name points to; empty for a name that
// does not parse.
std::string RecordKeyOfPicture(const std::u16string& name) {
  std::string code;
  std::int32_t order = 0;
  if (!IsSealObjectName(name, kSealPictureName) || !ParseSealObjectName(name, nullptr, &code, &order, nullptr))
    return {};
  return FormatDataShapeName(code, order);
}

// Seals whose pictures are on the document while their record is not (its
// shape deleted or emptied by another program): nobody could verify them,
// so each counts as an invalid seal. One entry per seal, its pieces
// together; a shape the host cannot read is passed over.
std::vector<SealDialogInfo> PicturesWithoutRecord(COfficeDocAdapter& adapter, const std::vector<std::string>& keys) {
  std::set<std::string> missing;
  const auto note = [&](const std::u16string& name) {
    const std::string key = RecordKeyOfPicture(name);
    if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) missing.insert(key);
  };
  try {
    if (adapter.IsWordLike()) {
      const Ptr<Word::_Application> application = adapter.GetWordApplication();
      const Ptr<Word::_Document> document = application ? application->GetActiveDocument() : nullptr;
      const Ptr<Word::Shapes> shapes = document ? document->GetShapes() : nullptr;
      const long count = shapes ? shapes->GetCount() : 0;
      for (long i = 1; i <= count; ++i) note(shapes->GetItem(i)->GetName());
    } else if (adapter.IsSpreadsheetHost()) {
      const Ptr<Excel::_Application> application = adapter.GetExcelApplication();
      const Ptr<Excel::_Workbook> workbook = application ? application->GetActiveWorkbook() : nullptr;
      const Ptr<Excel::Sheets> sheets = workbook ? workbook->GetWorksheets() : nullptr;
      const long sheetCount = sheets ? sheets->GetCount() : 0;
      for (long s = 1; s <= sheetCount; ++s) {
        Ptr<Excel::_Worksheet> worksheet;
        const Ptr<IDispatch> sheet = sheets->GetItem(Excel::detail::Long(s));
        if (!sheet || sheet->QueryInterface(Excel::IID__Worksheet, worksheet.OutVoid()) < 0) continue;
        const Ptr<Excel::Shapes> shapes = worksheet->GetShapes();
        const long count = shapes->GetCount();
        for (long i = 1; i <= count; ++i) note(shapes->GetItem(Excel::detail::Long(i))->GetName());
      }
    }
  } catch (const _com_error& error) {
    WL_LOG(Warning, "looking for seal pictures without a record stopped: host error 0x%08X",
           static_cast<unsigned>(error.Error()));
  }
  std::vector<SealDialogInfo> entries;
  for (const std::string& key : missing) {
    WL_LOG(Warning, "VerifyAllSeals - the seal picture of %s has no record", key.c_str());
    entries.push_back(MakeMissingRecordEntry(key));
  }
  return entries;
}

std::u16string ProgressLine(std::size_t number) {
  const std::string digits = std::to_string(number);
  return u"正在验证第 " + std::u16string(digits.begin(), digits.end()) + u" 章，请勿操作文档！";
}

}  // namespace

bool CSealOperationController::VerifyAllSeals(HWND parent) {
  WL_LOG(Info, "VerifyAllSeals begin");
  COfficeDocAdapter& adapter = GetThreadDocContext();
  adapter.RefreshPageMetrics();
  CSealInfoStore& store = GetThreadSealInfoStore();
  std::vector<SES_ESealInfo*> found;
  if (store.CountSeals("") > 0) store.CollectSheetSeals(found);
  std::vector<std::string> keys;
  keys.reserve(found.size());
  for (const SES_ESealInfo* record : found) keys.push_back(record->DataId);
  const std::vector<SealDialogInfo> withoutRecord = PicturesWithoutRecord(adapter, keys);
  if (found.empty() && withoutRecord.empty()) {
    // Also a workbook whose records list nothing: no empty dialog, no
    // division by a count of 0.
    ShowErrorPrompt(kPromptNoSeal);
    WL_LOG(Info, "VerifyAllSeals end: no seal");
    return false;
  }
  void* const document = adapter.GetActiveDocumentPtr();

  ShowProgressWindow(parent, "");
  SetProgressWindowText(u"正在验章，请勿操作文档！");
  const float step = 1.0f / static_cast<float>(std::max<std::size_t>(keys.size(), 1));
  std::vector<SealDialogInfo> results;
  CDocumentDigestSession digests;
  verifyList.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // A message may have switched documents: their seals are not this list's.
    if (adapter.GetActiveDocumentPtr() != document) {
      WL_LOG(Warning, "VerifyAllSeals - the document changed after %zu of %zu seals", i, keys.size());
      break;
    }
    SES_ESealInfo* record = store.FindSealInfo(keys[i]);
    if (record == nullptr) continue;  // removed meanwhile
    SetProgressWindowText(ProgressLine(i + 1));
    std::int32_t changed = 0;
    const bool valid = verifyflow::VerifyRecord(*this, digests, *record, changed);
    results.push_back(MakeVerificationEntry(*record, VerificationDialog::kBatch, valid));
    verifyList.push_back(record);
    // The progress window repaints between seals.
    PumpOneMessage();
    verifyList.clear();  // the message may have freed the records
    AddProgressWindowPercent(step);
  }
  CloseProgressWindow();
  results.insert(results.end(), withoutRecord.begin(), withoutRecord.end());
  if (results.empty()) {
    ShowErrorPrompt(kPromptNoSeal);
    WL_LOG(Info, "VerifyAllSeals end: every seal went away");
    return false;
  }
  GetUILayer().BatchVerificationUILayer(parent, results);
  WL_LOG(Info, "VerifyAllSeals end");
  return true;
}

bool CSealOperationController::VerifySealAtCursor(SES_ESealInfo* record) {
  if (record == nullptr) {
    WL_LOG(Warning, "VerifySealAtCursor - the seal is no longer known");
    return false;
  }
  WL_LOG(Info, "VerifySealAtCursor begin");
  HWND parent = GetForegroundWindow();
  std::int32_t changed = 0;
  CDocumentDigestSession digests;
  verifyflow::VerifyRecord(*this, digests, *record, changed);
  const auto* current = dynamic_cast<const SES_ESealInfo2*>(record);
  if (current != nullptr && current->SealESTypeVal == kTokenSealType) {
    // A copy: the dialog's message loop may reload the records.
    SealDialogInfo entry = MakeVerificationEntry(*record, VerificationDialog::kSingle, changed == 0);
    GetUILayer().SingleVerificationUILayer(parent, entry);
  }
  WL_LOG(Info, "VerifySealAtCursor end");
  return true;
}

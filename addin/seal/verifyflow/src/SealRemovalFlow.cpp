// Removing a seal: the context menu's undo command (after the key's password
// check) and the removal of a seal's shapes and record.
//
// Shapes are matched by the parsed code and order of their names, never by
// a text search: the key of order 100 is contained in the names of orders
// 1000 to 1009. The picture, every piece and the data shape (also "_000")
// go together, so no data shape is left to bring the seal back at the next
// open.
#include <comdef.h>

#include <string>
#include <vector>

#include <foundation/bridge/MVUILayer.h>
#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/controller/SealOperationController.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>

#include "RecordVerification.h"
#include "WorksheetPosition.h"

WL_LOG_SOURCE("CSealOperationController")

namespace {

// The shape-name key of every shape of a seal: its DataId without the tag.
std::string SealShapeKey(const std::string& dataId) {
  constexpr std::size_t kTagLength = sizeof kSealDataTag - 1;
  return dataId.size() > kTagLength ? dataId.substr(kTagLength) : dataId;
}

struct UndoFacts {
  std::int32_t onlineMode = 0;
  std::string keySerialNumber;
  std::string sealName;
};

UndoFacts FactsOf(const SES_ESealInfo& record) {
  UndoFacts facts;
  facts.keySerialNumber = record.KeySerialNumber;
  if (const auto* current = dynamic_cast<const SES_ESealInfo2*>(&record)) {
    facts.onlineMode = current->OnlineMode;
    facts.sealName = current->SealName;
  } else if (const auto* legacy = dynamic_cast<const SES_ESealInfo1*>(&record)) {
    facts.onlineMode = legacy->onlineMode;
    facts.sealName = legacy->SealName;
  }
  return facts;
}

}  // namespace

bool CSealOperationController::UndoSeal(SES_ESealInfo* record) {
  if (record == nullptr) {
    WL_LOG(Warning, "UndoSeal - the seal is no longer known");
    return false;
  }
  WL_LOG(Info, "UndoSeal begin");
  HWND parent = GetForegroundWindow();
  // Copies: the password dialog's message loop may reload the records.
  const std::string dataId = record->DataId;
  const UndoFacts facts = FactsOf(*record);
  MVUILayer& dialogs = GetUILayer();
  if (facts.onlineMode == 1) {
    dialogs.ShowMessageUILayer(parent, verifyflow::AnsiText(u"云签章不提供撤消功能！"), 0);
    WL_LOG(Info, "UndoSeal end: an online seal");
    return false;
  }
  if (dialogs.VerifyPassWordUILayer(parent, facts.keySerialNumber, facts.sealName) != 0) {
    WL_LOG(Info, "UndoSeal end: the password check was not passed");
    return false;
  }
  SES_ESealInfo* still = GetThreadSealInfoStore().FindSealInfo(dataId);
  if (still == nullptr) {
    WL_LOG(Warning, "UndoSeal end: %s went away during the password check", dataId.c_str());
    return false;
  }
  RemoveSeal(*still);
  WL_LOG(Info, "UndoSeal end");
  return true;
}

void CSealOperationController::RemoveSeal(const SES_ESealInfo& record) {
  // The record is destroyed half-way: keep what the later steps need.
  const std::string dataId = record.DataId;
  const std::string sheetName = record.XlsSheetName;
  COfficeDocAdapter& adapter = GetThreadDocContext();
  CSealInfoStore& store = GetThreadSealInfoStore();
  ProtectionState state;
  try {
    if (!adapter.UnprotectDocument(-1, state, true)) {
      // Prompt 6 is shown. Lock again what this call did unlock, so that a
      // failure leaves the protection as it was.
      adapter.ReprotectDocument(-1, state);
      WL_LOG(Error, "RemoveSeal - the document could not be unlocked; %s stays", dataId.c_str());
      return;
    }
    if (adapter.IsWordLike()) {
      DeleteWordSealObjects(dataId);
    } else if (adapter.IsSpreadsheetHost()) {
      DeleteSheetSealObjects(dataId);
    }
    store.RemoveSealInfo(dataId);
    try {
      adapter.ClearUndo();
    } catch (const _com_error& error) {
      WL_LOG(Warning, "RemoveSeal - the undo list was not cleared: 0x%08X", static_cast<unsigned>(error.Error()));
    }
    if (adapter.IsWordLike()) {
      // A document without seals stays unprotected.
      if (store.CountSeals("") == 0) state.Clear();
    } else if (adapter.IsSpreadsheetHost() && store.CountSeals(sheetName) == 0) {
      // The flags follow Worksheets, where chart sheets do not count.
      const std::int32_t position = verifyflow::WorksheetPosition(adapter, sheetName);
      if (position > 0 && static_cast<std::size_t>(position) <= state.Size())
        state.flags[static_cast<std::size_t>(position) - 1] = false;
    }
    adapter.ReprotectDocument(-1, state);
  } catch (const _com_error& error) {
    WL_LOG(Error, "RemoveSeal - the host failed for %s: 0x%08X", dataId.c_str(), static_cast<unsigned>(error.Error()));
  }
}

void CSealOperationController::DeleteWordSealObjects(const std::string& dataId) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  std::vector<COfficeDocAdapter::Ptr<Word::Shape>> shapes;
  adapter.CollectShapesByName(SealShapeKey(dataId), shapes, true);
  for (const auto& shape : shapes) {
    try {
      adapter.EraseDocStateValue(GetStringUtility().WideToMultiByte(CP_ACP, shape->GetName()));
      shape->DeleteShape();
    } catch (const _com_error& error) {
      WL_LOG(Error, "DeleteWordSealObjects - a shape of %s stays: 0x%08X", dataId.c_str(),
             static_cast<unsigned>(error.Error()));
    }
  }
}

void CSealOperationController::DeleteSheetSealObjects(const std::string& dataId) {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  std::vector<COfficeDocAdapter::Ptr<Excel::Shape>> shapes;
  std::vector<COfficeDocAdapter::Ptr<Excel::_Worksheet>> sheets;
  adapter.CollectSheetShapesByName(SealShapeKey(dataId), shapes, sheets, true);
  for (const auto& shape : shapes) {
    try {
      shape->DoDelete();
    } catch (const _com_error& error) {
      WL_LOG(Error, "DeleteSheetSealObjects - a shape of %s stays: 0x%08X", dataId.c_str(),
             static_cast<unsigned>(error.Error()));
    }
  }
}

#include "seal/store/SealInfoStore.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <foundation/ThreadInstanceRegistry.h>
#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/names/SealObjectName.h>

WL_LOG_SOURCE("CSealInfoStore")

namespace {

void* ActiveDocumentKey() { return GetThreadDocContext().GetActiveDocumentPtr(); }

bool InSpreadsheetHost() { return GetThreadDocContext().IsSpreadsheetHost(); }

}  // namespace

CSealInfoStore::CSealInfoStore() = default;
CSealInfoStore::~CSealInfoStore() = default;

CSealInfoStore::RecordMap* CSealInfoStore::ActiveRecords() {
  return const_cast<RecordMap*>(std::as_const(*this).ActiveRecords());
}

const CSealInfoStore::RecordMap* CSealInfoStore::ActiveRecords() const {
  void* key = ActiveDocumentKey();
  if (key == nullptr) return nullptr;
  const auto found = documents_.find(key);
  return found == documents_.end() ? nullptr : &found->second;
}

void CSealInfoStore::Forget(const SES_ESealInfo* record) {
  // The map is about to destroy the entered current record: the store must
  // not keep pointing at it.
  if (record != nullptr && record == current_ && ownedCurrent_ == nullptr) current_ = nullptr;
}

SES_ESealInfo2* CSealInfoStore::CreateSealInfo() {
  ReleaseCurrentSealInfo();
  auto record = std::make_unique<SES_ESealInfo2>();
  SES_ESealInfo2* made = record.get();
  ownedCurrent_ = std::move(record);
  current_ = made;
  return made;
}

void CSealInfoStore::AddCurrentSealInfo() {
  if (ownedCurrent_ == nullptr) return;
  if (ActiveDocumentKey() == nullptr) {
    WL_LOG(Warning, "AddCurrentSealInfo - no active document; the record stays current only");
    return;
  }
  SES_ESealInfo* record = ownedCurrent_.get();
  AddSealInfo(std::move(ownedCurrent_));
  current_ = record;
}

void CSealInfoStore::ReleaseCurrentSealInfo() {
  ownedCurrent_.reset();
  current_ = nullptr;
}

bool CSealInfoStore::AddSealInfo(std::unique_ptr<SES_ESealInfo> record) {
  if (record == nullptr) return false;
  void* key = ActiveDocumentKey();
  if (key == nullptr) {
    WL_LOG(Warning, "AddSealInfo - no active document; record [%s] dropped", record->DataId.c_str());
    return false;
  }
  RecordMap& records = documents_[key];
  if (const auto found = records.find(record->DataId); found != records.end()) {
    Forget(found->second.get());
    records.erase(found);
  }
  const std::string dataId = record->DataId;
  records.emplace(dataId, std::move(record));
  return true;
}

void CSealInfoStore::RemoveSealInfo(const std::string& dataId) {
  RecordMap* records = ActiveRecords();
  if (records == nullptr) return;
  if (const auto found = records->find(dataId); found != records->end()) {
    Forget(found->second.get());
    records->erase(found);
  }
}

SES_ESealInfo* CSealInfoStore::FindSealInfo(const std::string& dataId) const {
  const RecordMap* records = ActiveRecords();
  if (records == nullptr) return nullptr;
  for (const auto& [key, record] : *records) {
    if (record->DataId == dataId) return record.get();
  }
  return nullptr;
}

bool CSealInfoStore::HasDocumentEntry() const { return ActiveRecords() != nullptr; }

bool CSealInfoStore::HasDocumentEntryOf(void* documentKey) const {
  return documentKey != nullptr && documents_.count(documentKey) != 0;
}

void CSealInfoStore::RemoveDocumentSeals() { RemoveDocumentSealsOf(ActiveDocumentKey()); }

void CSealInfoStore::RemoveDocumentSealsOf(void* documentKey) {
  if (documentKey == nullptr) return;
  const auto found = documents_.find(documentKey);
  if (found == documents_.end()) return;
  for (const auto& [dataId, record] : found->second) Forget(record.get());
  documents_.erase(found);
}

std::int32_t CSealInfoStore::CountSeals(const std::string& sheetName) const {
  const RecordMap* records = ActiveRecords();
  if (records == nullptr) return 0;
  if (!sheetName.empty()) {
    if (GetThreadDocContext().GetWorksheetPtr(sheetName) == nullptr) return 0;
  }
  return static_cast<std::int32_t>(std::min<std::size_t>(records->size(), INT_MAX));
}

void CSealInfoStore::CollectDocumentSeals(std::vector<SES_ESealInfo*>& records) const {
  const RecordMap* active = ActiveRecords();
  if (active == nullptr) return;
  for (const auto& [dataId, record] : *active) records.push_back(record.get());
}

void CSealInfoStore::CollectSheetSeals(std::vector<SES_ESealInfo*>& records) const {
  // Records of deleted sheets stay in the list so that the verification
  // reports them (their digest cannot match) instead of losing them.
  CollectDocumentSeals(records);
}

bool CSealInfoStore::IsSheetGone(const SES_ESealInfo& record) const {
  if (!InSpreadsheetHost()) return false;
  return GetThreadDocContext().GetWorksheetPtr(record.XlsSheetName) == nullptr;
}

std::int32_t CSealInfoStore::NextSealOrder() const {
  const RecordMap* records = ActiveRecords();
  if (records == nullptr) return 1;
  std::int32_t largest = 0;
  for (const auto& [dataId, record] : *records) {
    std::int32_t order = 0;
    if (!ParseSealObjectName(GetStringUtility().StringToWide(record->DataId, CP_ACP), nullptr, nullptr, &order,
                             nullptr))
      order = 0;
    largest = std::max(largest, order);
  }
  // A document may carry any order: the next one saturates instead of
  // overflowing.
  return largest == INT_MAX ? INT_MAX : largest + 1;
}

CSealInfoStore& GetThreadSealInfoStore() { return GetThreadInstanceOf<CSealInfoStore>(); }

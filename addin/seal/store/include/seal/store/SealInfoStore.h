// The seal records of the open documents, kept on the UI thread: the record
// of the seal being made (the current record) and, per document, its
// records by DataId. A document is known by the adapter's key of the active
// document or workbook; the operations work on the active document's
// records and treat them as empty when there is no active document or no
// entry for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "seal/record/SealInfo.h"

class CSealInfoStore {
 public:
  using RecordMap = std::map<std::string, std::unique_ptr<SES_ESealInfo>>;

  CSealInfoStore();
  ~CSealInfoStore();
  CSealInfoStore(const CSealInfoStore&) = delete;
  CSealInfoStore& operator=(const CSealInfoStore&) = delete;

  // Releases the current record (as ReleaseCurrentSealInfo) and makes a new
  // empty form-2 record the current one.
  SES_ESealInfo2* CreateSealInfo();
  SES_ESealInfo* GetCurrentSealInfo() const { return current_; }
  // Enters the current record in the active document's records, where it
  // stays the current record. Nothing when there is no active document or
  // the record is entered already.
  void AddCurrentSealInfo();
  // Destroys the current record unless it has been entered; either way the
  // store has no current record afterwards.
  void ReleaseCurrentSealInfo();

  // Enters a record under its DataId, replacing (and destroying) one of the
  // same DataId. False (the record destroyed) when no document is active.
  bool AddSealInfo(std::unique_ptr<SES_ESealInfo> record);
  void RemoveSealInfo(const std::string& dataId);
  SES_ESealInfo* FindSealInfo(const std::string& dataId) const;
  bool HasSealInfo(const std::string& dataId) const { return FindSealInfo(dataId) != nullptr; }
  bool HasDocumentEntry() const;
  // The document of that key (need not be the active one) has an entry.
  bool HasDocumentEntryOf(void* documentKey) const;
  // Destroys every record of the active document and drops its entry.
  void RemoveDocumentSeals();
  // The same for the document of that key (the adapter's key of a document
  // that need not be the active one, such as one being closed).
  void RemoveDocumentSealsOf(void* documentKey);

  // No entry: 0; an empty sheet name: the number of the active document's
  // records; otherwise 0 when the active workbook has no sheet of that name,
  // else the number of all the document's records.
  std::int32_t CountSeals(const std::string& sheetName) const;
  // Appends the active document's records in key order.
  void CollectDocumentSeals(std::vector<SES_ESealInfo*>& records) const;
  // The records to verify, in key order. In spreadsheet hosts a record whose
  // sheet is gone is kept in the list (IsSheetGone tells it): a seal whose
  // sheet was deleted is reported, not dropped.
  void CollectSheetSeals(std::vector<SES_ESealInfo*>& records) const;
  // Spreadsheet hosts: the record's XlsSheetName names no sheet of the
  // active workbook. False in Word-like hosts.
  bool IsSheetGone(const SES_ESealInfo& record) const;

  // The largest order among the DataIds of the active document's records
  // plus 1 (saturated); 1 without entry.
  std::int32_t NextSealOrder() const;

 private:
  RecordMap* ActiveRecords();
  const RecordMap* ActiveRecords() const;
  // Forgets the current record when it is about to be destroyed by the map.
  void Forget(const SES_ESealInfo* record);

  std::unique_ptr<SES_ESealInfo> ownedCurrent_;  // the current record while it is not entered
  SES_ESealInfo* current_ = nullptr;
  std::map<void*, RecordMap> documents_;
};

// The calling thread's store, made on first use and never destroyed.
CSealInfoStore& GetThreadSealInfoStore();

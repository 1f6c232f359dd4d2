// The record store: one record per DataId and document, the current
// record's ownership, counts and lists per host kind, and the next order.
#include <gtest/gtest.h>

#include <climits>

#include <seal/store/SealInfoStore.h>

#include "ThreadAdapterHost.h"

namespace {

// A record that tells when it is destroyed.
class TracedRecord : public SES_ESealInfo2 {
 public:
  // DataId is set in the body because it belongs to the base class and cannot stand in this
  // initializer list.
  TracedRecord(std::string dataId, bool* destroyed) : destroyed_(destroyed) { DataId = std::move(dataId); }
  // The flag is written through a plain pointer, so the bool must outlive the record unless null
  // was passed.
  ~TracedRecord() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

 private:
  bool* destroyed_;
};

// The default sheet is the four-letter text "NULL", an ordinary string and not a null pointer.
// Tests that need a sheet pass its name.
std::unique_ptr<SES_ESealInfo> Record(const std::string& dataId, const std::string& sheet = "NULL") {
  auto record = std::make_unique<SES_ESealInfo2>();
  record->DataId = dataId;
  record->XlsSheetName = sheet;
  return record;
}

using seal_testing::HostKind;
using seal_testing::OnThreadWithoutHost;

// Word with one document open, contract.docx.
class SealInfoStoreTest : public seal_testing::ThreadAdapterTest {
 protected:
  // Tests that need another host call StartHost again in their body, after this Word setup has
  // run.
  void SetUp() override {
    StartHost(HostKind::Word);
    OpenDocument("contract.docx");
  }

  CSealInfoStore store_;
};

TEST_F(SealInfoStoreTest, NextSealOrderIsTheLargestPlusOne) {
  EXPECT_EQ(store_.NextSealOrder(), 1) << "no entry";
  // The two prefixes share one sequence: the largest number is 5, from WLSD&B_005, so the next is
  // 6, although only three records are present.
  for (const char* id : {"WLSD&A1_001", "WLSD&A1_002", "WLSD&B_005"}) store_.AddSealInfo(Record(id));
  EXPECT_EQ(store_.NextSealOrder(), 6);
  // Key order puts "_1000" before "_999": the largest number decides.
  store_.AddSealInfo(Record("WLSD&A1_100"));
  store_.AddSealInfo(Record("WLSD&A1_999"));
  store_.AddSealInfo(Record("WLSD&A1_1000"));
  EXPECT_EQ(store_.NextSealOrder(), 1001);
  // A DataId that does not have the seal name form must not disturb the sequence, so the result
  // stays 1000 + 1.
  store_.AddSealInfo(Record("not a seal name"));
  EXPECT_EQ(store_.NextSealOrder(), 1001);
  // 2147483647 is INT_MAX for a 32-bit int, and adding one to it would be signed overflow, which
  // C++ leaves undefined.
  store_.AddSealInfo(Record("WLSD&A1_2147483647"));
  EXPECT_EQ(store_.NextSealOrder(), INT_MAX) << "saturates, never overflows";
}

TEST_F(SealInfoStoreTest, OneRecordPerDataId) {
  bool firstDestroyed = false;
  store_.AddSealInfo(std::make_unique<TracedRecord>("WLSD&A1_001", &firstDestroyed));
  // The same DataId replaces the first record and destroys it at once. This one gets a null flag,
  // so its own destruction reports nothing.
  store_.AddSealInfo(std::make_unique<TracedRecord>("WLSD&A1_001", nullptr));
  EXPECT_TRUE(firstDestroyed);
  // The list receives plain pointers while the store keeps ownership, so they must not be used
  // after the record is removed or replaced.
  std::vector<SES_ESealInfo*> all;
  store_.CollectDocumentSeals(all);
  EXPECT_EQ(all.size(), 1u);
  EXPECT_TRUE(store_.HasSealInfo("WLSD&A1_001"));
  store_.RemoveSealInfo("WLSD&A1_001");
  EXPECT_FALSE(store_.HasSealInfo("WLSD&A1_001"));
  EXPECT_TRUE(store_.HasDocumentEntry()) << "the entry stays until the document's seals are dropped";
  store_.RemoveDocumentSeals();
  EXPECT_FALSE(store_.HasDocumentEntry());
}

TEST_F(SealInfoStoreTest, CurrentRecordOwnership) {
  SES_ESealInfo2* made = store_.CreateSealInfo();
  made->DataId = "WLSD&A1_001";
  store_.AddCurrentSealInfo();
  EXPECT_EQ(store_.GetCurrentSealInfo(), made);
  // Releasing drops only the store's link to the current record. Since AddCurrentSealInfo has
  // handed the record to the map, the pointer in made stays valid.
  store_.ReleaseCurrentSealInfo();
  EXPECT_EQ(store_.GetCurrentSealInfo(), nullptr);
  EXPECT_EQ(store_.FindSealInfo("WLSD&A1_001"), made) << "the map keeps the entered record alive";

  // A current record that was never entered is destroyed with the next one.
  store_.CreateSealInfo()->DataId = "WLSD&A1_002";
  store_.CreateSealInfo();
  EXPECT_FALSE(store_.HasSealInfo("WLSD&A1_002"));
}

// The map and the current record can refer to the same object. Each of the three ways to destroy a
// mapped record, which are removal, replacement and dropping the document, must therefore clear
// the current pointer, or it would dangle.
TEST_F(SealInfoStoreTest, CurrentRecordIsForgottenWhenTheMapDestroysIt) {
  store_.CreateSealInfo()->DataId = "WLSD&A1_001";
  store_.AddCurrentSealInfo();
  store_.RemoveSealInfo("WLSD&A1_001");
  EXPECT_EQ(store_.GetCurrentSealInfo(), nullptr);

  store_.CreateSealInfo()->DataId = "WLSD&A1_002";
  store_.AddCurrentSealInfo();
  store_.AddSealInfo(Record("WLSD&A1_002"));
  EXPECT_EQ(store_.GetCurrentSealInfo(), nullptr) << "replaced by a record of the same DataId";

  store_.CreateSealInfo()->DataId = "WLSD&A1_003";
  store_.AddCurrentSealInfo();
  store_.RemoveDocumentSeals();
  EXPECT_EQ(store_.GetCurrentSealInfo(), nullptr);
  store_.ReleaseCurrentSealInfo();  // nothing left to release twice
}

TEST_F(SealInfoStoreTest, DocumentsAreKeptApart) {
  store_.AddSealInfo(Record("WLSD&A1_001"));
  // Opening a document makes it the active one, and the store looks up its entry by the active
  // document on each call.
  OpenDocument("other.docx");
  EXPECT_FALSE(store_.HasDocumentEntry());
  EXPECT_EQ(store_.FindSealInfo("WLSD&A1_001"), nullptr);
  EXPECT_EQ(store_.NextSealOrder(), 1);
  ASSERT_EQ(S_OK, Model().Close(u""));
  ASSERT_EQ(S_OK, Model().Activate(u"contract.docx"));
  // The first document's record survived the switch to the other document and back.
  EXPECT_EQ(store_.CountSeals(""), 1);
  ASSERT_EQ(S_OK, Model().Close(u""));
  EXPECT_FALSE(store_.AddSealInfo(Record("WLSD&A1_009"))) << "no active document";
  EXPECT_EQ(store_.CountSeals(""), 0);
}

TEST_F(SealInfoStoreTest, CountsInAWorkbook) {
  StartHost(HostKind::Excel);
  OpenWorkbook();
  EXPECT_EQ(store_.CountSeals(""), 0) << "no entry";
  store_.AddSealInfo(Record("WLSD&A1_001", "Sheet1"));
  store_.AddSealInfo(Record("WLSD&A1_002", "Data"));
  EXPECT_EQ(store_.CountSeals(""), 2);
  // A sheet name only decides between the full count and zero: "Sheet1" holds one of the two
  // records, yet the answer is 2.
  EXPECT_EQ(store_.CountSeals("Sheet1"), 2) << "an existing sheet counts the whole workbook";
  EXPECT_EQ(store_.CountSeals("Gone"), 0);
}

TEST_F(SealInfoStoreTest, RecordsOfDeletedSheetsAreStillListed) {
  StartHost(HostKind::Et);
  OpenWorkbook();
  store_.AddSealInfo(Record("WLSD&A1_001", "Sheet1"));
  store_.AddSealInfo(Record("WLSD&A1_002", "Deleted"));
  store_.AddSealInfo(Record("WLSD&A1_003", "NULL"));
  std::vector<SES_ESealInfo*> listed;
  store_.CollectSheetSeals(listed);
  // This has to be an ASSERT, because the lines below index the list up to 2 and would read past
  // its end if it were shorter.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_FALSE(store_.IsSheetGone(*listed[0]));
  EXPECT_TRUE(store_.IsSheetGone(*listed[1]));
  // The text "NULL" gets no special treatment in a workbook: no sheet has that name, so the record
  // counts as gone.
  EXPECT_TRUE(store_.IsSheetGone(*listed[2]));

  // The store still owns the listed records after the host changes, so the pointers remain usable.
  // The same record now gives the opposite answer, since the result depends on the running host as
  // well as on the sheet name.
  StartHost(HostKind::Word);
  EXPECT_FALSE(store_.IsSheetGone(*listed[1])) << "Word-like hosts have no sheets";
}

TEST(SealInfoStoreWithoutHost, ActsAsIfNoDocumentWereOpen) {
  OnThreadWithoutHost([] {
    CSealInfoStore store;
    EXPECT_FALSE(store.AddSealInfo(Record("WLSD&A1_001")));
    EXPECT_EQ(store.NextSealOrder(), 1);
    EXPECT_EQ(store.CountSeals("Sheet1"), 0);
    store.CreateSealInfo();
    // With no document there is no entry to move the record into, so the store goes on owning it
    // as the current one.
    store.AddCurrentSealInfo();
    EXPECT_NE(store.GetCurrentSealInfo(), nullptr) << "kept as the current record only";
  });
}

}  // namespace

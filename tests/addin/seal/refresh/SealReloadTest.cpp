// A document's seals read back from its shapes: after a reopen the open task
// loads every record again, the document keeps the saved flag it had when
// it opened, and start-up's task runs the open handler only for a document
// whose seals are not loaded yet.
#include <string>
#include <vector>

#include "EventsHostFixture.h"

namespace {

using events_testing::HostEventsTest;
using events_testing::Ptr;
using events_testing::StoredRecordText;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;

// The tests put shapes with stored record texts into a document, trigger a load by an open, a
// handler or a direct call, and then ask the store what arrived. Where the load is scheduled,
// RunTimingEventsAfter has to run before the store is asked.
class SealReloadTest : public HostEventsTest {
 protected:
  // Fetched anew on each call, since a document closed and opened again is a different object.
  Ptr<Word::_Document> Document() { return WordApp()->GetActiveDocument(); }
  // A load replaces the records, so a pointer from here is good only until the next one; the tests
  // look the record up again afterwards.
  SES_ESealInfo* Record(const std::string& dataId) { return GetThreadSealInfoStore().FindSealInfo(dataId); }
  // The record in its current form; null when absent or of the legacy form.
  SES_ESealInfo2* Current(const std::string& dataId) { return dynamic_cast<SES_ESealInfo2*>(Record(dataId)); }
};

TEST_F(SealReloadTest, AWordDocumentsSealsLoadAgainAfterItIsSavedClosedAndReopened) {
  for (const bool protect : {false, true}) {
    SCOPED_TRACE(protect ? "protected" : "not protected");
    StartHost(HostKind::Word);
    const auto path = OpenWordDocument("sealed.docx");
    RunTimingEventsAfter(1.0);
    PlaceWordSeal("A1", 1, 100, 100);
    PlaceWordSeal("B2", 2, 200, 300);
    // Protection goes on after both seals are in, and the last check of the row expects the
    // reopened document to be in the same state.
    if (protect) {
      ASSERT_TRUE(Adapter().ProtectWordDocument(Document().Get()));
    }
    ASSERT_EQ(S_OK, Model().Save());
    ASSERT_EQ(S_OK, Model().Close(u""));
    ASSERT_EQ(S_OK, Model().Open(path));

    EXPECT_FALSE(GetThreadSealInfoStore().HasDocumentEntry()) << "nothing is read before the host has laid it out";
    // The hook stays suspended from the open until the open task has run, and is released once the
    // seals are loaded.
    EXPECT_TRUE(GetThreadSealController().IsHookSuspended());
    RunTimingEventsAfter(1.0);
    ASSERT_NE(nullptr, Record("WLSD&A1_001"));
    ASSERT_NE(nullptr, Record("WLSD&B2_002"));
    EXPECT_EQ(2, GetThreadSealInfoStore().CountSeals(""));
    ASSERT_NE(nullptr, Current("WLSD&A1_001"));
    ASSERT_NE(nullptr, Current("WLSD&B2_002"));
    EXPECT_EQ("A1", Current("WLSD&A1_001")->SealCode);
    EXPECT_EQ("Seal B2", Current("WLSD&B2_002")->SealName);
    EXPECT_FALSE(Record("WLSD&A1_001")->IsDamaged());
    EXPECT_FALSE(GetThreadSealController().IsHookSuspended());
    EXPECT_TRUE(Document()->GetSaved()) << "reading the seals is no change of the user's";
    EXPECT_EQ(protect, Adapter().IsDocumentProtected(Document().Get()));
    TearDown();
  }
}

TEST_F(SealReloadTest, TheOpenTaskGivesBackTheSavedFlagTheDocumentOpenedWith) {
  for (const bool savedAtOpen : {true, false}) {
    SCOPED_TRACE(savedAtOpen ? "saved at open" : "unsaved at open");
    StartHost(HostKind::Word);
    OpenWordDocument("flag.docx");
    RunTimingEventsAfter(1.0);
    PlaceWordSeal("A1", 1);
    ASSERT_TRUE(Adapter().ProtectWordDocument(Document().Get()));
    // Set last, so that neither placing the seal nor protecting the document decides the flag the
    // handler finds.
    Document()->PutSaved(savedAtOpen);
    // The open event of a document that comes with unsaved changes.
    slots_.OnDocumentOpen(Document().Get());
    RunTimingEventsAfter(1.0);
    EXPECT_NE(nullptr, Record("WLSD&A1_001"));
    // The unsaved row matters most: a task that simply marked the document as saved after loading
    // would pass the first row and fail here.
    EXPECT_EQ(savedAtOpen, Document()->GetSaved());
    TearDown();
  }
}

TEST_F(SealReloadTest, TheWordLoaderReplacesTheRecordsAndKeepsWhatDoesNotLoad) {
  StartHost(HostKind::Word);
  OpenWordDocument("loader.docx");
  RunTimingEventsAfter(1.0);
  // This record has no shape in the document, so it can survive the load only if the loader adds
  // to the store without emptying it.
  auto stale = std::make_unique<SES_ESealInfo2>();
  stale->DataId = "WLSD&GONE_001";
  GetThreadSealInfoStore().AddSealInfo(std::move(stale));
  PlaceWordSeal("A1", 1, 100, 100, "first");
  PlaceWordSeal("A1", 1, 200, 100, "second");
  auto broken = Document()->GetShapes()->AddTextboxAt(1, 0, 0, 1, 1);
  // The text yields no DataId, so the record that is checked below can only have its key from this
  // shape name.
  broken->PutName(u"WLSD&ZZ_003");
  broken->GetTextFrame()->GetTextRange()->PutText(u"not a stored record");
  auto user = Document()->GetShapes()->AddTextboxAt(1, 0, 0, 50, 50);
  user->PutName(u"Text Box 1");
  // A good record text under an ordinary name: the shape's name decides whether it is read, not
  // its content.
  user->GetTextFrame()->GetTextRange()->PutText(StoredRecordText("U1", 1));

  ASSERT_TRUE(GetThreadSealController().LoadSealsFromDocument());
  EXPECT_EQ(nullptr, Record("WLSD&GONE_001")) << "the records are replaced as a whole";
  ASSERT_NE(nullptr, Current("WLSD&A1_001"));
  EXPECT_EQ("second", Current("WLSD&A1_001")->SealName) << "the later shape of one DataId wins";
  ASSERT_NE(nullptr, Record("WLSD&ZZ_003")) << "a text that does not load still gives a record";
  EXPECT_TRUE(Record("WLSD&ZZ_003")->IsDamaged());
  EXPECT_EQ(nullptr, Record("WLSD&U1_001")) << "only data shapes carry records";
  // Of the four shapes, the two named A1 give one record, the unreadable one gives a damaged
  // record and the user's text box gives none, which makes two.
  EXPECT_EQ(2, GetThreadSealInfoStore().CountSeals(""));
}

TEST_F(SealReloadTest, WithoutADocumentTheWordLoaderChangesNothing) {
  StartHost(HostKind::Word);
  // With no document open, both calls report false, so a caller can tell this from a load that
  // ran.
  EXPECT_FALSE(GetThreadSealController().LoadSealsFromDocument());
  EXPECT_FALSE(GetThreadSealController().RefreshSeals());
}

TEST_F(SealReloadTest, AWorkbooksRecordPiecesAreJoinedInPartOrderAfterAReopen) {
  StartHost(HostKind::Excel);
  ASSERT_EQ(S_OK, Model().New());
  const auto path = office_test::TempPath("pieces.xlsx");
  ASSERT_EQ(S_OK, Model().SaveAs(path));
  RunTimingEventsAfter(1.0);
  const std::u16string text = StoredRecordText("X9", 1);
  const std::size_t third = text.size() / 3;
  // The last piece takes the rest, so the division loses nothing: a text of 100 characters is cut
  // into 33, 33 and 34.
  const std::u16string pieces[] = {text.substr(0, third), text.substr(third, third), text.substr(2 * third)};
  Ptr<Excel::_Worksheet> sheet = Adapter().GetActiveWorksheet();
  ASSERT_TRUE(sheet);
  // The shapes are made in the order 2, 0, 1, so joining them in shape order would scramble the
  // text; the part number in the name is the only guide to the right order.
  for (const int part : {2, 0, 1}) {
    Excel::Shape* raw = nullptr;
    ASSERT_EQ(S_OK, sheet->GetShapes()->AddTextbox(1, 10, 10, 1, 1, &raw));
    // AddTextbox hands back a reference that the caller owns. Adopt takes it over without adding
    // another, so the shape is released exactly once.
    auto shape = Ptr<Excel::Shape>::Adopt(raw);
    shape->PutName(FormatSealObjectNameWide(kSealDataTag, "X9", 1, part));
    // In a workbook the record travels in the shape's alternative text, whereas the Word tests put
    // it in the text frame.
    shape->PutAlternativeText(pieces[part]);
  }
  ASSERT_EQ(S_OK, Model().Save());
  ASSERT_EQ(S_OK, Model().Close(u""));
  ASSERT_EQ(S_OK, Model().Open(path));
  RunTimingEventsAfter(1.0);

  auto* record = dynamic_cast<SES_ESealInfo2*>(GetThreadSealInfoStore().FindSealInfo("WLSD&X9_001"));
  ASSERT_NE(nullptr, record);
  EXPECT_FALSE(record->IsDamaged());
  EXPECT_EQ("X9", record->SealCode);
  EXPECT_TRUE(ExcelApp()->GetActiveWorkbook()->GetSaved());
  EXPECT_TRUE(ShownPrompts().empty());
}

TEST_F(SealReloadTest, AWorkbookWithSealsAndFrozenPanesIsMentionedOnOpen) {
  StartHost(HostKind::Excel);
  ASSERT_EQ(S_OK, Model().New());
  RunTimingEventsAfter(1.0);
  Excel::Shape* raw = nullptr;
  ASSERT_EQ(S_OK, Adapter().GetActiveWorksheet()->GetShapes()->AddTextbox(1, 10, 10, 1, 1, &raw));
  auto shape = Ptr<Excel::Shape>::Adopt(raw);
  shape->PutName(u"WLSD&F1_001_000");
  shape->PutAlternativeText(StoredRecordText("F1", 1));
  // Panes freeze above and left of the active cell.
  const auto cell = Model().CellPoint(u"C3", 5, 5);
  ASSERT_TRUE(cell);
  winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, *cell);
  winsim::testing::PumpMessages();
  ASSERT_EQ(S_OK, Model().View("freeze", "on"));
  ClearPrompts();
  // The handler is called directly on the workbook that is already open, which spares saving and
  // reopening it; the prompt comes with the timed work that follows.
  slots_.OnWorkbookOpen(ExcelApp()->GetActiveWorkbook().Get());
  RunTimingEventsAfter(1.0);
  EXPECT_EQ(std::vector<std::string>{"表格有冻结行或列，可能影响印章操作"}, ShownPrompts());
}

// Counts the opens and still passes each one to the real handler, so that the load it schedules
// takes place and the later steps can see its result.
class CountingSlots : public CAddinEventHandlerSlots {
 public:
  int opens = 0;
  void OnDocumentOpen(IDispatch* document) override {
    ++opens;
    CAddinEventHandlerSlots::OnDocumentOpen(document);
  }
};

TEST_F(SealReloadTest, StartupTaskRunsTheOpenHandlerOnlyForSealsNotLoadedYet) {
  StartHost(HostKind::Word);
  CountingSlots counting;
  CSealOperationController& controller = GetThreadSealController();

  // Suspended by hand before each run, because the task has to end the suspension on every path:
  // without a document, after a load, and when there is nothing to load.
  controller.SetHookSuspended(true);
  StartupOpenTask(counting);
  EXPECT_EQ(0, counting.opens) << "no document open";
  EXPECT_FALSE(controller.IsHookSuspended());

  OpenWordDocument("startup.docx");
  RunTimingEventsAfter(1.0);
  PlaceWordSeal("S1", 1);
  // The shape remains while its record is gone, which is the state of a document opened before the
  // add-in could handle its open event.
  GetThreadSealInfoStore().RemoveDocumentSeals();
  controller.SetHookSuspended(true);
  StartupOpenTask(counting);
  EXPECT_EQ(1, counting.opens);
  // The handler only schedules the load, so the record and the released hook can be checked once
  // the timed events have run.
  RunTimingEventsAfter(1.0);
  EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&S1_001"));
  EXPECT_FALSE(controller.IsHookSuspended());

  controller.SetHookSuspended(true);
  StartupOpenTask(counting);
  EXPECT_EQ(1, counting.opens) << "the seals are loaded already";
  EXPECT_FALSE(controller.IsHookSuspended());
}

}  // namespace

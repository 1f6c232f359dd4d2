// A seal stamped by a click in a Word-like host, end to end in this
// process: start, placement, pictures, digest, signature through the local
// seal server, record shape; and the stamps that must leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <atlimage/CImage.h>
#include <foundation/codec/Units.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>
#include <seal/stamp/HostArguments.h>
#include <seal/start/SealOperationStart.h>
#include <seal/stamp/SealSigningRequest.h>
#include <seal/store/SealInfoStore.h>
#include <seal/verifyflow/SealDocumentDigest.h>
#include <ui/progress/ProgressWindow.h>
#include <winsim/testing.h>

#include "SealedWorkbook.h"
#include "StampFixture.h"
#include "dialoglib/DialogLibTesting.h"

namespace {

using stamp_testing::kSealCode;
using stamp_checks::SignatureVerifiesWithTheSealCertificate;
using stamp_testing::StampTest;
using winsim::com::Ptr;

// Shape names of the document, in index order.
std::vector<std::u16string> ShapeNames(Word::_Document& document) {
  std::vector<std::u16string> names;
  const auto shapes = document.GetShapes();
  for (long i = 1; i <= shapes->GetCount(); ++i) names.push_back(shapes->GetItem(i)->GetName());
  return names;
}

SIZE IconSize(HCURSOR cursor) {
  ICONINFO info{};
  if (!GetIconInfo(cursor, &info)) return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

class StampSealTest : public StampTest {
 protected:
  Ptr<Word::_Document> Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }
  bool Protected() { return Document()->GetProtectionType() != -1; }
  // The entries of the active document's undo list, as the host holds them.
  int UndoCount() {
    Json::Value dump;
    std::istringstream text(Model().Dump());
    std::string errors;
    if (!Json::parseFromStream(Json::CharReaderBuilder(), text, &dump, &errors)) return -1;
    const Json::Value& documents = dump.isMember("documents") ? dump["documents"] : dump["model"]["documents"];
    const std::u16string name = Document()->GetName();
    for (const Json::Value& document : documents)
      if (document["name"].asString() == std::string(name.begin(), name.end())) return document["undoCount"].asInt();
    return documents.size() == 1 ? documents[0]["undoCount"].asInt() : -1;
  }

  void StartSingleSeal() {
    HWND hostWindow = nullptr;
    StartSealOperation(SealMode_SingleSeal, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
    ASSERT_NE(nullptr, GetThreadSealController().GetSavedWindowProc()) << "the document window is subclassed";
  }
};

TEST_F(StampSealTest, AClickStampsASignedSealOnPageOne) {
  OpenThreePageDocument();
  StartSingleSeal();
  // The seal is the cursor at its printed size: 40 mm at 96 dpi.
  SendMessageW(DocumentWindow(), WM_SETCURSOR, 0, 0);
  ASSERT_FALSE(winsim::testing::CursorHistory().empty());
  const SIZE cursor = IconSize(winsim::testing::CursorHistory().back());
  EXPECT_EQ(151, cursor.cx);
  EXPECT_EQ(151, cursor.cy);
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);

  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  const std::u16string code = u"S1101080000001";
  const auto document = Document();
  const std::vector<std::u16string> names = ShapeNames(*document.Get());
  ASSERT_EQ(3u, names.size()) << "the text box, the seal picture and the record";
  EXPECT_EQ(u"WLSI&" + code + u"_001", names[1]);
  EXPECT_EQ(u"WLSD&" + code + u"_001", names[2]);
  const auto picture = document->GetShapes()->GetItem(names[1]);
  const auto data = document->GetShapes()->GetItem(names[2]);
  EXPECT_NE(0, picture->GetVisible());
  EXPECT_EQ(0, data->GetVisible()) << "the record shape is hidden";
  EXPECT_NEAR(113.0f, picture->GetWidth(), 1.0f) << "40 mm in points";

  // The record, deciphered with the shipped key, reads back whole.
  const std::u16string stored = data->GetTextFrame()->GetTextRange()->GetText();
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(stored));
  EXPECT_EQ("WLSD&S1101080000001_001", record.DataId);
  EXPECT_EQ(1, record.SealOrder);
  EXPECT_EQ(1, record.CurrentPage);
  EXPECT_EQ(SealMode_SingleSeal, record.sealTypeEx);
  EXPECT_EQ(32u, record.DocDigest.size());
  EXPECT_FALSE(record.SealTime.empty());
  EXPECT_FALSE(record.Timestamp.empty());

  // The members of the stored JSON come in the record's own order; the
  // enciphered digest is the digest.
  stamp_checks::ExpectMembersInRecordOrder(stored);
  stamp_checks::ExpectEncryptedDigestIsTheDigest(record);

  // The signature verifies against the seal's certificate the record carries.
  EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));
  SES_ESealInfo2 tampered;
  ASSERT_TRUE(tampered.Load(stored));
  tampered.DocDigest[0] = tampered.DocDigest[0] == '0' ? '1' : '0';
  EXPECT_FALSE(SignatureVerifiesWithTheSealCertificate(tampered)) << "a check that cannot fail proves nothing";

  // The store holds the record; the document is locked, its undo list
  // empty (an undo would take the seal's shapes apart), the progress gone.
  EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo(record.DataId));
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().GetCurrentSealInfo());
  EXPECT_TRUE(Protected());
  EXPECT_EQ(0, UndoCount());
  EXPECT_EQ(nullptr, GetProgressWindow());
  // The digests taken now are the ones stored: the record shape is not part of them.
  EXPECT_EQ(record.DocDigest, GetThreadSealController().ComputeDocumentDigest(record));
  const SealDocumentDigests now = ComputeSealDocumentDigests(record);
  EXPECT_EQ("2:", record.DocDigestFull.substr(0, 2)) << "the full digest's current form";
  EXPECT_EQ(34u, record.DocDigestFull.size());
  EXPECT_EQ(now.fullDigest, record.DocDigestFull);

  if (const char* artifacts = std::getenv("WINSIM_ARTIFACTS")) {
    std::filesystem::create_directories(artifacts);
    EXPECT_EQ(S_OK, Model().RenderPage(1, std::filesystem::path(artifacts) / "stamp-single-page1.png"));
  }
}

TEST_F(StampSealTest, AQRCodeSealIsStampedTheSameWay) {
  OpenThreePageDocument();
  HWND hostWindow = nullptr;
  StartSealOperation(SealMode_QRCodeSeal, hostWindow);
  ASSERT_TRUE(GetThreadSealController().IsQRCodeSealMode());
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);
  const std::vector<std::u16string> names = ShapeNames(*Document().Get());
  ASSERT_EQ(3u, names.size());
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(Document()->GetShapes()->GetItem(names[2])->GetTextFrame()->GetTextRange()->GetText()));
  EXPECT_EQ(SealMode_QRCodeSeal, record.sealTypeEx);
  if (const char* artifacts = std::getenv("WINSIM_ARTIFACTS")) {
    std::filesystem::create_directories(artifacts);
    EXPECT_EQ(S_OK, Model().RenderPage(1, std::filesystem::path(artifacts) / "stamp-qrcode-page1.png"));
  }
}

TEST_F(StampSealTest, WpsWriterIsStampedLikeWord) {
  OpenThreePageDocument(winsim::office::HostKind::WpsWriter);
  StartSingleSeal();
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);
  const std::vector<std::u16string> names = ShapeNames(*Document().Get());
  ASSERT_EQ(3u, names.size());
  EXPECT_EQ(u"WLSI&S1101080000001_001", names[1]);
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(Document()->GetShapes()->GetItem(names[2])->GetTextFrame()->GetTextRange()->GetText()));
  EXPECT_EQ(record.DocDigest, GetThreadSealController().ComputeDocumentDigest(record));
  EXPECT_TRUE(Protected());
}

// A cross-page seal on the three-page document: the pieces go on every
// page at the click's height, their part numbers running on, the record
// behind the data shape of part 0; the seal then verifies through the
// verification flow.
TEST_F(StampSealTest, ACrossPageSealIsStampedOnEveryPageAndVerifies) {
  struct Piece {
    int page;
    bool rightEdge;
  };
  struct Case {
    const char* name;
    Json::Value options;
    std::vector<Piece> pieces;  // by part number
  };
  Json::Value halves(Json::objectValue);
  halves["IsSplitHalf"] = 1;
  Json::Value equal(Json::objectValue);
  equal["IsSplitHalf"] = 0;
  equal["IsSingleSide"] = 1;
  // Halves: one seal on each page boundary, the left half on the earlier
  // page's right edge, the right half on the later page's left edge.
  const Case cases[] = {
      {"halves", halves, {{1, true}, {2, false}, {2, true}, {3, false}}},
      {"equal pieces", equal, {{1, true}, {2, true}, {3, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThreePageDocument();
    Json::Value answers = Answers();
    answers["pagingOptions"] = c.options;
    dialoglib::testing::WriteAnswers(answers);
    HWND hostWindow = nullptr;
    StartSealOperation(SealMode_PagingSeal, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsPagingSealMode()) << ::testing::PrintToString(ShownPrompts());
    const POINT at = PointOnFirstPage();
    ClickAt(at.x, at.y);
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());

    const auto document = Document();
    const std::u16string code = u"S1101080000001";
    const std::vector<std::u16string> names = ShapeNames(*document.Get());
    ASSERT_EQ(c.pieces.size() + 2, names.size()) << "the text box, every piece and the record";
    const float pageWidth = document->GetPageSetup()->GetPageWidth();
    float top = 0;
    for (std::size_t part = 0; part < c.pieces.size(); ++part) {
      SCOPED_TRACE(part);
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "_%.3d", static_cast<int>(part));
      const std::u16string name = u"WLSI&" + code + u"_001" + std::u16string(suffix, suffix + 4);
      EXPECT_EQ(name, names[part + 1]);
      const auto piece = document->GetShapes()->GetItem(name);
      EXPECT_EQ(c.pieces[part].page, seal_stamp::LongOf(piece->GetAnchor()->GetInformation(3)));
      if (c.pieces[part].rightEdge) {
        EXPECT_NEAR(pageWidth, piece->GetLeft() + piece->GetWidth(), 1.0f) << "at the page's right edge";
      } else {
        EXPECT_NEAR(0.0f, piece->GetLeft(), 0.5f) << "at the page's left edge";
      }
      EXPECT_NEAR(113.0f / (c.pieces.size() == 4 ? 2 : 3), piece->GetWidth(), 1.0f) << "its share of 40 mm";
      if (part == 0) top = piece->GetTop();
      EXPECT_FLOAT_EQ(top, piece->GetTop()) << "every piece at the first one's height";
    }
    const std::u16string dataName = u"WLSD&" + code + u"_001_000";
    EXPECT_EQ(dataName, names.back());
    const auto data = document->GetShapes()->GetItem(dataName);
    EXPECT_EQ(0, data->GetVisible());
    SES_ESealInfo2 record;
    ASSERT_TRUE(record.Load(data->GetTextFrame()->GetTextRange()->GetText()));
    EXPECT_EQ("WLSD&S1101080000001_001", record.DataId);
    EXPECT_EQ(SealMode_PagingSeal, record.sealTypeEx);
    EXPECT_EQ(3, record.CurrentPage) << "the page of the last piece placed";
    EXPECT_EQ(c.pieces.size() == 4 ? 2u : 3u, record.PagingSealPartRatio.size());
    EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));
    EXPECT_TRUE(Protected());
    EXPECT_EQ(nullptr, GetProgressWindow());
    EXPECT_EQ(record.DocDigest, GetThreadSealController().ComputeDocumentDigest(record));

    dialoglib::testing::ClearCalls();
    EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
    const auto batch = dialoglib::testing::CallsOf("BatchVerificationDlg");
    ASSERT_EQ(1u, batch.size());
    ASSERT_EQ(1u, batch[0]["args"]["seals"].size());
    EXPECT_EQ(0, batch[0]["args"]["seals"][0]["VerifyResult"].asInt()) << "the stamped seal verifies valid";

    if (const char* artifacts = std::getenv("WINSIM_ARTIFACTS")) {
      std::filesystem::create_directories(artifacts);
      for (int page = 1; page <= 3; ++page) {
        const std::string file = std::string("stamp-crosspage-") + (c.pieces.size() == 4 ? "halves" : "equal") +
                                 "-page" + std::to_string(page) + ".png";
        EXPECT_EQ(S_OK, Model().RenderPage(page, std::filesystem::path(artifacts) / file));
      }
    }
    TearDown();
    SetUp();
  }
}

// A piece the host refuses ends the cross-page stamp: every piece placed
// before it goes again and the document keeps its state; only a refused
// first piece tells the user the document's format is at fault.
TEST_F(StampSealTest, ACrossPageStampWithARefusedPieceLeavesNoPieces) {
  struct Case {
    const char* name;
    int refusedPicture;
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {"first piece", 1, {"骑缝章盖章失败，请检查文档格式！"}},
      {"third piece", 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThreePageDocument();
    Json::Value answers = Answers();
    answers["pagingOptions"]["IsSplitHalf"] = 1;
    dialoglib::testing::WriteAnswers(answers);
    HWND hostWindow = nullptr;
    StartSealOperation(SealMode_PagingSeal, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsPagingSealMode());
    ClearPrompts();
    winsim::office::testing::FailCall("Word.Shapes.AddPicture", c.refusedPicture, E_FAIL);
    const POINT at = PointOnFirstPage();
    ClickAt(at.x, at.y);
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_EQ(c.prompts, ShownPrompts());
    EXPECT_EQ(1u, ShapeNames(*Document().Get()).size()) << "only the user's text box is left";
    EXPECT_FALSE(Protected());
    EXPECT_TRUE(IsWindowEnabled(DocumentWindow()));
    EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo(std::string("WLSD&") + kSealCode + "_001"));
    EXPECT_EQ(nullptr, GetProgressWindow());
    TearDown();
    SetUp();
  }
}

// The shapes of a worksheet, in index order.
std::vector<std::u16string> SheetShapeNames(Excel::_Worksheet& sheet) {
  std::vector<std::u16string> names;
  const auto shapes = sheet.GetShapes();
  for (LONG i = 1; i <= shapes->GetCount(); ++i) names.push_back(shapes->GetItem(Word::LongArg(i))->GetName());
  return names;
}

// The one seal's verdict in a batch verification.
int VerifyTheOnlySeal() {
  dialoglib::testing::ClearCalls();
  GetThreadSealController().VerifyAllSeals(nullptr);
  const auto batch = dialoglib::testing::CallsOf("BatchVerificationDlg");
  if (batch.size() != 1 || batch[0]["args"]["seals"].size() != 1) return -1;
  return batch[0]["args"]["seals"][0]["VerifyResult"].asInt();
}

// A seal stamped on Sheet2 of a workbook whose chart sheet stands before
// it: picture and record on the active sheet only, the record in the data
// box's alternative text, the sheet protected again; the seal verifies and
// follows edits of its own sheet only.
TEST_F(StampSealTest, AClickOnAProtectedWorksheetStampsASealThatVerifies) {
  struct Case {
    const char* name;
    winsim::office::HostKind host;
    std::int32_t mode;
  };
  const Case cases[] = {
      {"Excel, single seal", winsim::office::HostKind::Excel, SealMode_SingleSeal},
      {"ET, QR-code seal", winsim::office::HostKind::Et, SealMode_QRCodeSeal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWorkbook(c.host, u"Sheet2");
    HWND hostWindow = nullptr;
    StartSealOperation(c.mode, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
    const auto cell = Adapter().GetExcelApplication()->GetActiveWindow()->GetVisibleRange()->GetItem(1, 1);
    ClickAt(300, 200);
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_TRUE(IsWindowEnabled(DocumentWindow()));
    EXPECT_EQ(nullptr, GetThreadSealController().GetSavedWindowProc());

    const auto sheet = Adapter().FindWorksheetByName(u"Sheet2");
    const std::vector<std::u16string> names = SheetShapeNames(*sheet.Get());
    ASSERT_EQ((std::vector<std::u16string>{u"WLSI&S1101080000001_001", u"WLSD&S1101080000001_001_000"}), names);
    EXPECT_TRUE(SheetShapeNames(*Adapter().FindWorksheetByName(u"Sheet1").Get()).empty());
    const auto picture = sheet->GetShapes()->GetItem(Word::LongArg(1));
    const auto data = sheet->GetShapes()->GetItem(Word::LongArg(2));
    EXPECT_EQ(0, data->GetVisible()) << "the record shape is hidden";
    // The seal's centre under the click, measured from the top-left visible
    // cell with the sheet's seal offsets.
    const double width = PixelsToPointsX(CmToPixelsX(4.0));
    EXPECT_NEAR(113.4, width, 0.5);
    EXPECT_NEAR(width, picture->GetWidth(), 0.5);
    EXPECT_NEAR(cell->GetLeft() + PixelsToPointsX(300) - 26.5 - width / 2, picture->GetLeft(), 0.5);
    EXPECT_NEAR(cell->GetTop() + PixelsToPointsY(200) - 15.25 - width / 2, picture->GetTop(), 0.5);

    SES_ESealInfo2 record;
    ASSERT_TRUE(record.Load(data->GetAlternativeText()));
    EXPECT_EQ("WLSD&S1101080000001_001", record.DataId);
    EXPECT_EQ("Sheet2", record.XlsSheetName);
    EXPECT_EQ(1, record.sealTypeEx) << "every spreadsheet seal is of type 1";
    EXPECT_EQ(static_cast<std::int32_t>(picture->GetLeft()), record.StampLeft);
    EXPECT_EQ(static_cast<std::int32_t>(picture->GetTop()), record.StampTop);
    EXPECT_EQ(static_cast<std::int32_t>(picture->GetWidth()), record.StampWidth);
    EXPECT_EQ(44u, record.EncryptedDigest.size());
    EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));
    EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo(record.DataId));
    EXPECT_EQ(nullptr, GetProgressWindow());
    EXPECT_TRUE(Adapter().IsSheetProtected(sheet.Get())) << "its owner's protection is back";
    EXPECT_FALSE(Adapter().IsSheetProtected(Adapter().FindWorksheetByName(u"Sheet3").Get()));

    EXPECT_EQ(0, VerifyTheOnlySeal()) << "the stamped seal verifies valid";
    seal_testing::TypeIntoSheet(Adapter(), Model().DocumentWindow(), u"Sheet1", u"edit");
    EXPECT_EQ(0, VerifyTheOnlySeal()) << "another sheet is not the seal's";
    seal_testing::TypeIntoSheet(Adapter(), Model().DocumentWindow(), u"Sheet2", u"edit");
    EXPECT_EQ(1, VerifyTheOnlySeal()) << "an edit of the seal's own sheet";

    if (const char* artifacts = std::getenv("WINSIM_ARTIFACTS")) {
      std::filesystem::create_directories(artifacts);
      const std::string file = std::string("stamp-sheet-") + (c.mode == 1 ? "excel" : "et") + ".png";
      EXPECT_EQ(S_OK, Model().RenderSheet(u"Sheet2", u"A1:H20", std::filesystem::path(artifacts) / file));
    }
    TearDown();
    SetUp();
  }
}

// What the first digest cannot see on a sheet (the second half of a Chinese
// text, a price's fraction) turns a stamped seal invalid all the same.
TEST_F(StampSealTest, AStampedWorksheetSealSeesWhatTheFirstDigestCannot) {
  struct Change {
    const char* name;
    const char16_t* before;
    const char16_t* after;
  };
  const Change changes[] = {
      {"the second of two Chinese characters", u"合同", u"合约"},
      {"a price's fraction", u"1200", u"1200.99"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    OpenWorkbook(winsim::office::HostKind::Excel, u"Sheet2");
    seal_testing::TypeIntoSheet(Adapter(), Model().DocumentWindow(), u"Sheet2", c.before);
    HWND hostWindow = nullptr;
    StartSealOperation(SealMode_SingleSeal, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
    ClickAt(300, 200);
    SES_ESealInfo2 record;
    const auto data = Adapter().FindWorksheetByName(u"Sheet2")->GetShapes()->GetItem(Word::LongArg(2));
    ASSERT_TRUE(record.Load(data->GetAlternativeText()));
    EXPECT_EQ("2:", record.DocDigestFull.substr(0, 2)) << "the full digest's current form";
    EXPECT_EQ(34u, record.DocDigestFull.size());
    EXPECT_EQ(0, VerifyTheOnlySeal()) << "the stamped seal verifies valid";
    seal_testing::TypeIntoSheet(Adapter(), Model().DocumentWindow(), u"Sheet2", c.after);
    EXPECT_EQ(1, VerifyTheOnlySeal());
    TearDown();
    SetUp();
  }
}

// A worksheet stamp that fails leaves the sheet as it was: no shapes,
// its protection on, nothing in the store.
TEST_F(StampSealTest, AWorksheetStampThatFailsLeavesTheSheetAsItWas) {
  OpenWorkbook(winsim::office::HostKind::Excel, u"Sheet2");
  GetUILayer().LoginUILayer(host_->MainWindow());
  Json::Value answers = Answers();
  answers["sealServer"]["url"] = "http://127.0.0.1:9";
  dialoglib::testing::WriteAnswers(answers);
  HWND hostWindow = nullptr;
  StartSealOperation(SealMode_SingleSeal, hostWindow);
  ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
  ClickAt(300, 200);
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  const auto sheet = Adapter().FindWorksheetByName(u"Sheet2");
  EXPECT_TRUE(SheetShapeNames(*sheet.Get()).empty()) << "the picture went with the failed stamp";
  EXPECT_TRUE(Adapter().IsSheetProtected(sheet.Get()));
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo(std::string("WLSD&") + kSealCode + "_001"));
  EXPECT_EQ(nullptr, GetProgressWindow());
  EXPECT_TRUE(IsWindowEnabled(DocumentWindow()));
}

// A sheet whose used range spans the whole sheet (A1 and XFD1048576 hold
// values) cannot be digested: the user is told, and nothing stays of the
// stamp.
TEST_F(StampSealTest, ASheetThatCannotBeDigestedIsToldAndLeftAsItWas) {
  OpenWorkbook(winsim::office::HostKind::Excel, u"Sheet2");
  const auto sheet = Adapter().FindWorksheetByName(u"Sheet2");
  ASSERT_TRUE(Adapter().UnprotectWorksheet(sheet.Get()));
  seal_testing::GoToCell(Adapter(), u"Sheet2!XFD1048576");
  SendMessageW(Model().DocumentWindow(), WM_CHAR, u'7', 0);
  SendMessageW(Model().DocumentWindow(), WM_CHAR, u'\r', 0);
  seal_testing::GoToCell(Adapter(), u"Sheet2!A1");
  ASSERT_TRUE(Adapter().ProtectWorksheet(sheet.Get()));
  HWND hostWindow = nullptr;
  StartSealOperation(SealMode_SingleSeal, hostWindow);
  ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
  ClearPrompts();
  ClickAt(300, 200);
  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  EXPECT_EQ(std::vector<std::string>{"无法读取工作表的内容，不能在此工作表上签章！"}, ShownPrompts());
  EXPECT_TRUE(SheetShapeNames(*sheet.Get()).empty()) << "the picture went with the failed stamp";
  EXPECT_TRUE(Adapter().IsSheetProtected(sheet.Get()));
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo(std::string("WLSD&") + kSealCode + "_001"));
}

// Signing answers of the dialog library itself (no seal server): a success
// that lacks part of what a seal needs.
void SignWithoutTheServer(Json::Value& answers, const char* r, const char* sealTime) {
  answers.removeMember("sealServer");
  answers["sign"]["code"] = 0;
  answers["sign"]["r"] = r;
  answers["sign"]["s"] = "5678";
  answers["sign"]["timestamp"] = "TS";
  answers["sealTime"] = sealTime;
}

// Each way a click can fail to stamp: nothing of it stays in the document,
// which keeps its protection, and the user is told why the seal went. A
// stamp that reached the document leaves an empty undo list (an undo would
// bring back the picture it took out again); one stopped before keeps the
// user's entries.
TEST_F(StampSealTest, AStampThatFailsLeavesTheDocumentAsItWas) {
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> answers;
    std::vector<std::string> prompts;
    bool reachedDocument;
  };
  const Case cases[] = {
      {"SMS check refused",
       [](Json::Value& a) {
         a["seal"]["OnlineMode"] = 1;
         a["smsCheck"] = 1;
       },
       {}, false},
      {"SMS check closed", [](Json::Value& a) { a["seal"]["OnlineMode"] = 1; }, {}, false},
      {"server unreachable", [](Json::Value& a) { a["sealServer"]["url"] = "http://127.0.0.1:9"; },
       {"签名失败，请重试，错误码：-1"}, true},
      {"signing refused by the server",
       [](Json::Value& a) {
         a.removeMember("sealServer");
         a["sign"]["code"] = 40021;
       },
       {"签名失败，请重试，错误码：40021"}, true},
      {"no r in the answer", [](Json::Value& a) { SignWithoutTheServer(a, "", "2026-12-17 09:00:00"); },
       {"签名失败，请重试，错误码：-101"}, true},
      {"no seal time", [](Json::Value& a) { SignWithoutTheServer(a, "1234", ""); },
       {"签名失败，请重试，错误码：-102"}, true},
      {"the host refuses the picture's set-up",
       [](Json::Value&) { winsim::office::testing::FailCall("Word.Shape.ZOrder", 1, E_FAIL); },
       {"盖章操作失败"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThreePageDocument();
    GetUILayer().LoginUILayer(host_->MainWindow());
    Json::Value answers = Answers();
    c.answers(answers);
    dialoglib::testing::WriteAnswers(answers);
    StartSingleSeal();
    const int undoBefore = UndoCount();
    ASSERT_LT(0, undoBefore) << "the document has undoable changes of its own";
    ClearPrompts();
    const POINT at = PointOnFirstPage();
    ClickAt(at.x, at.y);
    EXPECT_EQ(c.prompts, ShownPrompts());
    if (c.reachedDocument) {
      EXPECT_EQ(0, UndoCount()) << "no undo brings back the picture taken out again";
    } else {
      EXPECT_LE(undoBefore, UndoCount()) << "the user's entries are kept";
    }
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_TRUE(IsWindowEnabled(DocumentWindow())) << "the window takes input again";
    EXPECT_EQ(nullptr, GetThreadSealController().GetSavedWindowProc());
    EXPECT_EQ(std::vector<std::u16string>{u"Text Box 1"}.size(), ShapeNames(*Document().Get()).size())
        << "only the user's text box is left";
    EXPECT_FALSE(Protected()) << "a stamp that did not happen does not lock the document";
    EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo(std::string("WLSD&") + kSealCode + "_001"));
    EXPECT_EQ(nullptr, GetProgressWindow());
    TearDown();
    SetUp();
  }
}

TEST(SealSigningRequest, TheCertificateIsCutOnlyAfterALateFill) {
  struct Case {
    std::string cert;
    std::string sent;
  };
  const std::string early = std::string(99, 'A') + "=" + std::string(20, 'B');
  const std::string late = std::string(150, 'A') + "=" + std::string(20, 'B');
  const Case cases[] = {
      {early, early},
      {late, late.substr(0, 151)},
      {std::string("AB\0CD", 5), "AB"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SES_ESealInfo2 record;
    record.SetCert(c.cert.data(), c.cert.size());
    record.DocDigest = "0123456789abcdef0123456789abcdef";
    record.CertSerialNumber = "1101";
    const _Sign_Message_Info request = MakeSealSigningRequest(record);
    EXPECT_EQ(c.sent, request.cert);
    EXPECT_EQ(0, request.algo_type);
    EXPECT_EQ(1, request.ou_ext);
    EXPECT_EQ(record.DocDigest, request.hash);
    EXPECT_EQ(record.DocDigest, request.md5);
    EXPECT_EQ("1101", request.sn);
  }
}

}  // namespace

// The adapter over the simulated Excel and ET: worksheet look-up around a
// chart sheet, the five digest parts, shape records and sheet protection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AdapterHostFixture.h"
#include "office_test_support.h"
#include "seal/record/SealInfo.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;
template <class T>
using Ptr = winsim::com::Ptr<T>;


class AdapterSheetTest : public AdapterHostTest {
 protected:
  void OpenWorkbook(HostKind kind = HostKind::Excel) {
    StartHost(kind);
    ASSERT_EQ(S_OK, Model().Open(adapter_testing::AdapterWorkbook()));
  }
  // The size is fixed at 100.5 x 50 so that a fraction shows up in the shape records. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value. The returned pointer owns
  // the reference that AddTextbox gave out.
  Ptr<Excel::Shape> AddTextBox(const std::string& sheet, const std::u16string& name, float left, float top) {
    const auto worksheet = Adapter().FindWorksheetByName(sheet);
    Excel::Shape* shape = nullptr;
    EXPECT_EQ(S_OK, worksheet->GetShapes()->AddTextbox(1, left, top, 100.5f, 50.0f, &shape));
    auto held = Ptr<Excel::Shape>::Adopt(shape);
    held->PutName(name);
    return held;
  }
};

TEST_F(AdapterSheetTest, WorksheetsAreFoundAroundAChartSheet) {
  OpenWorkbook();
  EXPECT_TRUE(Adapter().IsExcel());
  EXPECT_TRUE(Adapter().FindWorksheetByName(u"Sheet1"));
  EXPECT_TRUE(Adapter().FindWorksheetByName(u"Data")) << "the last worksheet stands after the chart sheet";
  EXPECT_FALSE(Adapter().FindWorksheetByName(u"Chart1"));
  EXPECT_FALSE(Adapter().FindWorksheetByName(u"sheet1")) << "letter case counts";
  // The index is a position among all sheets, chart sheets included: Data is the third worksheet
  // but stands fourth. Counting from 1 leaves 0 free to say that the name belongs to no worksheet,
  // as for Chart1 below.
  EXPECT_EQ(4, Adapter().GetWorksheetIndex(u"Data"));
  EXPECT_EQ(0, Adapter().GetWorksheetIndex(u"Chart1"));
  EXPECT_NE(nullptr, Adapter().GetWorksheetPtr("Row"));
}

TEST_F(AdapterSheetTest, PropertiesAndCells) {
  OpenWorkbook();
  // These texts go into the digest, so they are compared literally: another separator, order or
  // number format would give an unchanged workbook a different digest.
  EXPECT_EQ(u"-1,0,0,Sheet1,-4167", Adapter().DigestSheetProperties("Sheet1"));
  EXPECT_EQ(u"23", Adapter().DigestSheetCells("Sheet1"));
  EXPECT_EQ(u"ab7", Adapter().DigestSheetCells("Row"));
  EXPECT_EQ(u"2.5", Adapter().DigestSheetCells("Data"));
  EXPECT_EQ(u"", Adapter().DigestSheetProperties("Gone")) << "a sheet that is not found gives the empty text";
}

TEST_F(AdapterSheetTest, ShapeRecordDropsItsLastCommaAndPartsCompareIt) {
  OpenWorkbook();
  AddTextBox("Sheet1", u"TB", 10, 20);
  const std::string shapesInfo = Adapter().GetShapesInfo();
  // The fields are the name, a number, then left, top, width and height with six decimals, so
  // 100.5 is written as 100.500000. The Word adapter keeps the comma after the last value; here it
  // is dropped, and that decides how many pieces a split at the commas yields.
  EXPECT_EQ("TB,17,10.000000,20.000000,100.500000,50.000000", shapesInfo);
  // Six pieces make no whole record: the stored list is empty.
  EXPECT_EQ(u"", Adapter().DigestSheetShapes("Sheet1", shapesInfo));
  // The box holds no text, so its name follows the digits directly.
  EXPECT_EQ(u"0010TB", Adapter().DigestSheetShapeTexts("Sheet1"));
}

// WLSI&C1_100 is the beginning of WLSI&C1_1000, so a comparison by prefix would mix up the two
// seals. The test also pins how far the picture may stand from its recorded place.
TEST_F(AdapterSheetTest, SealPartCountsOnlyItsOwnSeal) {
  OpenWorkbook();
  AddTextBox("Sheet1", u"WLSI&C1_100", 100.9f, 20);
  AddTextBox("Sheet1", u"WLSI&C1_1000", 300, 20);
  // The box stands at 100.9 and the recorded left is 91, a distance of 9.9, which still counts as
  // in place. With 90 in the next line the distance is 10.9 and the first flag falls to 0, while
  // the other three stay 1. The width of 100.5 against 100 is within the allowance too.
  EXPECT_EQ(u"WLSI&C1_100,1,1,1,1", Adapter().DigestSheetSealShapes("Sheet1", "WLSD&C1_100", 91, 20, 100, 50));
  EXPECT_EQ(u"WLSI&C1_100,0,1,1,1", Adapter().DigestSheetSealShapes("Sheet1", "WLSD&C1_100", 90, 20, 100, 50));
  SES_ESealInfo2 record;
  // The record carries the name of the data shape, WLSD; the look-up has to derive the picture's
  // name, WLSI with the same ending, and reports the sheet it was found on through the second
  // argument.
  record.DataId = "WLSD&C1_100";
  Ptr<Excel::_Worksheet> sheet;
  const auto picture = Adapter().FindSealPictureShapeInSheets(record, &sheet);
  ASSERT_TRUE(picture);
  EXPECT_EQ(u"WLSI&C1_100", picture->GetName());
  EXPECT_EQ(u"Sheet1", sheet->GetName());
}

TEST_F(AdapterSheetTest, EveryWorksheetIsProtectedAndUnlockedAgain) {
  OpenWorkbook();
  // An index of -1 addresses all worksheets at once, and the state then holds one flag for each of
  // them.
  EXPECT_TRUE(Adapter().ProtectDocument(-1));
  ProtectionState state;
  EXPECT_TRUE(Adapter().GetProtectionState(-1, state));
  EXPECT_EQ((std::vector<bool>{true, true, true}), state.flags) << "three worksheets, the chart sheet is none";
  EXPECT_TRUE(Adapter().UnprotectDocument(-1, state, true));
  // The flags tell what was locked before the unlocking, not how the sheets stand now.
  // ReprotectDocument needs that record to know what to lock again.
  EXPECT_EQ((std::vector<bool>{true, true, true}), state.flags);
  EXPECT_FALSE(Adapter().IsSheetProtected(Adapter().FindWorksheetByName(u"Data").Get()));
  EXPECT_TRUE(Adapter().ReprotectDocument(-1, state));
  EXPECT_TRUE(Adapter().IsSheetProtected(Adapter().FindWorksheetByName(u"Data").Get()));
  EXPECT_TRUE(Adapter().GetScreenUpdating()) << "screen updating is back on";
}

// A record of every worksheet taken before a sheet came or went no longer
// says which sheet was which: it is refused whole, and no sheet is locked
// by it.
TEST_F(AdapterSheetTest, ARecordOfAnotherSheetCountIsNotPutBack) {
  OpenWorkbook();
  // The workbook has three worksheets, so one record is a flag too long and the other a flag too
  // short. All flags are true, so a sheet locked by mistake would show in the loop below.
  const std::vector<std::vector<bool>> records = {{true, true, true, true}, {true, true}};
  for (const std::vector<bool>& flags : records) {
    SCOPED_TRACE(flags.size());
    ProtectionState state;
    state.flags = flags;
    EXPECT_FALSE(Adapter().ReprotectDocument(-1, state));
    for (const std::u16string name : {u"Sheet1", u"Row", u"Data"})
      EXPECT_FALSE(Adapter().IsSheetProtected(Adapter().FindWorksheetByName(name).Get()))
          << std::string(name.begin(), name.end());
  }
}

// In a spreadsheet the document name carries the sheet after a space. The version test is false in
// ET, and a key that was not set answers -1.
TEST_F(AdapterSheetTest, IdentityTexts) {
  OpenWorkbook(HostKind::Et);
  EXPECT_EQ("Kingsoft ET", Adapter().GetHostDisplayName());
  EXPECT_EQ("cells.xlsx Sheet1", Adapter().GetDocumentName());
  EXPECT_FALSE(Adapter().IsVersion16());
  EXPECT_TRUE(Adapter().DocAcceptRevisions());
  EXPECT_EQ(-1, Adapter().GetDocStateValue("any"));
}

// A named place is found in pixels from the sheet's corner (default cells
// are 48 x 15 pt, 64 x 20 px at 96 dpi), not on the screen; going there
// selects it.
TEST_F(AdapterSheetTest, NamedPlacesAreFoundFromTheSheetCornerAndGoneTo) {
  for (const HostKind kind : {HostKind::Excel, HostKind::Et}) {
    SCOPED_TRACE(static_cast<int>(kind));
    OpenWorkbook(kind);
    struct Place {
      const char* name;
      float x, y;
    };
    // The point found is the middle of the cell. B2 begins at 64, 20 px and half a cell is 32, 10
    // px, which gives 96, 30. SealHere is row 5, column 3: 2 x 64 + 32 = 160 and 4 x 20 + 10 = 90.
    for (const Place& place : {Place{"B2", 96, 30}, Place{"SealHere", 160, 90}}) {
      float x = -1, y = -1;
      EXPECT_TRUE(Adapter().FindBookmarkRange(place.name, x, y)) << place.name;
      EXPECT_FLOAT_EQ(place.x, x) << place.name;
      EXPECT_FLOAT_EQ(place.y, y) << place.name;
    }
    // The outputs start at a value that no place in this test has, so the check after the failed
    // look-up shows that x was left alone.
    float x = -1, y = -1;
    EXPECT_FALSE(Adapter().FindBookmarkRange("Nowhere", x, y));
    EXPECT_EQ(-1, x);
    // An unknown name is a plain false from FindBookmarkRange, but an exception from these two
    // calls, so their callers have to be ready to catch it.
    EXPECT_THROW(Adapter().GetSheetNamedRange("Nowhere"), _com_error);
    EXPECT_THROW(Adapter().ScrollToBookmark("Nowhere"), _com_error);
    Adapter().ScrollToBookmark("SealHere");
    const auto cell = Adapter().GetExcelApplication()->GetActiveCell();
    EXPECT_EQ(5, cell->GetRow());
    EXPECT_EQ(3, cell->GetColumn());
    // The host ends here so that the next round starts the other kind from nothing.
    TearDown();
  }
}

TEST_F(AdapterSheetTest, QuittingASpreadsheetHostEndsTheProcess) {
  // The block runs in a child process, so the exit does not take the test program with it. The
  // workbook is opened inside the block as well, which leaves the fixture of the parent without a
  // host.
  EXPECT_EXIT(
      {
        OpenWorkbook();
        Adapter().QuitHost();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

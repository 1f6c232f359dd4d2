// .xlsx files written by openpyxl: read, saved with edits, and read back by
// openpyxl; parts the model does not hold come back byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "office/package/file_error.h"
#include "office/testing/model_dump.h"
#include "office/xlsx/xlsx_file.h"
#include "office_test_support.h"

namespace winsim::office {
namespace {

// The returned function holds the workbook by reference, so the workbook must outlive it.
render::PictureBytes BytesOf(const model::Workbook& book) {
  return [&book](const model::PictureData& p) { return xlsx::PictureBytes(book, p); };
}

// Widths in pixels as Excel computes them from the file: the width already
// counts the 5 pixels of padding and gridline (ECMA-376 Part 1, 18.3.1.13),
// and a sheet without a default width takes baseColWidth's.
TEST(OfficeXlsx, ColumnWidthsInPixelsAsExcelComputesThem) {
  // Each expected figure is the width times 7 pixels, the digit width of Calibri 11, to the
  // nearest pixel: 9.140625 * 7 = 63.98 gives 64, and 255 * 7 = 1785. Zero and negative widths
  // both give 0, so a bad width can't move later columns to the left.
  struct Width {
    double width;
    int pixels;
  };
  // 8.7109375: the standard's worked example, 8 digits of Calibri 11
  // (Truncate([8 * 7 + 5] / 7 * 256) / 256) back to 61 pixels.
  for (const Width& w : {Width{8.7109375, 61}, Width{9.140625, 64}, Width{20, 140}, Width{12.7109375, 89},
                         Width{1, 7}, Width{0, 0}, Width{-3, 0}, Width{255, 1785}}) {
    EXPECT_EQ(w.pixels, model::ColumnWidthPixels(w.width)) << w.width;
  }
  // A base counts digits without padding, so 5 pixels are added and the sum goes up to a multiple
  // of 8: 8 * 7 + 5 = 61 gives 64, 10 * 7 + 5 = 75 gives 80, and 0 + 5 gives 8.
  struct Base {
    double base;
    int pixels;
  };
  for (const Base& b : {Base{8, 64}, Base{10, 80}, Base{0, 8}}) {
    EXPECT_EQ(b.pixels, model::DefaultColumnWidthPixels(b.base)) << b.base;
  }

  // One sheet is changed step by step, each setting overriding the one before, so the order of
  // these lines matters. Points are pixels times 0.75: 64 px is 48 pt, 80 px is 60 pt and 61 px is
  // 45.75 pt.
  model::Sheet sheet;
  EXPECT_DOUBLE_EQ(sheet.DefaultColumnWidthPt(), 48) << "baseColWidth 8: 64 px";
  sheet.baseColumnWidth = 10;
  EXPECT_DOUBLE_EQ(sheet.DefaultColumnWidthPt(), 60) << "baseColWidth 10: 80 px";
  sheet.defaultColumnWidth = 8.7109375;
  EXPECT_DOUBLE_EQ(sheet.DefaultColumnWidthPt(), 45.75) << "a given default wins: 61 px";
  sheet.columnWidths[3] = 20;
  // The left edge of column 4 is the sum of the three columns before it: two at the default of
  // 45.75 pt and column 3 at 140 px, or 105 pt, 196.5 pt in all.
  EXPECT_DOUBLE_EQ(sheet.ColumnLeftPt(4), 2 * 45.75 + 105);
}

TEST(OfficeXlsx, ReadsWhatOpenpyxlWrote) {
  const model::Workbook book = xlsx::Open(test::Fixtures() / "sample.xlsx");
  ASSERT_EQ(book.sheets.size(), 3u);
  // Cell references are row first, then column, both counted from 1: {1, 3} is C1 and {2, 3} is
  // C2.
  const model::Sheet& numbers = book.sheets[0];
  EXPECT_EQ(numbers.name, "Numbers");
  EXPECT_EQ(numbers.Value({1, 1}), model::CellValue(1.5));
  EXPECT_EQ(numbers.Value({2, 2}), model::CellValue(u"text 2"));
  EXPECT_EQ(numbers.Value({1, 3}), model::CellValue(true));
  EXPECT_EQ(numbers.Value({2, 3}), model::CellValue(false));
  // A cell the sheet doesn't hold reads as the empty value rather than failing.
  EXPECT_EQ(numbers.Value({9, 9}), model::CellValue());
  EXPECT_EQ(numbers.UsedRange().last, (model::CellRef{5, 3}));
  // openpyxl's width 20 (padding included): 140 px = 105 pt; the default of
  // baseColWidth 8: 64 px = 48 pt.
  EXPECT_DOUBLE_EQ(numbers.ColumnWidthPt(2), 105);
  EXPECT_DOUBLE_EQ(numbers.ColumnWidthPt(1), 48);
  EXPECT_DOUBLE_EQ(numbers.RowHeightPt(2), 30);
  // The cell is the first one that scrolls: B2 keeps row 1 and column A in place.
  EXPECT_EQ(numbers.frozenAt, (model::CellRef{2, 2}));
  ASSERT_EQ(numbers.shapes.size(), 1u);
  const model::SheetShape& picture = numbers.shapes[0];
  EXPECT_EQ(picture.kind, model::SheetShapeKind::Picture);
  EXPECT_DOUBLE_EQ(picture.leftPt, 48 + 105 + 48);  // D3: after A, B, C
  EXPECT_DOUBLE_EQ(picture.topPt, 15 + 30);             // after rows 1 and 2
  EXPECT_EQ(picture.picture.pixelWidth, 40);
  EXPECT_EQ(book.sheets[1].Value({1, 1}), model::CellValue(u"中文"));
  EXPECT_EQ(book.sheets[1].Value({3, 2}), model::CellValue(42.0));
  EXPECT_EQ(book.sheets[2].UsedRange().first, (model::CellRef{1, 1}));
}

TEST(OfficeXlsx, EditedCellsReadBackInOpenpyxl) {
  const auto source = test::Fixtures() / "sample.xlsx";
  model::Workbook book = xlsx::Open(source);
  const auto unchanged = test::TempPath("unchanged.xlsx");
  // Saving without an edit comes first. Once openpyxl describes source and copy alike, differences
  // in the second save can be put down to the edits below.
  xlsx::Save(book, unchanged);
  const std::string before = test::Describe(source);
  EXPECT_EQ(test::Describe(unchanged), before);

  model::Sheet& numbers = book.sheets[0];
  numbers.SetValue({1, 1}, 99.25);
  numbers.SetValue({10, 5}, u"new text");
  // Setting an empty value takes the cell out: B5 must not appear in openpyxl's description at
  // all, not even as an empty text.
  numbers.SetValue({5, 2}, {});
  numbers.SetValue({3, 1}, true);
  book.Protect(0, u"pw", true, true, true);
  const auto edited = test::TempPath("edited.xlsx");
  xlsx::Save(book, edited);
  const std::string after = test::Describe(edited);
  EXPECT_NE(after.find("\"A1\": 99.25"), std::string::npos) << after;
  EXPECT_NE(after.find("\"E10\": \"new text\""), std::string::npos) << after;
  EXPECT_EQ(after.find("\"B5\""), std::string::npos) << after;
  EXPECT_NE(after.find("\"A3\": true"), std::string::npos) << after;
  EXPECT_NE(after.find("\"protected\": true"), std::string::npos) << after;
  // The frozen panes and the picture weren't touched by the edits, so these two checks show that
  // rewriting the sheet keeps them.
  EXPECT_NE(after.find("\"freeze\": \"B2\""), std::string::npos) << after;
  EXPECT_NE(after.find("\"images\": 1"), std::string::npos) << after;

  model::Workbook again = xlsx::Open(edited);
  // The edited workbook in memory and the one read back must dump alike. Each gets its own byte
  // reader, since a picture's bytes are looked up through the workbook that holds it.
  EXPECT_EQ(testing::DumpWorkbook(book, BytesOf(book)), testing::DumpWorkbook(again, BytesOf(again)));
  // The wrong password is tried first, while the sheet is still protected; after the right one
  // there would be nothing left to refuse.
  EXPECT_FALSE(again.Unprotect(0, u"wrong"));
  EXPECT_TRUE(again.Unprotect(0, u"pw"));
}

// A picture placed 160 pt from A1's corner is saved anchored where Excel
// puts it back: in its widths (A 64 px, B 140 px), column C starts at
// 153 pt, so the anchor is column C (2 from 0) and 7 pt (88,900 EMU) into it.
TEST(OfficeXlsx, APictureIsAnchoredWhereExcelWouldShowIt) {
  model::Workbook book = xlsx::Open(test::Fixtures() / "sample.xlsx");
  ASSERT_FALSE(book.sheets[0].shapes.empty());
  book.sheets[0].shapes[0].leftPt = 160;
  const auto path = test::TempPath("anchored.xlsx");
  xlsx::Save(book, path);
  const std::string drawing = test::Entries(path).at("xl/drawings/drawing1.xml");
  EXPECT_NE(drawing.find("<from><col>2</col><colOff>88900</colOff>"), std::string::npos) << drawing;
  // An offset of 7 pt is a whole number of EMU at 12,700 a point, so the position comes back
  // exactly, without rounding.
  EXPECT_DOUBLE_EQ(xlsx::Open(path).sheets[0].shapes[0].leftPt, 160);
}

TEST(OfficeXlsx, PartsTheModelDoesNotHoldComeBackByteForByte) {
  const auto source = test::Fixtures() / "extras.xlsx";
  model::Workbook book = xlsx::Open(source);
  // One cell value and one picture text are changed, which makes the save rewrite the sheet and
  // its drawing. Those are the two parts listed as edited below; the other parts of the source
  // must keep their bytes.
  book.sheets[0].SetValue({1, 1}, 2.0);
  book.sheets[0].shapes[0].alternativeText = "seal";
  const auto path = test::TempPath("extras-saved.xlsx");
  xlsx::Save(book, path);
  const auto before = test::Entries(source);
  const auto after = test::Entries(path);
  const std::set<std::string> edited{"xl/worksheets/sheet1.xml", "xl/drawings/drawing1.xml"};
  for (const auto& [name, bytes] : before) {
    // Stops the test here with the part's name, as the at() below would throw on a missing part.
    ASSERT_TRUE(after.count(name)) << name;
    if (!edited.count(name)) {
      EXPECT_EQ(after.at(name), bytes) << name;
    }
  }
  // These parts are also covered by the loop. Naming them makes the test fail if the fixture ever
  // loses its chart, comment or styles, which the loop alone wouldn't notice.
  EXPECT_EQ(after.at("xl/charts/chart1.xml"), before.at("xl/charts/chart1.xml"));
  EXPECT_EQ(after.at("xl/comments/comment1.xml"), before.at("xl/comments/comment1.xml"));
  EXPECT_EQ(after.at("xl/styles.xml"), before.at("xl/styles.xml"));
  // The chart frame stays in the edited drawing beside the picture.
  EXPECT_NE(after.at("xl/drawings/drawing1.xml").find("graphicFrame"), std::string::npos);
  const model::Workbook again = xlsx::Open(path);
  EXPECT_EQ(again.sheets[0].Value({1, 1}), model::CellValue(2.0));
  EXPECT_EQ(again.sheets[0].shapes.at(0).alternativeText, "seal");
  EXPECT_NE(test::Describe(path).find("\"A1\": 2"), std::string::npos);
}

TEST(OfficeXlsx, TextsThatLookEscapedOrHoldControlsComeBackAsTyped) {
  model::Workbook book = xlsx::New();
  // Each piece breaks if written plainly. "_x0041_" is the file format's own escape for "A", so it
  // would come back as "aAb"; an XML reader turns "\r\n" into "\n"; and the character 1 isn't
  // allowed in XML 1.0 at all. The writer has to escape all three, and the reader has to undo it
  // exactly once.
  const std::u16string typed = u"a_x0041_b\r\nc\x01";
  book.sheets[0].SetValue({1, 1}, typed);
  const auto path = test::TempPath("escaped.xlsx");
  xlsx::Save(book, path);
  EXPECT_EQ(xlsx::Open(path).sheets[0].Value({1, 1}), model::CellValue(typed));
}

TEST(OfficeXlsx, ProtectionFormsAndSelection) {
  model::Workbook book = xlsx::New();
  model::Sheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Sheet1");
  book.Protect(0, u"", true, false, true);
  sheet.protection.selection = model::EnableSelection::NoSelection;
  const auto path = test::TempPath("protect.xlsx");
  xlsx::Save(book, path);
  const std::string xml = test::Entries(path).at("xl/worksheets/sheet1.xml");
  // In the file these attributes say what is locked, not what is allowed, so NoSelection is
  // written as 1 for both kinds of cell.
  EXPECT_NE(xml.find("selectLockedCells=\"1\" selectUnlockedCells=\"1\""), std::string::npos) << xml;
  // The worksheet schema fixes the order of child elements, with the protection after the cell
  // data.
  EXPECT_LT(xml.find("sheetData"), xml.find("sheetProtection"));
  model::Workbook again = xlsx::Open(path);
  EXPECT_TRUE(again.sheets[0].protection.contents);
  EXPECT_FALSE(again.sheets[0].protection.drawingObjects);
  EXPECT_EQ(again.sheets[0].protection.selection, model::EnableSelection::NoSelection);
  EXPECT_TRUE(again.Unprotect(0, u"any"));  // no password: any is accepted
}

TEST(OfficeXlsx, ReferencesAndDefinedNamesResolve) {
  model::Workbook book = xlsx::New();
  // The name is stored as "Total" and looked up below as "total", so names must match without
  // regard to case. Its target carries a sheet name and dollar signs, which must both be
  // understood.
  book.names.push_back({"Total", "Sheet1!$B$2:$C$4", std::nullopt});
  struct Case {
    const char* reference;
    model::CellRef first, last;
  } cases[] = {{"A1", {1, 1}, {1, 1}}, {"$B$3", {3, 2}, {3, 2}}, {"C4:A1", {1, 1}, {4, 3}}, {"total", {2, 2}, {4, 3}}};
  // The corners come back in order whichever way they were written: "C4:A1" gives first {1, 1} and
  // last {4, 3}. Dollar signs don't change the cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const auto resolved = book.Resolve(0, c.reference);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->second.first, c.first);
    EXPECT_EQ(resolved->second.last, c.last);
  }
  EXPECT_FALSE(book.Resolve(0, "NoSuchName").has_value());
  // "A0" has the shape of an address, but rows start at 1, and no defined name has that spelling
  // either.
  EXPECT_FALSE(book.Resolve(0, "A0").has_value());
  // The last cell of a sheet. Column letters count in base 26 from A = 1: X, F, D is 24 * 676 + 6
  // * 26 + 4 = 16384.
  EXPECT_EQ(model::FormatCellRef({1048576, 16384}), "XFD1048576");
}

// A sheet means one thing: cells and rows that could be read two ways fail
// the open naming the cell or row; cells and rows without "r" follow the
// one before.
TEST(OfficeXlsx, ASheetMeansOneThing) {
  struct Case {
    const char* what;
    std::string sheetData;
    const char* refusal;                  // part of the error; null when the sheet opens
    std::map<std::string, double> cells;  // what it then holds
  };
  // A cell without "r" goes one column right of the cell before it in the file, not right of the
  // furthest one: after B2 and then A2 it lands on B2 again, which is refused. In the last case
  // row 2 fills A2, C2 and D2, the row without "r" becomes row 3, and its cell starts at A3.
  const Case cases[] = {
      {"a forged cell before the real one",
       R"(<row r="7"><c r="D7"><v>999</v></c><c r="D7"><v>1</v></c></row>)",
       "cell D7 is given twice",
       {}},
      {"the same cell in two rows of one number",
       R"(<row r="7"><c r="D7"><v>999</v></c></row><row r="7"><c r="D7"><v>1</v></c></row>)",
       "row 7 is given twice",
       {}},
      {"a row given twice with other cells",
       R"(<row r="7"><c r="A7"><v>1</v></c></row><row r="7"><c r="B7"><v>2</v></c></row>)",
       "row 7 is given twice",
       {}},
      {"a cell without r landing on one with r",
       R"(<row r="2"><c r="B2"><v>1</v></c><c r="A2"><v>2</v></c><c><v>3</v></c></row>)",
       "cell B2 is given twice",
       {}},
      {"a cell in another row", R"(<row r="3"><c r="B4"><v>1</v></c></row>)", "cell B4 lies outside its row 3", {}},
      {"a cell in another row, the row without r",
       R"(<row><c r="A2"><v>1</v></c></row>)",
       "cell A2 lies outside its row 1",
       {}},
      {"row 0", R"(<row r="0"><c><v>1</v></c></row>)", "row \"0\" lies outside rows 1..1048576", {}},
      {"a row that is no number", R"(<row r="x"><c><v>1</v></c></row>)", "row \"x\" lies outside", {}},
      {"a row past the last", R"(<row r="1048577"><c><v>1</v></c></row>)", "row \"1048577\" lies outside", {}},
      {"a row without r past the last",
       R"(<row r="1048576"/><row><c><v>1</v></c></row>)",
       "a row after row 1048576 lies past the sheet's last row",
       {}},
      {"a cell in row 0", R"(<row r="1"><c r="A0"><v>1</v></c></row>)", "cell \"A0\" is no cell of a sheet", {}},
      {"a column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "cell \"XFE1\" is no cell of a sheet", {}},
      {"a cell without r past XFD",
       R"(<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>)",
       "a cell after XFD1 lies past column XFD",
       {}},
      {"an address that is no address", R"(<row r="1"><c r="1A"><v>1</v></c></row>)", "cell \"1A\" is no cell", {}},
      {"cells and rows without r follow the one before",
       R"(<row r="2"><c><v>1</v></c><c r="C2"><v>2</v></c><c><v>3</v></c></row><row><c><v>4</v></c></row>)"
       R"(<row r="1048576"><c r="XFD1048576"><v>5</v></c></row>)",
       nullptr,
       {{"A2", 1}, {"C2", 2}, {"D2", 3}, {"A3", 4}, {"XFD1048576", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = test::WriteXlsx("one-thing.xlsx", c.sheetData);
    if (c.refusal != nullptr) {
      // Only FileError is caught, so any other exception fails the test, as does an open that
      // succeeds.
      try {
        (void)xlsx::Open(path);
        ADD_FAILURE() << "opened";
      } catch (const FileError& e) {
        // The message must name the sheet's part straight before the reason. Some cases give just
        // the start of the reason, so the text is searched rather than compared whole.
        EXPECT_NE(std::string(e.what()).find(std::string("xl/worksheets/sheet1.xml: ") + c.refusal), std::string::npos)
            << e.what();
      }
      continue;
    }
    const model::Workbook book = xlsx::Open(path);
    std::map<std::string, double> held;
    // std::get throws if a cell holds something other than a number. Comparing whole maps then
    // catches extra cells as well as missing or misplaced ones.
    for (const auto& [ref, value] : book.sheets[0].cells) held[model::FormatCellRef(ref)] = std::get<double>(value);
    EXPECT_EQ(held, c.cells);
  }
}

}  // namespace
}  // namespace winsim::office

// Where cells stand on the screen: the headings the add-in's fixed offsets
// skip, zoom, frozen panes and the visible range (worked by hand), what a
// press selects, and typing into a cell (cell-edit mode).
#include "excel_test_support.h"
#include "office_test_support.h"
#include "windows.h"
#include "winsim/testing.h"

namespace winsim::office::test {
namespace {

using winsim::testing::MouseButton;

constexpr HRESULT kCellEditMode = static_cast<HRESULT>(0x800AC472);

class ExcelGeometry : public ExcelTest {
 protected:
  void TearDown() override {
    ExcelTest::TearDown();
    winsim::testing::SetScreen(1920, 1080, 96);
  }
  // The client point of a screen point in the document window.
  POINT Client(POINT screen) {
    ScreenToClient(model->DocumentWindow(), &screen);
    return screen;
  }
  void Click(POINT screen) {
    winsim::testing::ClickMouse(MouseButton::Left, screen);
    winsim::testing::PumpMessages();
  }
  std::string ActiveCell() {
    auto cell = app->GetActiveCell();
    return std::to_string(cell->GetRow()) + "," + std::to_string(cell->GetColumn());
  }
};

TEST_F(ExcelGeometry, CellPointsSkipTheHeadingsAndScaleWithZoom) {
  ASSERT_EQ(model->New(), S_OK);
  struct Case {
    int zoom;
    const char16_t* cell;
    double dx, dy;
    POINT client;
  };
  // 96 dpi: pixel = (view + heading) * zoom * 4 / 3, rounded up.
  const Case cases[] = {
      {100, u"A1", 0, 0, {36, 21}},    // 26.5 -> 35.33, 15.25 -> 20.33
      {100, u"B3", 10, 5, {113, 67}},  // (48 + 10 + 26.5) -> 112.67; (30 + 5 + 15.25) -> 67
      {200, u"A1", 0, 0, {71, 41}},    // headings scale with zoom: 70.67, 40.67
      {50, u"C2", 0, 0, {82, 21}},     // (96 + 26.5) / 2 -> 81.67; (15 + 15.25) / 2 -> 20.17
  };
  for (const Case& c : cases) {
    app->GetActiveWindow()->PutZoom(c.zoom);
    const auto screen = model->CellPoint(c.cell, c.dx, c.dy);
    ASSERT_TRUE(screen);
    const POINT client = Client(*screen);
    EXPECT_EQ(client.x, c.client.x) << Narrow(c.cell) << " at " << c.zoom;
    EXPECT_EQ(client.y, c.client.y) << Narrow(c.cell) << " at " << c.zoom;
    Click(*screen);
    auto active = app->GetActiveCell();
    const auto ref = Narrow(c.cell);
    EXPECT_EQ(active->GetColumn(), ref[0] - 'A' + 1) << ref;
    EXPECT_EQ(active->GetRow(), ref[1] - '0') << ref;
  }
  EXPECT_TRUE(ActiveBook()->GetSaved()) << "zoom and clicks are no change";
}

TEST_F(ExcelGeometry, TheAddinsFixedOffsetsLandExactlyOnTheCellArea) {
  // At 288 dpi a point is 4 pixels: the headings end on whole pixels.
  winsim::testing::SetScreen(1920, 1080, 288);
  ASSERT_EQ(model->New(), S_OK);
  auto window = app->GetActiveWindow();
  window->PutZoom(100);
  auto corner = window->GetVisibleRange()->GetCells()->GetItem(1, 1);
  // The add-in: points = pixels * 72 / dpi + corner - 26.5 / - 15.25.
  auto addinPoint = [&](POINT client) {
    return std::pair{client.x * 72.0 / 288 + corner->GetLeft() - 26.5, client.y * 72.0 / 288 + corner->GetTop() - 15.25};
  };
  EXPECT_EQ(addinPoint({106, 61}), (std::pair{0.0, 0.0}));
  POINT origin{0, 0};
  ClientToScreen(model->DocumentWindow(), &origin);
  app->GetActiveCell();
  Worksheet(1)->GetRange(Var(u"C3"))->DoSelect();
  Click({origin.x + 105, origin.y + 61});  // one pixel into the row headings
  EXPECT_EQ(ActiveCell(), "3,3");
  Click({origin.x + 106, origin.y + 60});  // one pixel into the column headings
  EXPECT_EQ(ActiveCell(), "3,3");
  Click({origin.x + 106, origin.y + 61});
  EXPECT_EQ(ActiveCell(), "1,1");
  // 48 pt of column A end at pixel 106 + 192: the next pixel is B's.
  Click({origin.x + 106 + 192, origin.y + 61 + 60});
  EXPECT_EQ(ActiveCell(), "2,2");
  EXPECT_EQ(addinPoint({106 + 192, 61 + 60}), (std::pair{48.0, 15.0}));
}

TEST_F(ExcelGeometry, VisibleRangeWorkedByHand) {
  // The document window: 1920 - 17 = 1903 by (1080 - 160 - 22 - 24) - 20 =
  // 854 pixels, 1427.25 by 640.5 points; less the headings 1400.75 by 625.25.
  ASSERT_EQ(model->New(), S_OK);
  RECT client{};
  GetClientRect(model->DocumentWindow(), &client);
  ASSERT_EQ(client.right, 1903);
  ASSERT_EQ(client.bottom, 854);
  auto window = app->GetActiveWindow();
  struct Case {
    int zoom;
    LONG columns, rows;
  };
  // 1400.75 / 48 = 29.2: 30 columns (AD); 625.25 / 15 = 41.7: 42 rows.
  // At 200: (713.625 - 26.5) / 48 = 14.3: 15; (320.25 - 15.25) / 15 = 20.3: 21.
  for (const Case& c : {Case{100, 30, 42}, Case{200, 15, 21}}) {
    window->PutZoom(c.zoom);
    auto range = window->GetVisibleRange();
    EXPECT_EQ(range->GetRow(), 1);
    EXPECT_EQ(range->GetColumn(), 1);
    EXPECT_EQ(range->GetCount(), c.columns * c.rows) << c.zoom;
    EXPECT_DOUBLE_EQ(range->GetWidth(), 48.0 * c.columns);
    EXPECT_DOUBLE_EQ(range->GetHeight(), 15.0 * c.rows);
  }
  window->PutZoom(100);
  EXPECT_FALSE(window->GetFreezePanes());
  ASSERT_EQ(model->View("scroll-cell", "C5"), S_OK);
  auto scrolled = window->GetVisibleRange();
  EXPECT_EQ(scrolled->GetRow(), 5);
  EXPECT_EQ(scrolled->GetColumn(), 3);
  EXPECT_EQ(scrolled->GetCount(), 30 * 42);
}

TEST_F(ExcelGeometry, FrozenPanesShowTheFrozenCornerFirst) {
  // sample.xlsx: panes frozen at B2; A is 48 pt, B 105, others 48; row 2 is 30 pt.
  OpenCopy(Fixtures() / "sample.xlsx");
  auto window = app->GetActiveWindow();
  EXPECT_TRUE(window->GetFreezePanes());
  ASSERT_EQ(model->View("scroll-cell", "E10"), S_OK);
  auto range = window->GetVisibleRange();
  auto corner = range->GetCells()->GetItem(1, 1);
  EXPECT_EQ(corner->GetRow(), 1);
  EXPECT_EQ(corner->GetColumn(), 1);
  EXPECT_DOUBLE_EQ(corner->GetLeft(), 0);
  // Across: frozen A (48 pt), then E on: E starts at 249 and 1400.75 - 48
  // points of it show, up to 1601.75: (1601.75 - 153) / 48 = 30.2 columns
  // past B: the last is column 33 (AG). Down: frozen row 1 (15 pt), then
  // row 10 (top 150) on, up to 760.25: (760.25 - 45) / 15 = 47.7 rows past
  // row 2: the last is row 50.
  EXPECT_EQ(range->GetCount(), 33 * 50);
  // E10 sits right after the frozen part: (48 + 26.5, 15 + 15.25) * 4 / 3.
  auto e10 = model->CellPoint(u"E10", 0, 0);
  ASSERT_TRUE(e10);
  EXPECT_EQ(Client(*e10).x, 100);
  EXPECT_EQ(Client(*e10).y, 41);
  // D5 is scrolled out of sight: the runner's point scrolls it in first.
  auto d5 = model->CellPoint(u"D5", 0, 0);
  ASSERT_TRUE(d5);
  EXPECT_EQ(Client(*d5).x, 100);
  Click(*d5);
  EXPECT_EQ(ActiveCell(), "5,4");
  ASSERT_EQ(model->View("freeze", "off"), S_OK);
  EXPECT_FALSE(window->GetFreezePanes());
  // Freezing at the active cell, as a user does, is kept in the file.
  ASSERT_EQ(model->View("freeze", "on"), S_OK);
  const auto saved = TempPath("frozen.xlsx");
  ASSERT_EQ(model->SaveAs(saved), S_OK);
  EXPECT_NE(Describe(saved).find("\"freeze\": \"D5\""), std::string::npos) << Describe(saved);
}

TEST_F(ExcelGeometry, APressSelectsTheTopmostVisibleShapeElseTheCell) {
  ASSERT_EQ(model->New(), S_OK);
  auto shapes = Worksheet(1)->GetShapes();
  auto box = shapes->DoAddTextbox(Excel::msoTextOrientationHorizontal, 50, 50, 100, 100);
  const auto png = TempPath("blue.png");
  WriteBytes(png, SolidPng(20, 20, 0x0000FF));
  auto picture = shapes->DoAddPicture(png.u16string(), 0, -1, 100, 100, 100, 100);
  auto selected = [&] {
    const std::string dump = model->Dump();
    const auto at = dump.find("\"selectedShape\":\"");
    return at == std::string::npos ? std::string() : dump.substr(at + 17, dump.find('"', at + 17) - at - 17);
  };
  const auto inBoth = *model->CellPoint(u"A1", 120, 120);
  Click(inBoth);
  EXPECT_EQ(selected(), Narrow(picture->GetName()));
  picture->PutVisible(Excel::msoFalse);
  Click(inBoth);
  EXPECT_EQ(selected(), Narrow(box->GetName()));
  Click(*model->CellPoint(u"F20", 1, 1));
  EXPECT_EQ(selected(), "");
  EXPECT_EQ(ActiveCell(), "20,6");
}

TEST_F(ExcelGeometry, TypingEntersCellEditModeWhichRefusesChangesUntilEnterOrEsc) {
  ASSERT_EQ(model->New(), S_OK);
  SetForegroundWindow(shell.MainWindow());
  EXPECT_EQ(GetFocus(), model->DocumentWindow()) << "the shown workbook takes the keyboard";
  auto sheet = Worksheet(1);
  auto book = ActiveBook();
  winsim::testing::TypeText(u"42");
  winsim::testing::PumpMessages();
  // The add-in's probe: writing a sheet's own name back fails while editing.
  EXPECT_EQ(RaisedBy([&] { sheet->PutName(sheet->GetName()); }), kCellEditMode);
  EXPECT_EQ(RaisedBy([&] { book->DoSave(); }), kCellEditMode);
  EXPECT_EQ(RaisedBy([&] { sheet->GetShapes()->DoAddTextbox(1, 0, 0, 1, 1); }), kCellEditMode);
  EXPECT_EQ(RaisedBy([&] { app->GetActiveWindow()->PutZoom(100); }), kCellEditMode);
  EXPECT_TRUE(book->GetSaved()) << "reading still works";
  winsim::testing::TypeText(u"\r");
  winsim::testing::PumpMessages();
  EXPECT_EQ(RaisedBy([&] { sheet->PutName(sheet->GetName()); }), S_OK);
  VARIANT value = sheet->GetRange(Var(u"A1"))->GetValue();
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_EQ(value.dblVal, 42);
  EXPECT_FALSE(book->GetSaved());
  winsim::testing::TypeText(u"x\x1b");
  winsim::testing::PumpMessages();
  EXPECT_EQ(RaisedBy([&] { sheet->PutName(sheet->GetName()); }), S_OK);
  value = sheet->GetRange(Var(u"A1"))->GetValue();
  EXPECT_EQ(value.dblVal, 42) << "Esc drops the typing";
  ASSERT_EQ(model->View("edit", "on"), S_OK);
  EXPECT_EQ(RaisedBy([&] { book->PutSaved(true); }), kCellEditMode);
  ASSERT_EQ(model->View("edit", "off"), S_OK);
  EXPECT_EQ(RaisedBy([&] { book->PutSaved(true); }), S_OK);
}

}  // namespace
}  // namespace winsim::office::test

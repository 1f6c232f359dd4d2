// Pre-checks, the seal cursor, the page index and the worksheet hit test
// over the simulated hosts.
#include <gtest/gtest.h>

#include <windows.h>
#include <winsim/testing.h>

#include "AdapterHostFixture.h"
#include "gdi/gdi.h"
#include "office_test_support.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;
template <class T>
using Ptr = winsim::com::Ptr<T>;

// A 2 x 2 icon whose content does not matter. Four 32-bit values cover the colour bitmap and are
// more than enough for the one-bit mask. CreateIconIndirect copies both bitmaps, so they are
// deleted here, and the icon passes to the caller.
HICON MakeIcon() {
  const std::uint32_t pixels[4] = {};
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = CreateBitmap(2, 2, 1, 32, pixels);
  info.hbmMask = CreateBitmap(2, 2, 1, 1, pixels);
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return icon;
}

class AdapterViewsTest : public AdapterHostTest {
 protected:
  void OpenDocument() {
    StartHost(HostKind::Word);
    const auto path = office_test::WriteDocx("one-page.docx", "<w:p><w:r><w:t>one page</w:t></w:r></w:p>");
    ASSERT_EQ(S_OK, Model().Open(path));
    // The adapter gets the main window to work from; the page and hit tests measure against the
    // windows it finds there.
    Adapter().UpdateOfficeHWNDs(host_->MainWindow());
  }
};

TEST_F(AdapterViewsTest, TheSealCursorIsReleasedAsAnIconExactlyOnce) {
  StartHost(HostKind::Word);
  // The count is taken relative to the icons already alive in the process, so the expectations do
  // not depend on what the host created at its start.
  const std::size_t before = winsim::testing::LiveIconCount();
  Adapter().SetSealCursor(MakeIcon());
  Adapter().SetSealCursor(MakeIcon());
  EXPECT_EQ(before + 1, winsim::testing::LiveIconCount()) << "the first cursor is released when replaced";
  // The adapter is destroyed ahead of TearDown, which then finds the pointer empty.
  adapter_.reset();
  EXPECT_EQ(before, winsim::testing::LiveIconCount()) << "the last one with the adapter";
}

TEST_F(AdapterViewsTest, PreChecksOfAWordDocument) {
  OpenDocument();
  // A result of 1 comes with a prompt and means stop; 2 passes without one. The second argument
  // asks about a cross-page seal, which needs at least two pages, so this one-page document fails
  // that check even after its pages are counted.
  EXPECT_EQ(1, Adapter().DocumentPreCheck(true, false)) << "no page count yet";
  EXPECT_EQ(std::vector<std::string>{"签章检查失败"}, ShownPrompts());
  ClearPrompts();
  // The pre-check does not count pages by itself: until this call has stored a number, it refuses
  // the document.
  EXPECT_EQ(1, Adapter().RefreshPageCount());
  EXPECT_EQ(2, Adapter().DocumentPreCheck(true, false));
  EXPECT_EQ(1, Adapter().DocumentPreCheck(true, true)) << "a cross-page seal";
  EXPECT_EQ(std::vector<std::string>{"两页以上的文档才能加盖骑缝章！"}, ShownPrompts());
  EXPECT_EQ(0, Adapter().CheckEditable());
}

TEST_F(AdapterViewsTest, PageIndexWithoutPagesOrWindowIsZero) {
  OpenDocument();
  EXPECT_EQ(0, Adapter().GetPageIndexAtScroll(10, 300)) << "nothing counted yet";
  Adapter().RefreshPageCount();
  // Without a document window there is no height to divide by, so the answer is 0 even though the
  // pages are counted by now. The call to UpdateOfficeHWNDs below puts the window back.
  Adapter().SetWindows(host_->MainWindow(), nullptr);
  EXPECT_EQ(0, Adapter().GetPageIndexAtScroll(10, 300)) << "a window without height";
  ASSERT_TRUE(Adapter().UpdateOfficeHWNDs(host_->MainWindow()));
  EXPECT_EQ(1, Adapter().GetPageIndexAtScroll(10, 700)) << "one page: clamped to it";
}

// The page under a point is the page at the window's top until the point
// lies more than 0.2 window heights below that page's end.
TEST_F(AdapterViewsTest, APointCountsForTheNextPageOnlyAFifthOfAWindowBelowThePageEnd) {
  StartHost(HostKind::Word);
  std::string body;
  // A page break follows every paragraph but the last, which gives ten pages; one more break would
  // open an eleventh and upset the percentages below.
  for (int page = 1; page <= 10; ++page)
    body += "<w:p><w:r><w:t>page " + std::to_string(page) + "</w:t>" + (page < 10 ? "<w:br w:type=\"page\"/>" : "") +
            "</w:r></w:p>";
  ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx("ten-pages.docx", body)));
  Adapter().UpdateOfficeHWNDs(host_->MainWindow());
  ASSERT_EQ(10, Adapter().RefreshPageCount());
  Adapter().RefreshScrollBarSize();
  // With the scroll position at 0 the page at the window's top is page 1, which the arithmetic
  // below takes for granted; hence the ASSERT on it.
  Adapter().SetVerticalScroll(0);
  ASSERT_EQ(0, Adapter().GetVerticalScroll());
  // Page 1 ends `end` window heights below the window's top (the scroll
  // bar's size makes percent of the document into window heights).
  const float bar = static_cast<float>(Adapter().GetScrollBarSize());
  // One of ten pages is 10 percent of the document. If the bar's size is 20, a window shows 20
  // percent and page 1 ends 10 / 20 = 0.5 window heights down. With a size of 0 the division is
  // left out.
  const float end = bar > 0.0f ? (100.0f / 10.0f) / bar : 100.0f / 10.0f;
  RECT window{};
  GetWindowRect(Adapter().GetDocumentWindow(), &window);
  const float height = static_cast<float>(window.bottom - window.top);
  // Turns a distance from the end of page 1, in window heights, into a screen coordinate. With end
  // 0.5 and a window 600 px high, 0.1 gives (0.5 + 0.1) x 600 = 360 px below the window's top.
  const auto pageAt = [&](float belowEnd) {
    return Adapter().GetPageIndexAtScroll(10.0f, static_cast<float>(window.top) + (end + belowEnd) * height);
  };
  EXPECT_EQ(1, pageAt(-0.1f));
  EXPECT_EQ(1, pageAt(0.1f)) << "a tenth below the end still counts for the page";
  // 0.19 and 0.21 sit close on either side of the limit of 0.2 and leave a little room for float
  // rounding.
  EXPECT_EQ(1, pageAt(0.19f));
  EXPECT_EQ(2, pageAt(0.21f));
  EXPECT_EQ(2, pageAt(0.5f));
}

TEST_F(AdapterViewsTest, ViewSettingsComeBackUnlessTheUserChangedThem) {
  OpenDocument();
  ASSERT_TRUE(Adapter().SetWordViewType(3));
  // The settings have to be saved before the zoom changes, as RestoreViewSettings goes back to
  // this state: the columns rise to 80 and then return to 1.
  Adapter().SaveViewSettings();
  EXPECT_EQ(1, Adapter().SetPaneZoom(120, 100));
  EXPECT_EQ(80, Adapter().GetZoomPageColumns()) << "page columns are limited to 80";
  Adapter().RestoreViewSettings();
  EXPECT_EQ(1, Adapter().GetZoomPageColumns());
}

TEST_F(AdapterViewsTest, AWordClickOnASealPictureFindsItAndKeepsItsPage) {
  OpenDocument();
  Adapter().RefreshPageCount();
  const auto file = office_test::TempPath("seal.png");
  office_test::WriteBytes(file, office_test::SolidPng(40, 40, 0xFF0000));
  const auto document = Adapter().GetWordApplication()->GetActiveDocument();
  auto seal = document->GetShapes()->AddPictureFrom(file.u16string());
  seal->PutName(u"WLSI&C1_001");
  auto data = document->GetShapes()->AddTextboxAt(1, 0, 0, 1, 1);
  data->PutName(u"WLSD&C1_001");
  std::int32_t left = 0, top = 0, width = 0, height = 0;
  // The click position is taken from the rectangle that the adapter itself reports, so the test
  // does not depend on where the host lays out the picture.
  ASSERT_TRUE(Adapter().GetObjectScreenRect(Adapter().GetWordApplication()->GetActiveWindow().Get(), seal.Get(),
                                            left, top, width, height));
  // Nothing is stored under the picture's name before the click, hence -1. The hit test is what
  // writes the page there, as a side effect that later calls read.
  EXPECT_EQ(-1, Adapter().GetDocStateValue("WLSI&C1_001"));
  const auto hit = Adapter().FindSealShapeAtPoint(static_cast<float>(left + width / 2),
                                                  static_cast<float>(top + height / 2));
  ASSERT_TRUE(hit);
  EXPECT_EQ(u"WLSI&C1_001", hit->GetName());
  EXPECT_EQ(1, Adapter().GetDocStateValue("WLSI&C1_001")) << "the page is kept for the next call";
  // Five pixels past the right edge is a miss, so the hit above was due to the picture and not to
  // the page.
  EXPECT_FALSE(Adapter().FindSealShapeAtPoint(static_cast<float>(left + width + 5), static_cast<float>(top)));
}

TEST_F(AdapterViewsTest, BookmarksThatDoNotExistAnswerFalse) {
  OpenDocument();
  float x = -1, y = -1;
  // A missing bookmark is a plain false here and leaves the outputs untouched, while
  // GetBookmarkRange throws for the same name.
  EXPECT_FALSE(Adapter().FindBookmarkRange("nowhere", x, y));
  EXPECT_EQ(-1, x);
  EXPECT_THROW(Adapter().GetBookmarkRange("nowhere"), _com_error);
}

class AdapterSheetViewsTest : public AdapterHostTest {
 protected:
  void NewWorkbook() {
    StartHost(HostKind::Excel);
    ASSERT_EQ(S_OK, Model().New());
  }
};

TEST_F(AdapterSheetViewsTest, ACellInEditModeStopsWithPrompt8AndKeepsTheSavedFlag) {
  NewWorkbook();
  bool saved = false;
  ASSERT_TRUE(Adapter().GetDocumentSaved(saved));
  ASSERT_EQ(S_OK, Model().View("edit", "on"));
  EXPECT_EQ(1, Adapter().CheckEditable());
  EXPECT_EQ(std::vector<std::string>{"不能在编辑模式下进行签章，请将光标置为选定状态！"}, ShownPrompts());
  // The variable starts as the opposite of the expected value, so the comparison fails if
  // GetDocumentSaved reports success without writing it.
  bool after = !saved;
  ASSERT_TRUE(Adapter().GetDocumentSaved(after));
  EXPECT_EQ(saved, after);
  ASSERT_EQ(S_OK, Model().View("edit", "off"));
  // Prompts add up until they are cleared; without this the message from edit mode would still be
  // listed at the end.
  ClearPrompts();
  EXPECT_EQ(0, Adapter().CheckEditable());
  EXPECT_TRUE(ShownPrompts().empty());
}

TEST_F(AdapterSheetViewsTest, AClickFromC5ReachesTheSealPictureThere) {
  NewWorkbook();
  ASSERT_EQ(S_OK, Model().View("scroll-cell", "C5"));
  const auto sheet = Adapter().GetActiveWorksheet();
  // After scrolling, the first visible cell is C5, and its Left and Top say how much of the sheet
  // lies hidden before the window.
  const auto corner = Adapter().GetExcelApplication()->GetActiveWindow()->GetVisibleRange()->GetCells()->GetItem(1, 1);
  const float left = static_cast<float>(corner->GetLeft());
  const float top = static_cast<float>(corner->GetTop());
  // The click 100 px right and 40 px down at 96 dpi lands on
  // (75 + C5.Left - 26.5, 30 + C5.Top - 15.25) in points.
  const float x = 75 + left - 26.5f;
  const float y = 30 + top - 15.25f;
  Excel::Shape* raw = nullptr;
  // The box ends exactly at the computed point: 5 wide from x - 5 and 5 high from y - 5. The click
  // therefore lands on its lower right corner, the hardest spot that must still count.
  ASSERT_EQ(S_OK, sheet->GetShapes()->AddTextbox(1, x - 5, y - 5, 5, 5, &raw));
  auto seal = Ptr<Excel::Shape>::Adopt(raw);
  seal->PutName(u"WLSI&C1_001");
  const auto hit = Adapter().FindSheetSealShapeAtPoint(100, 40);
  ASSERT_TRUE(hit) << "the right and bottom edges belong to the picture";
  EXPECT_EQ(u"WLSI&C1_001", hit->GetName());
  // The same shape is renamed in place, so the name alone makes the difference between hit and
  // miss.
  seal->PutName(u"WLSD&C1_001");
  EXPECT_FALSE(Adapter().FindSheetSealShapeAtPoint(100, 40)) << "data shapes are never answered";
  // The picture's name is restored first, so the next miss comes from the position: 102 px is 76.5
  // pt, which is 1.5 pt beyond the right edge.
  seal->PutName(u"WLSI&C1_001");
  EXPECT_FALSE(Adapter().FindSheetSealShapeAtPoint(102, 40));
}

}  // namespace

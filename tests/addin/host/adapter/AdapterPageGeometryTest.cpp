// Page geometry over the simulated Word: the page figures in pixels, the
// page setup under a point, page rectangles, selection moves, view anchors
// and the scroll-bar size, and what each leaves of protection, the saved
// flag and the view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <windows.h>

#include "AdapterHostFixture.h"
#include "office/testing/host_testing.h"
#include "office_test_support.h"

namespace {

using adapter_testing::AdapterHostTest;
using winsim::office::HostKind;
namespace office_test = winsim::office::test;
namespace office_control = winsim::office::testing;
template <class T>
using Ptr = winsim::com::Ptr<T>;

// Paragraphs of full lines, so that text runs across the page's width.
std::string Paragraphs(int count) {
  std::string line;
  for (int i = 0; i < 60; ++i) line += "seal ";
  std::string body;
  for (int i = 0; i < count; ++i) body += "<w:p><w:r><w:t>" + line + "</w:t></w:r></w:p>";
  return body;
}

// A section of the given size and margins, all in twips.
std::string Section(int width, int height, int left, int right, int top, int bottom) {
  return "<w:sectPr><w:pgSz w:w=\"" + std::to_string(width) + "\" w:h=\"" + std::to_string(height) +
         "\"/><w:pgMar w:left=\"" + std::to_string(left) + "\" w:right=\"" + std::to_string(right) + "\" w:top=\"" +
         std::to_string(top) + "\" w:bottom=\"" + std::to_string(bottom) + "\"/></w:sectPr>";
}

class AdapterPageGeometryTest : public AdapterHostTest {
 protected:
  void Open(const std::string& body, std::u16string version = u"16.0") {
    StartHost(HostKind::Word, std::move(version));
    ASSERT_EQ(S_OK, Model().Open(office_test::WriteDocx("pages.docx", body)));
    ASSERT_TRUE(Adapter().UpdateOfficeHWNDs(host_->MainWindow()));
  }
  // 300 x 300 pt pages (400 px at 96 dpi) with 50 pt margins: several
  // pages fit the window.
  void OpenSmallPages(std::u16string version = u"16.0") {
    Open(Paragraphs(12) + Section(6000, 6000, 1000, 1000, 1000, 1000), std::move(version));
  }
  Ptr<Word::_Document> Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }
  Ptr<Word::Window> Window() { return Adapter().GetWordApplication()->GetActiveWindow(); }
  Word::Window::Rect ScreenBoxOf(IDispatch* object) { return Window()->PointOf(object); }
  // The document protected by the add-in, with its saved flag as given.
  void Lock(bool saved) {
    ASSERT_TRUE(Adapter().ProtectDocument(0));
    Document()->PutSaved(saved);
  }
  long PageOfSelection() {
    VARIANT page = Adapter().GetWordApplication()->GetSelection()->GetRange()->GetInformation(3);
    return page.lVal;
  }
};

TEST_F(AdapterPageGeometryTest, PageFiguresArePixelsOfTheFirstPageAndTheMargins) {
  // 500 x 700 pt, margins 50 / 60 / 70 / 80 pt: every figure differs.
  Open(Paragraphs(1) + Section(10000, 14000, 1000, 1200, 1400, 1600));
  EXPECT_EQ(0, Adapter().GetCachedPageWidth()) << "nothing before the first refresh";
  Adapter().RefreshPageMetrics();
  EXPECT_NEAR(666.67, Adapter().GetCachedPageWidth(), 0.01);
  EXPECT_NEAR(933.33, Adapter().GetCachedPageHeight(), 0.01);
  EXPECT_NEAR(66.67, Adapter().GetCachedLeftMargin(), 0.01);
  EXPECT_NEAR(80.00, Adapter().GetCachedRightMargin(), 0.01);
  EXPECT_NEAR(93.33, Adapter().GetCachedTopMargin(), 0.01);
  EXPECT_NEAR(106.67, Adapter().GetCachedBottomMargin(), 0.01);

  // The same section, read under a point on its text, in points.
  const auto first = Document()->GetRange(Word::LongArg(0), Word::LongArg(1));
  const Word::Window::Rect box = ScreenBoxOf(first.Get());
  const std::int32_t x = box.left + box.width / 2, y = box.top + box.height / 2;
  struct Read {
    const char* name;
    float (COfficeDocAdapter::*read)(std::int32_t, std::int32_t);
    float points;
  };
  const Read reads[] = {
      {"left", &COfficeDocAdapter::GetLeftMarginAtPoint, 50},   {"right", &COfficeDocAdapter::GetRightMarginAtPoint, 60},
      {"top", &COfficeDocAdapter::GetTopMarginAtPoint, 70},     {"bottom", &COfficeDocAdapter::GetBottomMarginAtPoint, 80},
      {"width", &COfficeDocAdapter::GetPageWidthAtPoint, 500},  {"height", &COfficeDocAdapter::GetPageHeightAtPoint, 700},
  };
  for (const Read& read : reads) {
    SCOPED_TRACE(read.name);
    EXPECT_EQ(read.points, (Adapter().*read.read)(x, y));
    EXPECT_EQ(0, (Adapter().*read.read)(2, 2)) << "no text under the window's corner";
  }
  office_control::FailCall("Word.Range.PageSetup", 1, E_FAIL);
  EXPECT_EQ(0, Adapter().GetLeftMarginAtPoint(x, y)) << "a host error answers 0";
}

TEST_F(AdapterPageGeometryTest, SpreadsheetHostsHaveNoPageFigures) {
  StartHost(HostKind::Excel);
  ASSERT_EQ(S_OK, Model().New());
  Adapter().RefreshPageMetrics();
  EXPECT_EQ(0, Adapter().GetCachedPageWidth());
  EXPECT_EQ(0, Adapter().RefreshScrollBarSize());
  EXPECT_EQ(0, Adapter().GetPageScreenRect(1).height);
}

// Measuring unlocks the document; it is locked again and its saved flag
// kept on every path, a host error in the middle included.
TEST_F(AdapterPageGeometryTest, MeasuringLeavesProtectionAndTheSavedFlagAsTheyWere) {
  struct Case {
    const char* failing;  // nullptr: nothing fails
    bool saved;
  };
  for (const Case c : {Case{nullptr, true}, Case{nullptr, false}, Case{"Word.Page.Width", true},
                       Case{"Word.PageSetup.TopMargin", false}}) {
    SCOPED_TRACE(std::string(c.failing ? c.failing : "no fault") + (c.saved ? ", saved" : ", unsaved"));
    Open(Paragraphs(2));
    Lock(c.saved);
    if (c.failing != nullptr) {
      office_control::FailCall(c.failing, 1, E_FAIL);
      EXPECT_THROW(Adapter().RefreshPageMetrics(), _com_error) << "the error reaches the caller";
      EXPECT_EQ(0, Adapter().GetCachedPageWidth()) << "nothing half measured is kept";
    } else {
      Adapter().RefreshPageMetrics();
      EXPECT_LT(0, Adapter().GetCachedPageWidth());
    }
    EXPECT_TRUE(Adapter().IsDocumentProtected(Document().Get()));
    EXPECT_EQ(c.saved, Document()->GetSaved());
    TearDown();
  }
}

TEST_F(AdapterPageGeometryTest, PageRectanglesFollowOneAnotherByAPageAndAGap) {
  OpenSmallPages();
  ASSERT_LE(3, Adapter().RefreshPageCount());
  const auto first = Adapter().GetPageScreenRect(1);
  const auto second = Adapter().GetPageScreenRect(2);
  EXPECT_LT(0, first.width);
  EXPECT_EQ(first.left, second.left);
  EXPECT_NEAR(400 + 10, second.top - first.top, 1) << "a 400 px page and the 10 px gap";
  for (const std::int32_t beyond : {0, -1, 99}) {
    const auto none = Adapter().GetPageScreenRect(beyond);
    EXPECT_EQ(0, none.left | none.top | none.width | none.height) << beyond;
  }
}

// Word 12 refuses page reads of a protected document: the walk unlocks
// and locks again, also when a read fails.
TEST_F(AdapterPageGeometryTest, Word12LocksAgainAfterThePageWalk) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "a read fails" : "no fault");
    OpenSmallPages(u"12.0");
    Lock(true);
    office_control::ClearCalls();
    if (fail) {
      office_control::FailCall("Word.Rectangle.Range", 1, E_FAIL);
      EXPECT_THROW(Adapter().GetPageScreenRect(1), _com_error);
    } else {
      EXPECT_LT(0, Adapter().GetPageScreenRect(1).height);
    }
    int unprotects = 0;
    for (const auto& call : office_control::Calls()) unprotects += call.member == "Word.Document.Unprotect";
    EXPECT_EQ(1, unprotects);
    EXPECT_TRUE(Adapter().IsDocumentProtected(Document().Get()));
    TearDown();
  }
}

TEST_F(AdapterPageGeometryTest, AClickCountsOnlyOnThePageShownThere) {
  OpenSmallPages();
  Adapter().RefreshPageCount();
  Adapter().RefreshScrollBarSize();
  const auto first = Adapter().GetPageScreenRect(1);
  const auto second = Adapter().GetPageScreenRect(2);
  // The text rectangle lies 50 pt (67 px) inside the page on every side.
  const std::int32_t pageLeft = first.left - 67, pageTop = first.top - 67;
  EXPECT_TRUE(Adapter().GetPageRectAtPosition(first.left + 10, first.top + 10));
  EXPECT_TRUE(Adapter().GetPageRectAtPosition(pageLeft + 3, pageTop + 3)) << "the margin is on the page";
  EXPECT_TRUE(Adapter().GetPageRectAtPosition(second.left + 10, second.top + second.height - 10));
  EXPECT_TRUE(ShownPrompts().empty());
  EXPECT_FALSE(Adapter().GetPageRectAtPosition(pageLeft - 5, first.top + 10)) << "left of the page";
  EXPECT_FALSE(Adapter().GetPageRectAtPosition(first.left + 10, pageTop + 400 + 5)) << "the gap below page 1";
  EXPECT_EQ(std::vector<std::string>(2, "无法在文档页范围之外签章！"), ShownPrompts());
}

// The scroll estimate works in whole percents of the document: on a long
// document it names a page near the click, and the page under the click is
// found among its neighbours. Clicks at the top, middle and bottom of the
// first, a middle and the last page, and in the gap between two pages.
TEST_F(AdapterPageGeometryTest, TheClickedPageIsFoundOnDocumentsOfAnyLength) {
  enum Where { kTop, kMiddle, kBottom, kGapBelow, kGapAbove };
  for (const int count : {1, 10, 100, 150, 300, 1000}) {
    SCOPED_TRACE(std::to_string(count) + " pages");
    std::string body;
    for (int page = 1; page <= count; ++page)
      body += "<w:p><w:r><w:t>page " + std::to_string(page) + "</w:t>" +
              (page < count ? "<w:br w:type=\"page\"/>" : "") + "</w:r></w:p>";
    // 300 x 300 pt pages (400 px) with 50 pt (67 px) margins.
    Open(body + Section(6000, 6000, 1000, 1000, 1000, 1000));
    ASSERT_EQ(count, Adapter().RefreshPageCount());
    Adapter().RefreshScrollBarSize();
    for (const int page : {1, (count + 1) / 2, count}) {
      SCOPED_TRACE("page " + std::to_string(page));
      const auto selection = Adapter().GetWordApplication()->GetSelection();
      Adapter().SelectionGoToPage(selection.Get(), page);
      Window()->ScrollIntoViewOf(selection->GetRange().Get(), Word::LongArg(1));
      const auto text = Adapter().GetPageScreenRect(page);
      ASSERT_LT(0, text.height);
      const std::int32_t top = text.top - 67, x = text.left + 10;
      struct Click {
        Where where;
        std::int32_t y;
        std::int32_t expected;  // 0: no page there
      };
      const Click clicks[] = {{kTop, top + 2, page},
                              {kMiddle, top + 200, page},
                              {kBottom, top + 397, page},
                              {kGapBelow, top + 405, 0},
                              {kGapAbove, top - 5, 0}};
      for (const Click& click : clicks) {
        SCOPED_TRACE("click " + std::to_string(click.where));
        EXPECT_EQ(click.expected, Adapter().GetPageAtPoint(x, click.y));
        ClearPrompts();
        EXPECT_EQ(click.expected != 0, Adapter().GetPageRectAtPosition(x, click.y));
        EXPECT_EQ(click.expected != 0, ShownPrompts().empty()) << "prompt 10 only off the pages";
        EXPECT_EQ(click.expected != 0 ? click.expected : Adapter().GetPageIndexAtScroll(x, click.y),
                  Adapter().GetPageIndexAtPoint(x, click.y));
      }
    }
    TearDown();
  }
}

TEST_F(AdapterPageGeometryTest, SelectionMovesToAPageAndBackToTheStart) {
  OpenSmallPages();
  const auto selection = Adapter().GetWordApplication()->GetSelection();
  Adapter().SelectionGoToPage(selection.Get(), 3);
  EXPECT_EQ(3, PageOfSelection());
  Lock(false);
  Adapter().MoveSelectionToStart();
  EXPECT_EQ(1, PageOfSelection());
  EXPECT_TRUE(Adapter().IsDocumentProtected(Document().Get()));
  EXPECT_FALSE(Document()->GetSaved());

  // A move the host refuses is swallowed; the lock and the flag come back.
  Adapter().SelectionGoToPage(selection.Get(), 2);
  Document()->PutSaved(true);
  office_control::FailCall("Word.Selection.HomeKey", 1, E_FAIL);
  Adapter().MoveSelectionToStart();
  EXPECT_EQ(2, PageOfSelection());
  EXPECT_TRUE(Adapter().IsDocumentProtected(Document().Get()));
  EXPECT_TRUE(Document()->GetSaved());
}

TEST_F(AdapterPageGeometryTest, GoingToABookmarkShowsAndSelectsIt) {
  Open(Paragraphs(12) +
       "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"SealPlace\"/><w:r><w:t>here</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"0\"/></w:p>" +
       Section(6000, 6000, 1000, 1000, 1000, 1000));
  EXPECT_THROW(Adapter().ScrollToBookmark("Nowhere"), _com_error);
  Adapter().ScrollToBookmark("SealPlace");
  EXPECT_EQ(u"here", Adapter().GetWordApplication()->GetSelection()->GetRange()->GetText());
  const auto mark = Document()->GetBookmarks()->GetItem(u"SealPlace")->GetRange();
  RECT client{};
  GetWindowRect(Adapter().GetDocumentWindow(), &client);
  const Word::Window::Rect box = ScreenBoxOf(mark.Get());
  EXPECT_LE(client.top, box.top);
  EXPECT_GE(client.bottom, box.top + box.height) << "the bookmark is in view";
  float x = 0, y = 0;
  ASSERT_TRUE(Adapter().FindBookmarkRange("SealPlace", x, y));
  EXPECT_FLOAT_EQ(box.left + box.width / 2.0f, x);
  EXPECT_FLOAT_EQ(box.top + box.height / 2.0f, y);
}

// A long document of full lines on A4 pages: text at the screen centre.
class AdapterViewAnchorTest : public AdapterPageGeometryTest {
 protected:
  void OpenLong() { Open(Paragraphs(80)); }
  std::int32_t TopOf(const Ptr<Word::Range>& range) { return ScreenBoxOf(range.Get()).top; }
  // The range at the screen centre now.
  Ptr<Word::Range> CentreRange() {
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    Ptr<Word::Range> range;
    const auto found = Window()->GetRangeFromPoint(x, y);
    if (found) found->QueryInterface(Word::IID_Range, range.OutVoid());
    return range;
  }
  // Scrolls from the percentage on until the screen centre shows text (or
  // shows none); the percentage reached.
  std::int32_t ScrollUntilCentreHasText(std::int32_t from, bool text) {
    for (std::int32_t percent = from; percent <= 100; ++percent) {
      Adapter().SetVerticalScroll(percent);
      if (static_cast<bool>(CentreRange()) == text) return percent;
    }
    ADD_FAILURE() << "no such scroll position";
    return from;
  }
};

TEST_F(AdapterViewAnchorTest, TheViewComesBackToTheRememberedHeightFromEitherSide) {
  OpenLong();
  ScrollUntilCentreHasText(40, true);
  const auto centre = CentreRange();
  ASSERT_TRUE(centre);
  const std::int32_t remembered = TopOf(centre);
  Adapter().SaveViewAnchor("OnSealing");
  for (const std::int32_t elsewhere : {0, 100, 41}) {
    SCOPED_TRACE(elsewhere);
    Adapter().SetVerticalScroll(elsewhere);
    Adapter().RestoreViewAnchor("OnSealing", false);
    // One small scroll is 20 px: the nearer side is within half of it.
    EXPECT_LE(std::abs(TopOf(centre) - remembered), 10);
  }
  Adapter().RestoreViewAnchor("OnSealing", true);
  Adapter().SetVerticalScroll(0);
  Adapter().RestoreViewAnchor("OnSealing", false);
  EXPECT_EQ(0, Adapter().GetVerticalScroll()) << "an erased anchor moves nothing";
}

TEST_F(AdapterViewAnchorTest, AHeightThatCannotBeReachedEndsWhereScrollingStops) {
  OpenLong();
  Adapter().SetVerticalScroll(0);
  Adapter().SaveViewAnchor("OnSetupSeal");
  // Half the zoom puts the remembered text higher than any scroll can.
  auto zoom = Window()->GetView()->GetZoom();
  zoom->PutPercentage(50);
  Adapter().RestoreViewAnchor("OnSetupSeal", true);
  EXPECT_EQ(0, Adapter().GetVerticalScroll());
}

TEST_F(AdapterViewAnchorTest, NoTextAtTheScreenCentreLeavesNoAnchor) {
  // The last page holds one word at its top: at the end, the screen centre
  // shows empty page.
  Open(Paragraphs(80) + "<w:p><w:r><w:br w:type=\"page\"/><w:t>end</w:t></w:r></w:p>");
  ScrollUntilCentreHasText(30, true);
  Adapter().SaveViewAnchor("OnSealing");
  Adapter().SetVerticalScroll(100);
  ASSERT_FALSE(CentreRange()) << "the fixture needs an empty screen centre";
  Adapter().SaveViewAnchor("OnSealing");
  Adapter().SetVerticalScroll(0);
  Adapter().RestoreViewAnchor("OnSealing", true);
  EXPECT_EQ(0, Adapter().GetVerticalScroll()) << "the older anchor is gone too";
}

TEST_F(AdapterViewAnchorTest, ScrollBarSizeIsTheShareOfOneWindowAndTheViewStays) {
  OpenLong();
  // With text at the screen centre the anchor brings the view back; without
  // it the scroll percentage does.
  for (const bool text : {true, false}) {
    SCOPED_TRACE(text ? "text at the centre" : "no text at the centre");
    const std::int32_t before = ScrollUntilCentreHasText(20, text);
    const std::int32_t size = Adapter().RefreshScrollBarSize();
    EXPECT_EQ(size, Adapter().GetScrollBarSize());
    EXPECT_LT(0, size);
    EXPECT_GT(20, size) << "80 paragraphs take many window heights";
    EXPECT_LE(std::abs(Adapter().GetVerticalScroll() - before), 1);
    EXPECT_TRUE(Adapter().GetWordApplication()->GetScreenUpdating());
  }
  Open(Paragraphs(1) + Section(6000, 6000, 1000, 1000, 1000, 1000));
  EXPECT_EQ(100, Adapter().RefreshScrollBarSize()) << "one window shows everything";
}

}  // namespace

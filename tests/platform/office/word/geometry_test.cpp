// Geometry worked out by hand. The shell's document area is (0,160)-(1000,460)
// on the screen; less the 22 px status bar the document frame is 278 px high,
// and "_WwG" is 983 px wide beside the 17 px scroll bar. The document has ten
// "x" paragraphs on 200 x 200 pt pages with 20 pt margins and 20 pt lines:
// eight lines a page, two pages, paragraph i at position 2i.
//   zoom 100: 4/3 px a point; pages 266.67 px, gaps 10 px; H = 563.33 px;
//     page 1 top 10, page 2 top 286.67; pages' left (983 - 266.67) / 2 = 358.17.
//   zoom 50: 2/3 px a point; pages 133.33 px, gaps 5 px; H = 281.67 px;
//     page 2 top 143.33; left 424.83.
#include <cmath>

#include "win32/message.h"
#include "word_test_support.h"

namespace winsim::office::word::test {
namespace {

class GeometryTest : public WordTest {
 protected:
  void SetUp() override {
    WordTest::SetUp();
    ASSERT_EQ(model_->Open(HandWorkedDocx("geometry.docx", 10)), S_OK);
    doc_ = Active();
    window_ = doc_->GetActiveWindow();
  }
  void TearDown() override {
    window_.Reset();
    doc_.Reset();
    WordTest::TearDown();
  }
  Word::Ptr<Word::Range> At(long position) { return doc_->GetRange(Word::LongArg(position), Word::LongArg(position)); }
  float Information(Word::Range& range, long type) {
    VARIANT v = range.GetInformation(type);
    EXPECT_EQ(v.vt, VT_R4);
    return v.fltVal;
  }
  long Page(Word::Range& range) {
    VARIANT v = range.GetInformation(3);
    EXPECT_EQ(v.vt, VT_I4);
    return v.lVal;
  }

  Word::Ptr<Word::_Document> doc_;
  Word::Ptr<Word::Window> window_;
};

TEST_F(GeometryTest, GetPointRangeFromPointAndInformationAgreeAtTwoZoomsAndAfterScrolling) {
  struct Case {
    const char* what;
    long zoom;
    long scrollPercent;  // -1: none
    long left, top;      // GetPoint of paragraph 8 (page 2, 20 pt / 20 pt from its corner)
  };
  const Case cases[] = {
      {"zoom 100", 100, -1, 385, 473},   // 0 + 358.17 + 26.67; 160 + 286.67 + 26.67
      {"zoom 50", 50, -1, 438, 317},     // 424.83 + 13.33; 160 + 143.33 + 13.33
      {"zoom 100 at 50 %", 100, 50, 385, 191},  // scroll round(0.5 x 563.33) = 282
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->GetActivePane()->GetZooms()->GetItem(3)->PutPercentage(c.zoom);
    window_->PutVerticalPercentScrolled(c.scrollPercent < 0 ? 0 : c.scrollPercent);
    auto range = At(16);
    EXPECT_EQ(Page(*range.Get()), 2);
    EXPECT_FLOAT_EQ(Information(*range.Get(), 5), 20.0f);
    EXPECT_FLOAT_EQ(Information(*range.Get(), 6), 20.0f);
    const Word::Window::Rect r = window_->PointOf(range.Get());
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.height, std::lround(20 * c.zoom / 100.0 * 4 / 3));
    // The point just inside that character finds it again.
    auto found = window_->GetRangeFromPoint(r.left + 1, r.top + 2);
    ASSERT_TRUE(found);
    Word::Ptr<Word::Range> back;
    ASSERT_EQ(found->QueryInterface(Word::IID_Range, back.OutVoid()), S_OK);
    const Word::Window::Rect again = window_->PointOf(back.Get());
    EXPECT_EQ(again.left, r.left);
    EXPECT_EQ(again.top, r.top);
    EXPECT_FLOAT_EQ(App().PointsToPixelsOf(72), 96.0f * c.zoom / 100);
    EXPECT_FLOAT_EQ(App().PixelsToPointsOf(96, true), 72.0f * 100 / c.zoom);
  }
  // Between the pages and beside them there is no text.
  window_->GetActivePane()->GetZooms()->GetItem(3)->PutPercentage(100);
  window_->PutVerticalPercentScrolled(0);
  EXPECT_FALSE(window_->GetRangeFromPoint(500, 160 + 280));  // the gap after page 1
  EXPECT_FALSE(window_->GetRangeFromPoint(100, 200));        // left of the page
}

TEST_F(GeometryTest, ScrollingFollowsTheRangeAndClamps) {
  EXPECT_EQ(window_->GetVerticalPercentScrolled(), 0);
  window_->PutVerticalPercentScrolled(50);  // 282 px
  EXPECT_EQ(window_->GetVerticalPercentScrolled(), 50);
  window_->SmallScrollDown(1);  // 302, clamped to H - h = 285.33
  EXPECT_EQ(window_->GetVerticalPercentScrolled(), 51);
  window_->SmallScrollDown(-3);  // 225.33
  EXPECT_EQ(window_->GetVerticalPercentScrolled(), 40);
  window_->PutVerticalPercentScrolled(100);
  EXPECT_EQ(window_->GetVerticalPercentScrolled(), 51);

  // Paragraph 0 is above the window: its top comes to the window's top.
  window_->ScrollIntoViewOf(At(0).Get());
  EXPECT_EQ(window_->PointOf(At(0).Get()).top, 160);  // scroll 10 + 26.67 - 26.67 = page top + 20 pt
  // Fully visible: nothing moves.
  window_->ScrollIntoViewOf(At(0).Get());
  EXPECT_EQ(window_->PointOf(At(0).Get()).top, 160);
  // The last paragraph, bottom to the bottom (Start false).
  VARIANT no{};
  no.vt = VT_BOOL;
  no.boolVal = VARIANT_FALSE;
  window_->ScrollIntoViewOf(At(18).Get(), no);
  const Word::Window::Rect last = window_->PointOf(At(18).Get());
  EXPECT_EQ(last.top + last.height, 160 + 278);
}

TEST_F(GeometryTest, PagesRectanglesAndPageSetupComeFromTheSameLayout) {
  auto pages = window_->GetActivePane()->GetPages();
  EXPECT_EQ(pages->GetCount(), 2);
  auto second = pages->GetItem(2);
  EXPECT_EQ(second->GetWidth(), 200);
  EXPECT_EQ(second->GetHeight(), 200);
  auto rectangles = second->GetRectangles();
  EXPECT_EQ(rectangles->GetCount(), 1);
  auto body = rectangles->GetItem(1);
  auto bodyRange = body->GetRange();
  EXPECT_EQ(Page(*bodyRange.Get()), 2);
  EXPECT_EQ(bodyRange->GetText(), u"x\rx\r");
  const Word::Window::Rect r = window_->PointOf(body.Get());
  EXPECT_EQ(r.left, 385);
  EXPECT_EQ(r.top, 473);
  EXPECT_EQ(r.width, 213);  // 160 pt
  EXPECT_EQ(ErrorOf([&] { pages->GetItem(3); }), Word::kErrorNoSuchMember);
  auto setup = At(16)->GetPageSetup();
  EXPECT_FLOAT_EQ(setup->GetPageWidth(), 200);
  EXPECT_FLOAT_EQ(setup->GetLeftMargin(), 20);
  EXPECT_EQ(setup->GetOrientation(), 0);
  VARIANT pagesCount = doc_->GetContent()->GetInformation(4);
  EXPECT_EQ(pagesCount.lVal, 2);
  VARIANT table = At(3)->GetInformation(12);
  EXPECT_EQ(table.vt, VT_BOOL);
  EXPECT_EQ(table.boolVal, VARIANT_FALSE);
  VARIANT other{};
  EXPECT_EQ(At(3)->get_Information(7, &other), E_NOTIMPL);
}

TEST_F(GeometryTest, SelectionGoesToPagesAndBookmarklessGoToRaises) {
  auto selection = App().GetSelection();
  auto range = selection->GoToPage(2);
  EXPECT_EQ(Page(*range.Get()), 2);
  EXPECT_EQ(selection->GetRange()->GetInformation(3).lVal, 2);
  selection->HomeKeyOf(6);
  EXPECT_EQ(selection->GetRange()->GetInformation(3).lVal, 1);
  VARIANT what = Word::LongArg(-1), which = Word::Missing(), count = Word::Missing(), name{};
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(u"nowhere");
  Word::Range* none = nullptr;
  EXPECT_EQ(selection->GoTo(&what, &which, &count, &name, &none), Word::kErrorNoSuchMember);
  VariantClear(&name);
}

TEST_F(GeometryTest, PagePointScrollsIntoViewAndLandsWhereGetPointSays) {
  const std::optional<POINT> p = model_->PagePoint(2, 20, 20);
  ASSERT_TRUE(p);
  const Word::Window::Rect r = window_->PointOf(At(16).Get());
  EXPECT_EQ(p->x, r.left);
  EXPECT_EQ(p->y, r.top);
  EXPECT_GE(p->y, 160);
  EXPECT_LT(p->y, 160 + 278);
  EXPECT_FALSE(model_->PagePoint(3, 0, 0));
  EXPECT_EQ(model_->View("zoom", "50"), S_OK);
  EXPECT_EQ(window_->GetActivePane()->GetZooms()->GetItem(3)->GetPercentage(), 50);
  EXPECT_EQ(model_->View("freeze", "on"), E_INVALIDARG);
}

}  // namespace
}  // namespace winsim::office::word::test
